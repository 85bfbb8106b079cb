// What is particular to the in-place routines: the members that no table lists, and the look-ahead.
#include "fftsse2/in_place/members.h"
#include "fftsse2/made_up_entry.h"
#include "fftsse2/recorder.h"
#include "fftsse2/two_pass/pass1.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

using namespace sse2;
using namespace sse2::in_place;

// No length search can find these routines, so each gets an entry built around it, and both
// variants of a length go through the check together.
TEST(Sse2InPlace, UnlistedRoutinesAgreeWithGmp) {
  const TwoPassRoutine* const twins[][2] = {
      {&fft_sse2_plus_196608_p11_unref, &fft_sse2_plus_196608_p11_3dn_unref},
      {&fft_sse2_plus_262144_p11_unref, &fft_sse2_plus_262144_p11_3dn_unref},
      {&fft_sse2_plus_393216_p11_unref, &fft_sse2_plus_393216_p11_3dn_unref},
      {&fft_sse2_plus_524288_p11_unref, &fft_sse2_plus_524288_p11_3dn_unref}};
  for (const auto [prefetch, three_d_now] : twins) {
    const fft_table_entry first = made_up_entry(*prefetch, prefetch->member);
    // The last argument makes the entry ask for k3DNow instead of kAny. The checks get pointers to
    // both entries, which must therefore live until the call returns.
    const fft_table_entry second = made_up_entry(*three_d_now, three_d_now->member, true);
    EXPECT_TRUE(check_entries({&first, &second}));
  }
}

/// Each is a row and a line of it.
using Requests = std::vector<std::pair<int, int>>;

/// What one direction requests while it works on the second group, in order.
template <class V>
Requests requests(const TwoPassRoutine& routine, bool forward, Recorder::Kind kind) {
  const Member& member = routine.member;
  const fft_table_entry entry = made_up_entry(routine, member);
  // The setup has to stand before the number is allocated, since fft_alloc_number is given no
  // length.
  const FftSetup setup(entry);
  const fft_number x = fft_alloc_number();
  const Pass1<V> pass1(member, x);
  const Group group{member.lines, member.lines};
  forward ? pass1.pass1_forward_levels(group, pass1.words(group)) : pass1.pass1_inverse_levels(group);

  Requests lines;
  for (const Recorder::Hint& hint : Recorder::take()) {
    EXPECT_EQ(hint.kind, kind);
    const std::ptrdiff_t line = (hint.target - address_of(x)) / kLineBytes;
    lines.emplace_back(line / member.row_stride(), line % member.row_stride());
  }
  return lines;
}

// The order of the requests is kept, because one test compares it; the others sort first.
Requests pairs_requested(const TwoPassRoutine& routine, bool forward) {
  return requests<RecordedPrefetch>(routine, forward, Recorder::Kind::prefetcht1);
}

// The count must not be negative, as the recursion ends only at 0.
std::string repeat(const std::string& text, int times) {
  return times == 0 ? "" : text + repeat(text, times - 1);
}

/// So many ones, from a row on.
std::string ones(int first, int count) { return repeat("0", first) + repeat("1", count); }
std::string twos(int count) { return repeat("2", count); }

/// Appends (row, line) for each line of a group, or every other, as often as the row's digit says.
void add_lines(Requests& requests, const std::string& counts, int first_line, int step) {
  for (int row = 0; row < std::ssize(counts); ++row)
    for (int i = 0; i < 8 * (counts[row] - '0'); i += step) requests.emplace_back(row, first_line + i % 8);
}

// Works on a copy and keeps duplicates, so two sorted lists are equal only if every line is
// requested equally often in both.
Requests sorted(Requests requests) {
  std::ranges::sort(requests);
  return requests;
}

/// A digit for each row: how often the lines of a group are requested in it.
struct RowCounts {
  // The first string counts requests in the group being worked on, the second those in the group
  // after it. Character 0 stands for row 0.
  std::string same_group, next_group;
};

