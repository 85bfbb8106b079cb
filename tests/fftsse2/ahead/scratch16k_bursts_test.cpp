// Which visit of the 448 minus rows of 16384 doubles carries which rows of the next group. Their level 4
// and outer radix-7 level go together in 32 steps, j = 0 to 31, each on the rows j + 32m, a line pair at a
// time; step j owns the five rows 117 + 5j to 121 + 5j:
//
//   j, lines 0-1:   touch rows 117+5j .. 121+5j, request their line pair 0, then level 4 on row j, ...
//   j, lines 2-3:   request their line pair 1, then level 4 on row j, ...
//
// Nothing else in those steps touches or requests a row.
#include <gtest/gtest.h>

#include <map>

#include "fftsse2/ahead/scratch8k_order.h"

namespace vok::test::ahead {
namespace {

using order::Placed;
using order::Visit;

constexpr int kSteps = 32, kFirstRow = 117, kRowsOfAStep = 5;

/// Whether a visit is one of the last two inverse levels, level 4 and the outer level.
bool in_the_steps(const sse2::Member& member, const Visit& visit) {
  const sse2::Steps steps = sse2::make_plan(member.sign, member.rows, sse2::Walk::scratch_columns).inverse;
  int level_4 = steps.size() - 1;
  while (steps[level_4].level == steps[steps.size() - 1].level) --level_4;
  return steps[visit.step].level == steps[level_4].level || visit.step > level_4;
}

/// The visit that begins line pair p of step j, by (j, p): the first of those two levels on that line pair
/// whose set's first row is j modulo 32.
std::map<std::pair<int, int>, int> beginnings(const sse2::Member& member, const std::vector<Visit>& visits) {
  std::map<std::pair<int, int>, int> first;
  for (int i = 0; i < int(visits.size()); ++i)
    if (in_the_steps(member, visits[i]))
      first.try_emplace({visits[i].row % kSteps, visits[i].first_line / 2}, i);
  return first;
}

TEST(Scratch16kBursts, EachStepOf448RowsTouchesItsFiveRowsAsItBeginsAndRequestsEachLinePairAsItBeginsIt) {
  for (const char* routine : {"fft_sse2_minus_7340032_p12_l8_c2048", "fft_sse2_minus_7340032_p12_l4_c1024",
                              "fft_sse2_minus_7340032_p12_l2"}) {
    SCOPED_TRACE(routine);
    const sse2::Member& member = member_of(entry_named(routine));
    const int pairs = member.lines / 2;
    const order::Walk walk = order::placed_of(routine, false);
    const std::map<std::pair<int, int>, int> begins = beginnings(member, walk.visits);
    ASSERT_EQ(begins.size(), std::size_t(kSteps * pairs)) << "the steps and their line pairs";
    for (const auto& [step_pair, index] : begins) {
      EXPECT_EQ(walk.visits[index].row, step_pair.first)
          << "step " << step_pair.first << " begins line pair " << step_pair.second << " with "
          << order::describe(walk.visits[index]) << ", not with level 4 on its row";
    }
    // Each hint of the steps' rows, in its order: the step's touches, then each line pair's requests.
    std::map<std::pair<int, int>, int> hints;  // by row and line pair (-1: the touch)
    int wrong = 0;
    for (const Placed& hint : walk.hints) {
      if (hint.row < kFirstRow || hint.row >= kFirstRow + kSteps * kRowsOfAStep) continue;
      const int j = (hint.row - kFirstRow) / kRowsOfAStep;
      const auto due = begins.find({j, hint.touch ? 0 : hint.pair});
      const bool placed = due != begins.end() && hint.index == due->second && hint.lines_done == 0 &&
                          !hint.after_work && (hint.touch || hints.contains({hint.row, -1}));
      if (!placed && ++wrong <= 5)
        ADD_FAILURE() << order::describe(hint) << " (visit " << hint.index << ") where its step j = " << j
                      << (hint.touch ? " begins" : " begins that line pair")
                      << (due == begins.end() ? "" : ", visit " + std::to_string(due->second)) << ", was due";
      ++hints[{hint.row, hint.touch ? -1 : hint.pair}];
    }
    EXPECT_EQ(wrong, 0) << "hints of the steps out of place";
    for (int row = kFirstRow; row < kFirstRow + kSteps * kRowsOfAStep; ++row)
      for (int pair = -1; pair < pairs; ++pair) {
        const std::pair<int, int> key{row, pair};
        EXPECT_EQ(hints[key], 1) << "row " << row
                                 << (pair < 0 ? ", touches"
                                              : ", requests of line pair " + std::to_string(pair));
      }
  }
}

}  // namespace
}  // namespace vok::test::ahead
