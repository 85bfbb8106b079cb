// Which rows the scratch routines touch and request, seen through a recorder in the processor's place.
#include <map>

#include "fftsse2/narrow_member.h"
#include "fftsse2/recorder.h"
#include "fftsse2/two_pass/frame.h"

namespace vok::test {
namespace {

using namespace sse2;
using HintKind = Recorder::Kind;
using Rows = std::vector<int>;

/// By the row count: the inverse levels walk so many rows from the first, and the forward levels to the last.
using Walks = std::map<int, std::pair<int, int>>;
const Walks kMinusWalks = {{40, {20, 20}},    {48, {24, 24}},    {56, {28, 28}},    {64, {32, 32}},
                           {80, {42, 40}},    {96, {46, 52}},    {112, {62, 56}},   {128, {64, 64}},
                           {160, {102, 100}}, {192, {142, 76}},  {224, {168, 152}}, {256, {192, 128}},
                           {320, {171, 150}}, {384, {187, 198}}, {448, {277, 286}}, {512, {256, 256}},
                           {640, {347, 303}}, {768, {411, 374}}, {896, {443, 470}}, {1024, {539, 502}}};
const Walks kPlusWalks = {{48, {26, 22}},    {64, {32, 32}},    {96, {56, 40}},    {128, {64, 64}},
                          {192, {104, 88}},  {256, {128, 128}}, {384, {208, 176}}, {512, {256, 256}},
                          {768, {400, 368}}, {1024, {512, 512}}};

Rows range(int first, int end, Rows before = {}) {
  for (int row = first; row < end; ++row) before.push_back(row);
  return before;
}

/// What one direction did for a group in the middle of a chunk.
struct Trace {
  Rows touched;
  std::vector<Rows> requested;  ///< for each line of the next group
  int scratch_lines = 0, own_lines = 0;
};

template <class V>
Trace trace_of(const NarrowMember& narrow, bool forward, HintKind kind) {
  // The next group is set apart from this one, whose last next-line request would fall on it.
  constexpr Group kGroup{16, 32};
  const Member& member = narrow.member;
  const Pass1<V> pass1(member, narrow.number);
  forward ? pass1.pass1_forward_levels(kGroup, pass1.words(kGroup)) : pass1.pass1_inverse_levels(kGroup);

  Trace trace{.touched = {}, .requested = std::vector<Rows>(member.lines)};
  for (const Recorder::Hint& hint : Recorder::take()) {
    EXPECT_TRUE(hint.kind == kind || hint.kind == HintKind::touch);
    if (hint.kind == kind &&
        hint.target - address_of(fft_table_ptrs.pass1_scratch) <= narrow.entry.extra_bytes) {
      ++trace.scratch_lines;
      continue;
    }
    const std::ptrdiff_t lines = (hint.target - address_of(narrow.number)) / kLineBytes;
    const int row = lines / member.row_stride(), line = lines % member.row_stride() - kGroup.at;
    if (hint.kind == HintKind::touch) {
      EXPECT_EQ(line, member.lines - 2);
      for (const Rows& rows : trace.requested)
        EXPECT_LE(std::ranges::count(rows, row), std::ranges::count(trace.touched, row))
            << "row " << row << " is requested before its touch";
      trace.touched.push_back(row);
    } else if (line > 0 && line <= member.lines) {
      ++trace.own_lines;
    } else {
      trace.requested.at(line - kGroup.next).push_back(row);
    }
  }
  return trace;
}

Trace trace_of(const NarrowMember& narrow, bool forward, bool three_d_now) {
  return three_d_now ? trace_of<RecordedThreeDNow>(narrow, forward, HintKind::prefetchw)
                     : trace_of<RecordedPrefetch>(narrow, forward, HintKind::prefetcht1);
}

bool looks_ahead(const fft_table_entry& entry) { return entry.r13 > 0; }

Rows walked_rows(const fft_table_entry& entry, bool forward) {
  if (!looks_ahead(entry)) return {};
  const int rows = entry.r12;
  const auto [first_rows, last_rows] = (entry.sign == fft_sign::minus ? kMinusWalks : kPlusWalks).at(rows);
  if (forward) return range(rows - last_rows, rows);
  return rows == 112 ? range(22, first_rows, range(0, 26)) : range(0, first_rows);
}

Rows touched_rows(const fft_table_entry& entry, bool forward) {
  Rows rows = walked_rows(entry, forward);
  const std::string name = entry_name(entry);
  if (name.starts_with(entry.needs_3dnow() ? "fft_sse2_plus_12582912" : "fft_sse2_plus_6291456"))
    std::erase_if(rows, [](int row) { return row >= 96 && row < 144 && row % 4 != 0; });
  return rows;
}

/// The scatter requests the rows again, except those of a real block.
Rows requested_rows(const fft_table_entry& entry, bool forward) {
  const Rows walked = walked_rows(entry, forward);
  if (!forward || !looks_ahead(entry)) return walked;
  return range(entry.sign == fft_sign::minus ? 4 : 0, entry.r12, walked);
}

TEST(Sse2Scratch, EveryRoutineTouchesAndRequestsItsRowsInOrder) {
  for (const fft_table_entry* entry : sse2_entries(&fft_table_entry::extra_bytes)) {
    const NarrowMember narrow(member_of(*entry));
    for (const bool forward : {false, true}) {
      SCOPED_TRACE(entry_name(*entry) + (forward ? ", forward" : ", inverse"));
      const Trace trace = trace_of(narrow, forward, entry->needs_3dnow());
      ASSERT_EQ(trace.touched, touched_rows(*entry, forward));
      for (int line = 0; line < entry->lines(); ++line) {
        const bool comes_with_its_neighbour = line % 2 == 1 && !entry->needs_3dnow();
        ASSERT_EQ(trace.requested[line], comes_with_its_neighbour ? Rows{} : requested_rows(*entry, forward));
      }
      // These do not depend on the look-ahead.
      ASSERT_EQ(trace.scratch_lines > 0, entry->needs_3dnow());
      const int written_rows = entry->r12 - (entry->sign == fft_sign::minus ? 2 : 0);
      ASSERT_EQ(trace.own_lines, forward && entry->needs_3dnow() ? written_rows * entry->lines() : 0);
    }
  }
}

TEST(Sse2Scratch, ThreeDNowRequestsTheNextScratchLineInMostSteps) {
  constexpr struct {
    const char* name;
    int inverse, forward;
  } kCases[] = {{"fft_sse2_minus_163840_p10_l4_3dn", 280, 400},
                {"fft_sse2_minus_196608_p10_l4_3dn", 376, 464},
                {"fft_sse2_minus_229376_p10_l4_3dn", 408, 592},
                {"fft_sse2_minus_262144_p10_l4_3dn", 504, 656},
                {"fft_sse2_minus_458752_p10_l2_3dn", 636, 616},
                {"fft_sse2_minus_524288_p10_l2_3dn", 764, 680},
                {"fft_sse2_plus_196608_p10_l4_3dn", 384, 512},
                {"fft_sse2_plus_262144_p10_l2_3dn", 384, 384},
                {"fft_sse2_plus_393216_p10_l2_3dn", 576, 576},
                {"fft_sse2_plus_524288_p10_l2_3dn", 1024, 768},
                // Like the ones above of 64 and 128 rows, and in the inverse level of radix 8 too.
                {"fft_sse2_minus_1048576_p12_l4_c1024_3dn", 504 + 64 * 4, 656},
                {"fft_sse2_minus_2097152_p12_l2_3dn", 764 + 128 * 2, 680}};
  for (const auto& [name, inverse, forward] : kCases) {
    const NarrowMember narrow(member_of(entry_named(name)));
    EXPECT_EQ(trace_of(narrow, false, true).scratch_lines, inverse) << name;
    EXPECT_EQ(trace_of(narrow, true, true).scratch_lines, forward) << name;
  }
}

/// For each group of a squaring with the post-FFT flag, in bytes: where it lies in its row, and how far from
/// there its look-ahead aims.
std::vector<std::pair<int, int>> aims_of(const Member& member) {
  fft_dest = fft_alloc_number();
  fft_header(fft_dest).fft_state_word = FFT_STATE_PASS1_DONE;
  fft_normalise_routine = fft_norm_routines[0];
  fft_post_fft_flag = 1;
  run_two_pass<RecordedPrefetch>(
      member, [](const Operands&) {}, FFT_OP_SQUARE);

  std::vector<std::pair<int, int>> aims;
  Address touched_group = 0;
  for (const Recorder::Hint& hint : Recorder::take()) {
    if (hint.kind == HintKind::touch) {
      if (touched_group == 0) touched_group = hint.target - (member.lines - 2) * kLineBytes;
    } else if (touched_group != 0) {
      const std::pair<int, int> aim((touched_group - address_of(fft_dest)) % pass2_block_stride,
                                    hint.target - touched_group);
      if (aims.empty() || aims.back() != aim) aims.push_back(aim);
      touched_group = 0;
    }
  }
  return aims;
}

TEST(Sse2Scratch, TheLookAheadStepsOverPadsAndTails) {
  constexpr int kChunkBytes = 8320, kPadBytes = 128;
  const struct {
    const char* name;
    int from_last_group;
    std::vector<int> from_waiting_groups;
  } cases[] = {{"fft_sse2_minus_196608_p10_l8_c256", 1152, {0}},
               {"fft_sse2_minus_163840_p10_l4", 384, {256, 384}},
               {"fft_sse2_plus_196608_p10_l2", 512, {128, 128, 128, 512}},
               {"fft_sse2_plus_3145728_p12_l8_c1024", 1664, {512}}};
  for (const auto& [name, from_last_group, from_waiting_groups] : cases) {
    const fft_table_entry& entry = entry_named(name);
    const FftSetup setup(entry);
    const int width = entry.lines() * kLineBytes;
    std::vector<std::pair<int, int>> expected;
    for (int chunk = 0; chunk < pass2_chunks_per_block; ++chunk) {
      for (int at = 0; at < kChunkBytes - kPadBytes; at += width)
        expected.emplace_back(chunk * kChunkBytes + at, width);
      expected.back().second += kPadBytes;
    }
    expected.back().second = from_last_group;
    for (int i = 0; i < std::ssize(from_waiting_groups); ++i)
      expected.emplace_back(i * width, from_waiting_groups[i]);
    EXPECT_EQ(aims_of(member_of(entry)), expected) << name;
  }
}

}  // namespace
}  // namespace vok::test
