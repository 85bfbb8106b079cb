// What the checks of several families' look-ahead expectations have in common: the rows that a list gives
// one kind of hint, and the levels that look ahead nowhere.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead {

/// How often each row of one pass gets one kind of hint in one group.
inline std::vector<int> counts(const std::vector<Expect>& list, Pass pass, Hint hint, int rows) {
  std::vector<int> n(rows, 0);
  for (const Expect& e : list)
    if (e.pass == pass && e.hint == hint)
      for (int row = e.first; row < e.end; row += e.every) ++n.at(row);
  return n;
}

/// Rows `first` to `last` of `rows`, `times` each.
inline std::vector<int> run(int rows, int first, int last, int times = 1) {
  std::vector<int> n(rows, 0);
  for (int row = first; row <= last; ++row) n[row] += times;
  return n;
}

inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

inline void expect_rows(const Member& m, const char* what, const std::vector<int>& got,
                        const std::vector<int>& want) {
  for (std::size_t row = 0; row < got.size(); ++row)
    EXPECT_EQ(got[row], want[row]) << m.routine << ": " << what << ", row " << row;
}

/// A place without any look-ahead, by sign and row count (0 for any row count).
struct Empty {
  bool minus;
  int rows;
  Pass pass;
  int level, block, step;  // kFree: any
  const char* why;
};

inline bool matches(const Empty& none, const Member& m, const Expect& e) {
  return none.minus == m.minus && (none.rows == 0 || none.rows == m.rows) && none.pass == e.pass &&
         none.level == e.level && (none.block == kFree || none.block == e.block) &&
         (none.step == kFree || none.step == e.step);
}

}  // namespace vok::test::ahead
