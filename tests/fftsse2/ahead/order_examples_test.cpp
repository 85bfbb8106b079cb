// Short stretches of the order in which scratch members visit the sets of their levels, each worked out by
// hand from the levels of one row count: a residue's sets on its first line pair where levels go together,
// or a few sets of a level that runs on its own. A set is named by its level, as that row count numbers its
// levels, and by its first row. They stand apart from the order tests of each family, which build every
// visit from a rule, so that a rule changed in the code and in its test together still fails here.
//
// 192 minus rows of 4096 doubles, forward, residue 1 of 16 on lines 0 and 1:
//
//   F1 (radix 6, rows 64 apart)          sets 1, 17, 33, 49
//   F2 (the real kind, then radix 4)     sets 1, 17, then 65, 81
//   F3 (radix 2, rows 16 apart)          set 1, then 33, 65, 97, 129, 161
//
// and the same sets again on lines 2 and 3, where the group has them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fftsse2/ahead/scratch8k_order.h"

namespace vok::test::ahead {
namespace {

using order::Numbering;
using order::Visit;

/// A set: its level, counted from 1 in the order that the pass runs them, and its first row.
struct At {
  int level, row;
};

/// Sets in a row: `count` sets of one level from `row` on, `stride` rows apart.
struct Run {
  int level, row, count = 1, stride = 0;
};

struct Example {
  const char* routine;
  bool forward;
  Numbering numbering;
  /// Whether the sets are those of one residue on one line pair, or each on every line of the group.
  bool by_line_pairs;
  std::vector<Run> runs;
  const char* what;
};

std::vector<At> sets_of(const Example& example) {
  std::vector<At> sets;
  for (const Run& run : example.runs)
    for (int k = 0; k < run.count; ++k) sets.push_back({run.level, run.row + k * run.stride});
  return sets;
}

/// Each visit of the code, by level and first row.
struct Seen {
  At at;
  int first_line, lines;
};

std::vector<Seen> seen_of(const Example& example) {
  const sse2::Member& member = member_of(entry_named(example.routine));
  const sse2::Plan plan = sse2::make_plan(member.sign, member.rows, sse2::Walk::scratch_columns);
  const std::vector<int> levels =
      order::level_numbers(example.forward ? plan.forward : plan.inverse, example.numbering);
  std::vector<Seen> seen;
  for (const Visit& visit : order::visits_of(example.routine, example.forward))
    seen.push_back({{levels.at(visit.step), visit.row}, visit.first_line, visit.lines});
  return seen;
}

std::string text(const Seen& seen) {
  std::ostringstream out;
  out << "level " << seen.at.level << ", set of row " << seen.at.row << ", lines " << seen.first_line
      << " to " << seen.first_line + seen.lines - 1;
  return out.str();
}

/// The example's sets from its first visit on, on lines 0 and 1 and then 2 and 3, or each on every line.
void expect_example(const Example& example) {
  SCOPED_TRACE(std::string(example.routine) + (example.forward ? ", forward: " : ", inverse: ") +
               example.what);
  const int lines = member_of(entry_named(example.routine)).lines;
  const std::vector<At> sets = sets_of(example);
  const std::vector<Seen> seen = seen_of(example);
  const int width = example.by_line_pairs ? 2 : lines;
  std::size_t first = 0;
  while (first < seen.size() &&
         !(seen[first].at.level == sets[0].level && seen[first].at.row == sets[0].row &&
           seen[first].first_line == 0 && seen[first].lines == width))
    ++first;
  ASSERT_LT(first, seen.size()) << "no visit of " << text({sets[0], 0, width});
  const int rounds = example.by_line_pairs && lines > 2 ? 2 : 1;
  for (int round = 0; round < rounds; ++round)
    for (std::size_t k = 0; k < sets.size(); ++k) {
      const std::size_t i = first + round * sets.size() + k;
      const Seen want{sets[k], 2 * round, width};
      ASSERT_LT(i, seen.size()) << "no visit where " << text(want) << " was due";
      const Seen& got = seen[i];
      ASSERT_TRUE(got.at.level == want.at.level && got.at.row == want.at.row &&
                  got.first_line == want.first_line && got.lines == want.lines)
          << "visit " << i << ": " << text(got) << " where " << text(want) << " was due";
    }
}

const Example kExamples[] = {
    {"fft_sse2_minus_786432_p10_l2",
     true,
     Numbering::each_level,
     true,
     {{1, 1, 4, 16}, {2, 1}, {2, 17}, {2, 65, 2, 16}, {3, 1}, {3, 33, 5, 32}},
     "4096-double rows, 192 rows: F1 to F3 by residues of 16, residue 1"},
};

TEST(ScratchOrderExamples, EachStretchVisitsTheSetsThatItsLevelsName) {
  for (const Example& example : kExamples) expect_example(example);
}

}  // namespace
}  // namespace vok::test::ahead