// Only how often each line is requested counts here, not when. For the forward levels of length
// 49152 with sign minus, ones(1, 6) is "0111111", rows 1 to 6 of the same group, and "111111" is
// rows 0 to 5 of the next: 6 * 4 + 6 * 4 = 48 requests.
TEST(Sse2InPlace, RequestsRowsFurtherDownAndThenTheNextGroup) {
  const struct {
    std::vector<TwoPassRoutine> routines;
    RowCounts forward, inverse;
  } cases[] = {
      {{fft_sse2_minus_40960_p11_l8}, {"", "11111"}, {ones(3, 4), ""}},
      {{fft_sse2_minus_49152_p11_l8}, {ones(1, 6), "111111"}, {ones(4, 4), "111111"}},
      {{fft_sse2_minus_57344_p11_l8}, {"", "1111111"}, {ones(3, 6), "1111111"}},
      {{fft_sse2_minus_65536_p11_l8}, {ones(2, 8), "11111111"}, {ones(4, 6), "11111111"}},
      {{fft_sse2_minus_10240_p8_l8, fft_sse2_minus_81920_p11_l8},
       {ones(1, 10), "11" + twos(8)},
       {ones(4, 9), twos(10)}},
      {{fft_sse2_minus_12288_p8_l8, fft_sse2_minus_98304_p11_l8},
       {ones(1, 12), "11" + twos(10)},
       {ones(2, 11), twos(12)}},
      {{fft_sse2_minus_14336_p8_l8}, {ones(1, 14), "11" + twos(12)}, {ones(4, 13), twos(14)}},
      {{fft_sse2_minus_114688_p11_l8}, {"", "11" + twos(12)}, {ones(4, 13), twos(14)}},
      {{fft_sse2_minus_16384_p8_l8, fft_sse2_minus_131072_p11_l8},
       {ones(4, 16), "11" + twos(14)},
       {ones(4, 15), twos(16)}},
      {{fft_sse2_minus_20480_p8_l8}, {ones(1, 20), twos(20)}, {ones(8, 18), twos(20)}},
      {{fft_sse2_minus_24576_p8_l8}, {ones(1, 24), twos(24)}, {ones(8, 22), twos(24)}},
      {{fft_sse2_minus_28672_p8_l8}, {ones(1, 28), twos(28)}, {ones(8, 26), twos(28)}},
      {{fft_sse2_minus_32768_p8_l8}, {ones(4, 32), twos(32)}, {ones(8, 30), twos(32)}},
      {{fft_sse2_plus_49152_p11_l8}, {ones(1, 6), "111111"}, {ones(2, 6), "111111"}},
      {{fft_sse2_plus_65536_p11_l8}, {ones(2, 8), "11111111"}, {ones(2, 8), "11111111"}},
      {{fft_sse2_plus_12288_p8_l8}, {ones(1, 12), twos(12)}, {repeat("01", 6), twos(12)}},
      {{fft_sse2_plus_98304_p11_l8}, {ones(1, 12), twos(12)}, {"", twos(12)}},
      {{fft_sse2_plus_16384_p8_l8, fft_sse2_plus_131072_p11_l8},
       {ones(4, 16), twos(16)},
       {ones(3, 16), twos(16)}},
      {{fft_sse2_plus_24576_p8_l8, fft_sse2_plus_196608_p11_unref},
       {ones(1, 24), twos(24)},
       {ones(6, 24), twos(24)}},
      {{fft_sse2_plus_32768_p8_l8, fft_sse2_plus_262144_p11_unref},
       {ones(4, 32), twos(32)},
       {ones(6, 32), twos(32)}},
      {{fft_sse2_plus_393216_p11_unref}, {ones(2, 48), repeat("22223333", 6)}, {"", repeat("3322", 12)}},
      {{fft_sse2_plus_524288_p11_unref},
       {ones(4, 64), repeat("33332222", 8)},
       {"", repeat(repeat("2211", 4) + repeat("3322", 4), 2)}},
  };
  for (const auto& [routines, forward, inverse] : cases) {
    for (const bool is_forward : {true, false}) {
      Requests expected;
      // Step 2 stands for one request for each pair of lines, made at its even line.
      add_lines(expected, (is_forward ? forward : inverse).same_group, 8, 2);
      add_lines(expected, (is_forward ? forward : inverse).next_group, 16, 2);
      for (const TwoPassRoutine& routine : routines)
        EXPECT_EQ(sorted(pairs_requested(routine, is_forward)), sorted(expected))
            << routine.member.length() << (is_forward ? " forward" : " inverse");
    }
  }
}

