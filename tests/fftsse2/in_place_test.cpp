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

TEST(Sse2InPlace, UnlistedRoutinesAgreeWithGmp) {
  const TwoPassRoutine* const twins[][2] = {
      {&fft_sse2_plus_196608_p11_unref, &fft_sse2_plus_196608_p11_3dn_unref},
      {&fft_sse2_plus_262144_p11_unref, &fft_sse2_plus_262144_p11_3dn_unref},
      {&fft_sse2_plus_393216_p11_unref, &fft_sse2_plus_393216_p11_3dn_unref},
      {&fft_sse2_plus_524288_p11_unref, &fft_sse2_plus_524288_p11_3dn_unref}};
  for (const auto [prefetch, three_d_now] : twins) {
    const fft_table_entry first = made_up_entry(*prefetch, prefetch->member);
    const fft_table_entry second = made_up_entry(*three_d_now, three_d_now->member, true);
    EXPECT_TRUE(check_entries({&first, &second}));
  }
}

/// The lines that one direction requests while it works on the second group, in order, as (row, line of the
/// row).
template <class V>
std::vector<std::pair<int, int>> requests(const TwoPassRoutine& routine, bool forward, Recorder::Kind kind) {
  const Member& member = routine.member;
  const fft_table_entry entry = made_up_entry(routine, member);
  const FftSetup setup(entry);
  const fft_number x = fft_alloc_number();
  const Pass1<V> pass1(member, x);
  const Group group{member.lines, member.lines};
  forward ? pass1.forward(group, pass1.words(group)) : pass1.inverse(group);

  std::vector<std::pair<int, int>> lines;
  for (const Recorder::Hint& hint : Recorder::take()) {
    EXPECT_EQ(hint.kind, kind);
    const std::ptrdiff_t line = (hint.target - address_of(x)) / kLineBytes;
    lines.emplace_back(line / member.row_stride(), line % member.row_stride());
  }
  return lines;
}

std::string repeat(const std::string& text, int times) {
  return times == 0 ? "" : text + repeat(text, times - 1);
}

/// A digit for each row: how often the lines of a group are requested in it.
struct RowCounts {
  std::string same_group, next_group;
};

struct LookAheadCase {
  const TwoPassRoutine& routine;
  RowCounts forward, inverse;
};

TEST(Sse2InPlace, RequestsRowsFurtherDownAndThenTheNextGroup) {
  const LookAheadCase cases[] = {
      {fft_sse2_minus_40960_p11_l8, {"", "11111"}, {"0001111", ""}},
      {fft_sse2_minus_57344_p11_l8, {"", "1111111"}, {"000111111", "1111111"}},
      {fft_sse2_minus_65536_p11_l8, {"0011111111", "11111111"}, {"0000111111", "11111111"}},
      {fft_sse2_minus_98304_p11_l8, {"0111111111111", "112222222222"}, {"0011111111111", "222222222222"}},
      {fft_sse2_plus_98304_p11_l8, {"0111111111111", "222222222222"}, {"", "222222222222"}},
      {fft_sse2_minus_14336_p8_l8,
       {"0" + repeat("1", 14), "11" + repeat("2", 12)},
       {"0000" + repeat("1", 13), repeat("2", 14)}},
      {fft_sse2_minus_32768_p8_l8,
       {"0000" + repeat("1", 32), repeat("2", 32)},
       {"00000000" + repeat("1", 30), repeat("2", 32)}},
      {fft_sse2_plus_393216_p11_unref,
       {"00" + repeat("1", 48), repeat("22223333", 6)},
       {"", repeat("3322", 12)}},
      {fft_sse2_plus_524288_p11_unref,
       {"0000" + repeat("1", 64), repeat("33332222", 8)},
       {"", repeat(repeat("2211", 4) + repeat("3322", 4), 2)}},
  };
  for (const auto& [routine, forward, inverse] : cases) {
    for (const bool is_forward : {true, false}) {
      std::vector<std::pair<int, int>> expected;
      const auto add = [&](const std::string& counts, int first_line) {
        for (int row = 0; row < std::ssize(counts); ++row)
          for (int i = 0; i < 4 * (counts[row] - '0'); ++i)
            expected.emplace_back(row, first_line + i % 4 * 2);
      };
      add((is_forward ? forward : inverse).same_group, 8);
      add((is_forward ? forward : inverse).next_group, 16);
      auto found = requests<RecordedPrefetch>(routine, is_forward, Recorder::Kind::prefetcht1);
      std::ranges::sort(found);
      std::ranges::sort(expected);
      EXPECT_EQ(found, expected) << routine.member.length() << (is_forward ? " forward" : " inverse");
    }
  }
}

TEST(Sse2InPlace, ThreeDNowRequestsBothLinesOfAPairAndTheNextLineOfMostSteps) {
  // The steps of radix 4, and the forward one of radix 2; of a real block only the rows that turn complex.
  const std::string next_lines[] = {"1111111111111111", "0011222222222222"};
  for (const bool forward : {false, true}) {
    std::vector<std::pair<int, int>> expected;
    for (const auto& [row, line] :
         requests<RecordedPrefetch>(fft_sse2_minus_131072_p11_l8, forward, Recorder::Kind::prefetcht1))
      expected.insert(expected.end(), {{row, line}, {row, line + 1}});
    for (int row = 0; row < 16; ++row)
      for (int i = 0; i < 8 * (next_lines[forward][row] - '0'); ++i) expected.emplace_back(row, 9 + i % 8);
    auto found =
        requests<RecordedThreeDNow>(fft_sse2_minus_131072_p11_l8_3dn, forward, Recorder::Kind::prefetchw);
    std::ranges::sort(found);
    std::ranges::sort(expected);
    EXPECT_EQ(found, expected) << (forward ? "forward" : "inverse");
  }
}

}  // namespace
}  // namespace vok::test
