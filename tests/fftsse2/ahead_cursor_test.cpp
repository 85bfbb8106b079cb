// The cursor's runs without a look: of lines, up to the line before which the next hint falls, and of sets,
// up to the set in which it falls.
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

TEST(AheadCursor, TheQuietSetsAreThoseBeforeTheSetInWhichTheNextHintFalls) {
  constexpr std::uint32_t kLines = 2, kAfterWork = CursorEntry::kAfterWork;
  alignas(kLineBytes) static Line rows[2];
  struct Case {
    std::uint32_t set, moment;
    int sets_done;  ///< before the question, each begun and ended
  };
  // At a set's start, at the start of its line 0, at the end of its last line, and after its work.
  for (const Case& c :
       {Case{0, 0, 0}, Case{0, 1, 0}, Case{0, 2 * kLines, 0}, Case{0, kAfterWork, 0}, Case{1, 0, 0},
        Case{3, 3, 0}, Case{5, 0, 1}, Case{5, kAfterWork, 3}, Case{40, 1, 7}}) {
    SCOPED_TRACE("a hint at set " + std::to_string(c.set) + ", moment " + std::to_string(c.moment) +
                 ", after " + std::to_string(c.sets_done) + " sets");
    const CursorEntry entries[] = {
        {.when = c.set * CursorEntry::kMoments + c.moment, .first = 0, .rows = 1, .pair = 0, .pairs = 1}, {}};
    AheadCursor<CountingHints> cursor(entries, {rows, 1, 1});
    CountingHints::requests = 0;
    for (int set = 0; set < c.sets_done; ++set) cursor.set_begins(), cursor.set_ends();
    const std::ptrdiff_t quiet = std::ptrdiff_t(c.set) - c.sets_done;
    EXPECT_EQ(cursor.quiet_sets(), quiet);
    cursor.pass_quietly(quiet);
    EXPECT_EQ(CountingHints::requests, 0);
    // The set after them carries the hint, wherever it falls in it.
    cursor.set_begins();
    if (cursor.due_before(kLines)) cursor.reach_line(kLines);
    cursor.set_ends();
    EXPECT_EQ(CountingHints::requests, 1);
  }
}

TEST(AheadCursor, WithoutHintsEverySetIsQuiet) {
  const AheadCursor<CountingHints> cursor;
  EXPECT_GT(cursor.quiet_sets(), 1 << 20);
}

}  // namespace
}  // namespace vok::sse2
