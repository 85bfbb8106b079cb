// The rows of the SSE2 tables against the routines that they name. The rows as written are the judge: a
// routine that is wired to the wrong member, variant or plan would still square correctly, only slower or
// with the rounding of another family.
#include <ranges>

#include "fftsse2/narrow_member.h"
#include "fftsse2/plan.h"
#include "fftsse2/recorder.h"
#include "fftsse2/two_pass/pass1.h"
#include "fftsse2/two_pass/scratch_member.h"

namespace vok::test {
namespace {

using namespace sse2;

/// The entry's needs choose the hints and the sums of both passes, and the 3DNow family with rows of 32768
/// doubles doubles every sum of its pass 1.
std::pair<VariantParts, VariantParts> variants_for(const fft_table_entry& entry) {
  if (!entry.needs_3dnow()) return {kPartsOf<PrefetchVariant>, kPartsOf<PrefetchVariant>};
  const VariantParts three_d_now = kPartsOf<ThreeDNowVariant>;
  if (entry.fft_len / entry.r12 != 32768) return {three_d_now, three_d_now};
  return {{&typeid(DoubledSums), three_d_now.hints}, three_d_now};
}

testing::AssertionResult same_parts(const VariantParts& found, const VariantParts& expected) {
  if (*found.sums != *expected.sums)
    return testing::AssertionFailure() << "its sums are " << found.sums->name();
  if (*found.hints != *expected.hints)
    return testing::AssertionFailure() << "its hints are " << found.hints->name();
  return testing::AssertionSuccess();
}

/// A loop of pass 1 that takes several rows in one pass touches them all, a burst, at the start of one set
/// and before it requests any. Where the minus routines do so, by their row count; the plus routines take one
/// row at a time, and so do the minus ones in the forward levels of 384 and 512 rows.
struct Bursts {
  int first, last, burst;
};
struct BurstsOfRows {
  int rows;
  Bursts inverse, forward;
};
constexpr BurstsOfRows kBursts[] = {
    {40, {0, 19, 10}, {20, 39, 5}},      {48, {0, 23, 12}, {24, 47, 6}},
    {56, {0, 27, 14}, {28, 55, 7}},      {64, {0, 31, 16}, {32, 63, 8}},
    {80, {18, 41, 3}, {40, 79, 10}},     {96, {22, 45, 3}, {44, 95, 13}},
    {112, {22, 61, 5}, {56, 111, 14}},   {128, {32, 63, 4}, {64, 127, 16}},
    {160, {38, 101, 8}, {60, 123, 4}},   {192, {46, 141, 12}, {116, 147, 2}},
    {224, {56, 167, 14}, {72, 167, 6}},  {256, {64, 191, 16}, {128, 191, 4}},
    {320, {75, 170, 3}, {170, 281, 7}},  {384, {91, 186, 3}, {}},
    {448, {117, 276, 5}, {162, 289, 2}}, {512, {128, 255, 4}, {}},
    {640, {155, 346, 6}, {337, 528, 3}}, {768, {187, 410, 7}, {394, 585, 3}},
    {896, {219, 442, 7}, {426, 681, 4}}, {1024, {251, 538, 9}, {522, 777, 4}}};
/// The 3DNow routines with rows of 32768 doubles whose loops split their rows otherwise: of 128 rows the
/// inverse levels run one after the other, with no burst.
constexpr BurstsOfRows kBursts32k3dn[] = {{128, {}, {64, 127, 16}}, {448, {149, 276, 4}, {162, 289, 2}}};

using Runs = std::vector<std::pair<int, int>>;

/// The first row and the length of each run of touches in one direction of a group.
Runs touch_runs(const NarrowMember& narrow, bool forward) {
  const Pass1<RecordedPrefetch> pass1(narrow.member, narrow.number);
  const Group group{16, 32};
  forward ? pass1.pass1_forward_levels(group, pass1.words(group)) : pass1.pass1_inverse_levels(group);
  Runs runs;
  bool in_run = false;
  Recorder::Placed last;
  for (const Recorder::Placed& placed : Recorder::take_placed()) {
    const bool touch = placed.hint.kind == Recorder::Kind::touch;
    const bool same_set = placed.step == last.step && placed.block == last.block && placed.row == last.row;
    if (touch && in_run && same_set) {
      ++runs.back().second;
    } else if (touch) {
      const std::ptrdiff_t lines = (placed.hint.target - address_of(narrow.number)) / kLineBytes;
      runs.emplace_back(lines / narrow.member.row_stride(), 1);
    }
    in_run = touch;
    last = placed;
  }
  return runs;
}

/// Without `bursts`, every row is touched on its own.
testing::AssertionResult touches_in_bursts(const Runs& runs, const Bursts& bursts) {
  if (bursts.burst == 0) {
    for (const auto& [row, length] : runs)
      if (length != 1) return testing::AssertionFailure() << length << " rows touched from row " << row;
    return testing::AssertionSuccess();
  }
  // A row that an earlier loop walks as well is touched there on its own.
  const auto last_start =
      std::ranges::find(runs | std::views::reverse, bursts.first, &Runs::value_type::first);
  auto run = last_start.base() - 1;
  for (int row = bursts.first; row <= bursts.last; row += bursts.burst, ++run) {
    if (last_start == runs.rend() || run == runs.end() || *run != std::pair(row, bursts.burst))
      return testing::AssertionFailure()
             << "the burst from row " << row << " is not " << bursts.burst << " rows";
  }
  return testing::AssertionSuccess();
}

TEST(Sse2TableRows, EachTwoPassRowNamesTheMemberAndTheVariantsOfItsFamily) {
  for (const fft_table_entry* entry : sse2_entries(&fft_table_entry::two_pass)) {
    SCOPED_TRACE(entry_name(*entry));
    const auto& routine = *static_cast<const TwoPassRoutine*>(entry->routine);
    const Member& member = routine.member;
    EXPECT_EQ(member.length(), int(entry->fft_len));
    EXPECT_EQ(member.rows, entry->r12);
    EXPECT_EQ(member.lines, entry->lines());
    EXPECT_EQ(member.tail + 1, entry->r13);
    EXPECT_EQ(member.sign, entry->sign);
    EXPECT_EQ(member.storage == Storage::scratch, entry->extra_bytes != 0);

    const auto [pass1, pass2] = variants_for(*entry);
    EXPECT_TRUE(same_parts(routine.pass1, pass1)) << "in pass 1";
    EXPECT_TRUE(same_parts(routine.pass2, pass2)) << "in pass 2";

    if (member.storage == Storage::in_place || member.tail == kShortRows) continue;
    BurstsOfRows bursts{member.rows, {}, {}};
    if (member.sign == fft_sign::minus) {
      const auto row = std::ranges::find(kBursts, member.rows, &BurstsOfRows::rows);
      ASSERT_NE(row, std::end(kBursts));
      bursts = *row;
      const auto own = std::ranges::find(kBursts32k3dn, member.rows, &BurstsOfRows::rows);
      const bool three_d_now_32k = entry->needs_3dnow() && member.chunks == 32;
      if (three_d_now_32k && own != std::end(kBursts32k3dn)) bursts = *own;
    }
    const NarrowMember narrow(member);
    EXPECT_TRUE(touches_in_bursts(touch_runs(narrow, false), bursts.inverse)) << "inverse";
    EXPECT_TRUE(touches_in_bursts(touch_runs(narrow, true), bursts.forward)) << "forward";
  }
}

/// Which level each count of a one-pass row is for, in the lengths whose code reads it: the blocks that the
/// loop of that level runs over, which are all but the real block in a minus transform.
enum Field { r15, r16_low, r16_high, r17_low, r17_high, tail_low, tail_high, kFields };
constexpr const char* kFieldNames[kFields] = {"r15",
                                              "r16, low byte",
                                              "r16, second byte",
                                              "r17, low byte",
                                              "r17, second byte",
                                              "tail, low byte",
                                              "tail, second byte"};
/// What the counts that no code reads hold.
constexpr std::uint32_t kUnread[kFields] = {1, 1, 0, 1, 0, 1, 0};
struct CountedLevel {
  fft_sign sign;
  Field field;
  std::uint32_t shortest, longest;
  bool forward;
  int level;
};
constexpr CountedLevel kCountedLevels[] = {
    {fft_sign::minus, r15, 80, 8192, false, 1},        {fft_sign::minus, r16_low, 160, 8192, false, 2},
    {fft_sign::minus, r16_high, 2560, 8192, false, 3}, {fft_sign::minus, r17_low, 320, 8192, true, 1},
    {fft_sign::minus, r17_high, 1280, 8192, true, 2},  {fft_sign::minus, tail_low, 160, 256, true, 1},
    {fft_sign::minus, tail_low, 640, 2048, false, 3},  {fft_sign::minus, tail_low, 2560, 8192, false, 4},
    {fft_sign::minus, tail_high, 640, 1024, true, 2},  {fft_sign::minus, tail_high, 2560, 8192, true, 3},
    {fft_sign::plus, r15, 96, 8192, false, 1},         {fft_sign::plus, r16_low, 192, 8192, false, 2},
    {fft_sign::plus, r16_high, 768, 1024, false, 3},   {fft_sign::plus, r16_high, 3072, 8192, false, 3},
    {fft_sign::plus, r17_low, 128, 8192, true, 1},     {fft_sign::plus, r17_high, 512, 8192, true, 2},
    {fft_sign::plus, tail_low, 1536, 2048, false, 3},  {fft_sign::plus, tail_low, 3072, 8192, false, 4},
    {fft_sign::plus, tail_high, 2048, 8192, true, 3}};

std::array<std::uint32_t, kFields> counts_of(const fft_table_entry& entry) {
  const auto low = [](std::uint32_t word) { return word & 0xFF; };
  const auto high = [](std::uint32_t word) { return word >> 8; };
  return {entry.loop_count_r15,       low(entry.loop_count_r16),  high(entry.loop_count_r16),
          low(entry.loop_count_r17),  high(entry.loop_count_r17), low(entry.entry_tail_word),
          high(entry.entry_tail_word)};
}

/// A level ends with the step that runs over its blocks.
int blocks_of(const Steps& steps, int level) {
  int blocks = 0;
  for (const Step& step : steps)
    if (step.level == level) blocks = step.blocks;
  return blocks;
}

TEST(Sse2TableRows, TheOnePassPlansHaveTheBlocksThatTheRowsCount) {
  const Entries entries = sse2_entries([](const fft_table_entry& entry) { return !entry.two_pass(); });
  ASSERT_EQ(entries.size(), 48u);
  for (const fft_table_entry* entry : entries) {
    const Plan plan = make_plan(entry->sign, entry->fft_len / kLineDoubles, Walk::lines);
    const std::array<std::uint32_t, kFields> counts = counts_of(*entry);
    for (int field = 0; field < kFields; ++field) {
      std::uint32_t expected = kUnread[field];
      for (const CountedLevel& counted : kCountedLevels)
        if (counted.sign == entry->sign && counted.field == field && counted.shortest <= entry->fft_len &&
            entry->fft_len <= counted.longest)
          expected = blocks_of(counted.forward ? plan.forward : plan.inverse, counted.level);
      EXPECT_EQ(counts[field], expected) << entry_name(*entry) << ", " << kFieldNames[field];
    }
  }
}

}  // namespace
}  // namespace vok::test
