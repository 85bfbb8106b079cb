// The cursor's run of lines without a look: it must stop at the line before which the next hint falls.
#include "fftsse2/two_pass/ahead_cursor.h"

#include <gtest/gtest.h>

namespace vok::sse2 {
namespace {

struct CountingHints : NoHints {
  static inline int requests = 0;
  static void line_pair(Address) { ++requests; }
};

TEST(AheadCursor, TheFirstLineDueIsTheOneBeforeWhichTheNextHintFalls) {
  constexpr std::uint32_t kLines = 8;
  alignas(kLineBytes) static Line rows[2];
  // Line L of a set begins at moment 2L + 1 and ends at 2L + 2, before line L + 1.
  for (std::uint32_t moment = 1; moment <= 2 * kLines; ++moment) {
    const CursorEntry entries[] = {{.when = moment, .first = 0, .rows = 1, .pair = 0, .pairs = 1}, {}};
    AheadCursor<CountingHints> cursor(entries, {rows, 1, 1});
    cursor.set_begins();
    const std::ptrdiff_t line = moment / 2;
    EXPECT_EQ(cursor.first_line_due(), line) << "a hint at moment " << moment;
    EXPECT_TRUE(cursor.due_before(line)) << "moment " << moment;
    EXPECT_FALSE(cursor.due_before(line - 1)) << "moment " << moment;
    CountingHints::requests = 0;
    cursor.reach_line(line);
    EXPECT_EQ(CountingHints::requests, 1) << "moment " << moment;
  }
}

}  // namespace
}  // namespace vok::sse2
