// Which rows the scratch routines touch and request, seen through a recorder in the processor's place.
#include <map>
#include <span>
#include <sstream>

#include "fftsse2/narrow_member.h"
#include "fftsse2/recorder.h"
#include "fftsse2/scratch16k_3dn/members.h"
#include "fftsse2/two_pass/frame.h"

namespace vok::test {
namespace {

using namespace sse2;
using HintKind = Recorder::Kind;
using Rows = std::vector<int>;

/// The runs of look-ahead in the levels inside the scratch buffer, by row count: the inverse levels after the
/// first, then the forward levels before the last. "n:a-b" is a run over n steps of the plan that touches and
/// requests the rows a to b; "n:-" are steps without look-ahead. A plus run takes one step.
struct Levels {
  const char* inverse;
  const char* forward;
};
const std::map<int, Levels> kMinusLevels = {
    {40, {"5:0-19", "5:20-39"}},
    {48, {"5:0-23", "5:24-47"}},
    {56, {"5:0-27", "6:28-55"}},
    {64, {"5:0-31", "5:32-63"}},
    {80, {"1:- 1:0-17 3:18-41", "5:40-79"}},
    {96, {"1:- 1:0-21 3:22-45", "5:44-95"}},
    {112, {"1:- 1:0-25 3:22-61", "6:56-111"}},
    {128, {"1:0-1 1:2-31 3:32-63", "5:64-127"}},
    {160, {"1:- 1:0-37 5:38-101", "5:60-123 1:- 1:124-159"}},
    {192, {"1:- 1:0-45 5:46-141", "5:116-147 1:- 1:148-191"}},
    {224, {"1:0-1 1:2-55 5:56-167", "6:72-167 1:168-171 1:172-223"}},
    {256, {"1:0-1 1:2-63 5:64-191", "5:128-191 1:192-195 1:196-255"}},
    {320, {"2:0-38 2:39-74 3:75-170", "5:170-281 2:282-319"}},
    {384, {"2:0-46 2:47-90 3:91-186", "1:186-249 1:250-265 1:266-297 2:298-337 2:338-383"}},
    {448,
     {"1:0-1 1:2-56 1:57-64 1:65-116 3:117-276", "1:162-289 1:290-305 1:306-337 1:- 2:338-393 2:394-447"}},
    {512,
     {"1:0-0 1:1-63 1:64-67 1:68-127 3:128-255",
      "1:256-319 1:320-351 1:352-383 1:384-391 1:392-447 1:448-449 1:450-511"}},
    {640, {"2:0-78 2:79-154 5:155-346", "5:337-528 2:529-600 2:601-639"}},
    {768, {"2:0-94 2:95-186 5:187-410", "5:394-585 2:586-673 2:674-767"}},
    {896, {"4:0-218 5:219-442", "4:426-681 6:682-895"}},
    {1024, {"2:0-126 2:127-250 5:251-538", "5:522-777 2:778-897 2:898-1023"}}};
const std::map<int, Levels> kPlusLevels = {
    {48, {"0-11 12-17 18-25", "26-29 30-31 32-35 36-47"}},
    {64, {"0-15 16-23 24-31", "32-39 40-47 48-63"}},
    {96, {"0-11 12-23 24-55", "56-71 72-75 76-83 84-95"}},
    {128, {"0-15 16-31 32-63", "64-95 96-111 112-127"}},
    {192, {"0-23 24-47 48-71 72-103", "104-119 120-127 128-143 144-167 168-191"}},
    {256, {"0-31 32-63 64-95 96-127", "128-159 160-191 192-223 224-255"}},
    {384, {"0-47 48-95 96-143 144-207", "208-239 240-255 256-287 288-335 336-383"}},
    {512, {"0-63 64-127 128-191 192-255", "256-319 320-383 384-447 448-511"}},
    {768, {"0-95 96-191 192-287 288-335 336-399", "400-431 432-447 448-479 480-575 576-671 672-767"}},
    {1024, {"0-127 128-255 256-319 320-383 384-511", "512-639 640-703 704-831 832-959 960-1023"}}};
/// The minus routines of 112 rows for 3DNow with rows of 16384 doubles walk each row once.
const Levels kMinus112Once = {"1:- 1:0-21 3:22-61", "6:56-111"};
/// The minus routines for 3DNow with rows of 32768 doubles that give each block of a level as many rows as
/// the others: of 128 rows the inverse runs its levels one after the other.
const std::map<int, Levels> kMinus32k3dnLevels = {
    {128, {"2:0-29 2:30-41 1:42-63", "5:64-127"}},
    {448, {"2:0-109 2:110-148 3:149-276", "1:162-289 1:290-297 1:298-313 1:314-345 2:346-393 2:394-447"}},
    {896, {"2:0-110 2:111-218 5:219-442", "6:426-681 2:682-785 2:786-895"}}};

Rows range(int first, int end, Rows before = {}) {
  for (int row = first; row < end; ++row) before.push_back(row);
  return before;
}

struct LevelRun {
  int steps;
  Rows rows;
};

std::vector<LevelRun> runs_of(std::string_view text) {
  std::vector<LevelRun> runs;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) {
    const std::size_t colon = word.find(':');
    LevelRun run{colon == std::string::npos ? 1 : std::stoi(word.substr(0, colon)), {}};
    const std::string rows = colon == std::string::npos ? word : word.substr(colon + 1);
    if (rows != "-") {
      const std::size_t dash = rows.find('-');
      run.rows = range(std::stoi(rows.substr(0, dash)), std::stoi(rows.substr(dash + 1)) + 1);
    }
    runs.push_back(run);
  }
  return runs;
}

/// A scratch member, listed in a table or not.
struct Case {
  std::string name;
  Member member;
  bool three_d_now;
};

std::vector<Case> scratch_members() {
  std::vector<Case> cases;
  for (const fft_table_entry* entry : sse2_entries(&fft_table_entry::extra_bytes))
    cases.push_back({entry_name(*entry), member_of(*entry), entry->needs_3dnow()});
  cases.push_back({"fft_sse2_plus_3145728_p12_3dn_unref",
                   scratch16k_3dn::fft_sse2_plus_3145728_p12_3dn_unref.member, true});
  return cases;
}

/// What one step did for a group in the middle of a chunk.
struct StepTrace {
  struct Request {
    int row, line;  ///< in the next group
    int own_lines_before, touches_before;
  };
  Rows touched;
  std::vector<Request> requests;
  int scratch_lines = 0, own_lines = 0;
  std::vector<Address> scratch_targets;
};

template <class V>
std::vector<StepTrace> trace_of(const NarrowMember& narrow, bool forward, HintKind kind) {
  // The next group is set apart from this one, whose last next-line request would fall on it.
  constexpr Group kGroup{16, 32};
  const Member& member = narrow.member;
  const Pass1<V> pass1(member, narrow.number);
  forward ? pass1.pass1_forward_levels(kGroup, pass1.words(kGroup)) : pass1.pass1_inverse_levels(kGroup);

  std::vector<StepTrace> steps;
  for (const std::vector<Recorder::Hint>& hints : Recorder::take_by_step()) {
    StepTrace& trace = steps.emplace_back();
    for (const Recorder::Hint& hint : hints) {
      EXPECT_TRUE(hint.kind == kind || hint.kind == HintKind::touch);
      if (hint.kind == kind &&
          hint.target - address_of(fft_table_ptrs.pass1_scratch) <= narrow.entry.extra_bytes) {
        ++trace.scratch_lines;
        trace.scratch_targets.push_back(hint.target);
        continue;
      }
      const std::ptrdiff_t lines = (hint.target - address_of(narrow.number)) / kLineBytes;
      const int row = lines / member.row_stride(), line = lines % member.row_stride() - kGroup.at;
      if (hint.kind == HintKind::touch) {
        EXPECT_EQ(line, member.lines - 2);
        trace.touched.push_back(row);
      } else if (line > 0 && line <= member.lines) {
        ++trace.own_lines;
      } else {
        trace.requests.push_back({row, int(line - kGroup.next), trace.own_lines, int(trace.touched.size())});
      }
    }
  }
  return steps;
}

std::vector<StepTrace> trace_of(const NarrowMember& narrow, bool forward, bool three_d_now) {
  return three_d_now ? trace_of<RecordedThreeDNow>(narrow, forward, HintKind::prefetchw)
                     : trace_of<RecordedPrefetch>(narrow, forward, HintKind::prefetcht1);
}

/// The rows requested at each line of the next group; a prefetch of 128 bytes names the even lines only.
std::vector<Rows> requested_by_line(const std::vector<StepTrace>& steps, int lines) {
  std::vector<Rows> rows(lines);
  for (const StepTrace& step : steps)
    for (const StepTrace::Request& request : step.requests) rows.at(request.line).push_back(request.row);
  return rows;
}

/// A row is touched before it is requested, in the same step or an earlier one of its run.
void expect_touches_first(const std::vector<StepTrace>& steps) {
  Rows earlier;
  for (const StepTrace& step : steps) {
    for (const StepTrace::Request& request : step.requests) {
      const auto touches = std::span(step.touched).first(request.touches_before);
      EXPECT_TRUE(std::ranges::count(touches, request.row) + std::ranges::count(earlier, request.row) > 0)
          << "row " << request.row << " is requested first";
    }
    earlier.insert(earlier.end(), step.touched.begin(), step.touched.end());
  }
}

Rows touched(const std::vector<StepTrace>& steps) {
  Rows rows;
  for (const StepTrace& step : steps) rows.insert(rows.end(), step.touched.begin(), step.touched.end());
  return rows;
}

void expect_requested(const std::vector<StepTrace>& steps, const Case& c, const Rows& rows) {
  // In which order, the placement of each row in its level says.
  std::vector<Rows> requested = requested_by_line(steps, c.member.lines);
  for (Rows& line : requested) std::ranges::sort(line);
  for (int line = 0; line < c.member.lines; ++line) {
    const bool comes_with_its_neighbour = line % 2 == 1 && !c.three_d_now;
    EXPECT_EQ(requested[line], comes_with_its_neighbour ? Rows{} : rows) << "line " << line;
  }
}

/// In two families the plus routines of 384 rows touch every fourth row of their third inverse step alone.
bool touches_sparsely(const Case& c, bool forward) {
  return !forward && c.name.starts_with(c.three_d_now ? "fft_sse2_plus_12582912" : "fft_sse2_plus_6291456");
}

TEST(Sse2Scratch, EachLevelTouchesAndRequestsTheRowsOfItsOwn) {
  for (const Case& c : scratch_members()) {
    const Member& member = c.member;
    const NarrowMember narrow(member);
    const bool minus = member.sign == fft_sign::minus, looks_ahead = member.tail != kShortRows;
    const bool rows_32k = member.chunks == 32;
    const Levels& levels = c.three_d_now && member.rows == 112 && minus && member.chunks == 16 ? kMinus112Once
                           : c.three_d_now && rows_32k && minus && kMinus32k3dnLevels.contains(member.rows)
                               ? kMinus32k3dnLevels.at(member.rows)
                               : (minus ? kMinusLevels : kPlusLevels).at(member.rows);
    // The steps of level 0, which gather or scatter the group: those of a real block, and the others.
    const int outer_steps = minus ? 2 : 1;
    for (const bool forward : {false, true}) {
      SCOPED_TRACE(c.name + (forward ? ", forward" : ", inverse"));
      const std::vector<StepTrace> steps = trace_of(narrow, forward, c.three_d_now);
      const std::vector<LevelRun> runs = runs_of(forward ? levels.forward : levels.inverse);
      int at = forward ? 0 : outer_steps;
      for (int i = 0; i < std::ssize(runs); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        ASSERT_LE(at + runs[i].steps, std::ssize(steps));
        const std::vector<StepTrace> run(steps.begin() + at, steps.begin() + at + runs[i].steps);
        at += runs[i].steps;
        Rows touches = looks_ahead ? runs[i].rows : Rows{};
        if (touches_sparsely(c, forward) && i == 2)
          std::erase_if(touches, [](int row) { return row % 4 != 0; });
        EXPECT_EQ(touched(run), touches);
        expect_requested(run, c, looks_ahead ? runs[i].rows : Rows{});
        if (!touches_sparsely(c, forward)) expect_touches_first(run);
      }
      ASSERT_EQ(at + (forward ? outer_steps : 0), std::ssize(steps)) << "steps without a run";
      // The scatter requests the next group once more, except in the rows of a real block.
      const std::vector<StepTrace> outer(forward ? steps.end() - outer_steps : steps.begin(),
                                         forward ? steps.end() : steps.begin() + outer_steps);
      EXPECT_EQ(touched(outer), Rows{});
      expect_requested(outer, c, forward && looks_ahead ? range(minus ? 4 : 0, member.rows) : Rows{});
      if (forward && c.three_d_now) {
        // After each line that it writes, the scatter requests a line pair: in two rows with the first line
        // of the pair, and in the other two with the second. Each line writes four next lines before.
        for (const StepTrace::Request& request : steps.back().requests) {
          const int set = (request.row - (minus ? 4 : 0)) / 4,
                    line = request.line / 2 * 2 + request.row % 4 / 2;
          EXPECT_EQ(request.own_lines_before, 4 * (set * member.lines + line + 1)) << "row " << request.row;
        }
      }
      // These do not depend on the look-ahead.
      int scratch_lines = 0, own_lines = 0;
      for (const StepTrace& step : steps) scratch_lines += step.scratch_lines, own_lines += step.own_lines;
      EXPECT_EQ(scratch_lines > 0, c.three_d_now);
      const int written_rows = member.rows - (minus ? 2 : 0);
      EXPECT_EQ(own_lines, forward && c.three_d_now ? written_rows * member.lines : 0);
    }
  }
}

TEST(Sse2Scratch, TheRadix8InverseOfThe3DNowRowsOf16384DoublesRequestsItsNextLinesLineByLine) {
  for (const char* name :
       {"fft_sse2_minus_1048576_p12_l4_c1024_3dn", "fft_sse2_minus_8388608_p12_l8_c1024_3dn"}) {
    const NarrowMember narrow(member_of(entry_named(name)));
    const std::vector<Address> targets = trace_of(narrow, false, true).back().scratch_targets;
    ASSERT_EQ(std::ssize(targets), narrow.member.rows * narrow.member.lines) << name;
    // Four rows of a set at one line, then the four at the next.
    for (std::size_t i = 0; i < targets.size(); i += 4) {
      const Address between_rows = targets[i + 1] - targets[i];
      EXPECT_GT(between_rows, Address(narrow.member.lines * kLineBytes)) << name << ", request " << i;
      EXPECT_EQ(targets[i + 2] - targets[i + 1], between_rows) << name << ", request " << i;
      EXPECT_EQ(targets[i + 3] - targets[i + 2], between_rows) << name << ", request " << i;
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
    const auto scratch_lines = [&](bool forward) {
      int lines = 0;
      for (const StepTrace& step : trace_of(narrow, forward, true)) lines += step.scratch_lines;
      return lines;
    };
    EXPECT_EQ(scratch_lines(false), inverse) << name;
    EXPECT_EQ(scratch_lines(true), forward) << name;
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