// Compares without sorting, so a change in the order of the look-ahead fails here even if the
// counts of the test above still hold.
TEST(Sse2InPlace, RequestsSetBySetAndWithinASetPairByPair) {
  Requests expected;
  // The nesting of the loops is the order expected: a set is finished before the next begins, and
  // within it all rows of one pair of lines come before the next pair. The first set starts (1,
  // 8), (3, 8), (5, 8), (7, 8), (9, 8), (1, 10).
  const auto add_sets = [&](int first_line, const std::vector<std::vector<int>>& sets) {
    for (const std::vector<int>& rows : sets)
      for (int line = first_line; line < first_line + 8; line += 2)
        for (const int row : rows) expected.emplace_back(row, line);
  };
  add_sets(8, {{1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}});
  // Rows 0 and 1 appear once and rows 2 to 9 twice, which agrees with the "11" + twos(8) given for
  // this length above.
  add_sets(16, {{0}, {1}, {2, 4, 6, 8}, {3, 5, 7, 9}, {2, 3}, {4, 5}, {6, 7}, {8, 9}});
  EXPECT_EQ(pairs_requested(fft_sse2_minus_81920_p11_l8, true), expected);
}

TEST(Sse2InPlace, ThreeDNowRequestsBothLinesOfAPairAndTheNextLineOfMostSteps) {
  // The steps of radix 4, and the forward one of radix 2; of a real block only the rows that turn complex.
  // These members have every kernel among them.
  const struct {
    const TwoPassRoutine& routine;
    std::string forward, inverse;
  } cases[] = {{fft_sse2_minus_40960_p11_l8_3dn, "01111", "01111"},
               {fft_sse2_minus_65536_p11_l8_3dn, "00111111", "00111111"},
               {fft_sse2_minus_98304_p11_l8_3dn, "0011" + twos(8), ones(0, 12)},
               {fft_sse2_minus_14336_p8_l8_3dn, "00" + twos(12), ones(2, 12)},
               {fft_sse2_minus_131072_p11_l8_3dn, "0011" + twos(12), ones(0, 16)},
               {fft_sse2_plus_98304_p11_l8_3dn, "1111" + twos(8), ones(0, 12)},
               {fft_sse2_plus_16384_p8_l8_3dn, twos(16), twos(16)}};
  for (const auto& [routine, forward, inverse] : cases) {
    for (const bool is_forward : {true, false}) {
      Requests expected;
      for (const auto& [row, line] : pairs_requested(routine, is_forward))
        expected.insert(expected.end(), {{row, line}, {row, line + 1}});
      // Starting at 9 with step 1 gives the line after each line of the group, 9 to 16, so the
      // last of them already lies in the next group. A string such as "01111" adds 4 * 8 = 32
      // requests.
      add_lines(expected, is_forward ? forward : inverse, 9, 1);
      EXPECT_EQ(sorted(requests<RecordedThreeDNow>(routine, is_forward, Recorder::Kind::prefetchw)),
                sorted(expected))
          << routine.member.length() << (is_forward ? " forward" : " inverse");
    }
  }
}

}  // namespace
}  // namespace vok::test
