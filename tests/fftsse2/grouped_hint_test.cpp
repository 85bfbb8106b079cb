// A hint that falls between the two lines of a set of grouped steps comes between their butterflies. No
// member places one there, so each grouped member is given one made up for the test: at the end of line 0 of
// the first grouped set of its inverse levels, and at the start of its line 1.
#include <gtest/gtest.h>

#include "fftsse2/narrow_member.h"
#include "fftsse2/recorder.h"
#include "fftsse2/two_pass/frame.h"

namespace vok::test {
namespace {

using namespace sse2;

/// The first set of the inverse levels that a group visits, with the number of its first visit.
SetVisits first_grouped_set(const Member& member) {
  const Plan plan = make_plan(member.sign, member.rows, Walk::scratch_columns);
  for (const SetVisits& set : set_visits(plan.inverse, member.order, false, member.lines))
    if (set.stride > 0) return set;
  return {};
}

TEST(Sse2GroupedHints, AHintBetweenTheLinesOfAGroupedSetComesBetweenTheirButterflies) {
  constexpr Group kGroup{16, 32};
  int members = 0;
  for (const fft_table_entry* entry : sse2_entries(&fft_table_entry::extra_bytes)) {
    if (entry->needs_3dnow() || member_of(*entry).order.inverse[0].count == 0) continue;
    SCOPED_TRACE(entry_name(*entry));
    ++members;
    const NarrowMember narrow(member_of(*entry));
    const SetVisits set = first_grouped_set(narrow.member);
    ASSERT_GE(set.first, 0);
    // The end of line 0 and the start of line 1.
    for (const std::uint32_t moment : {2u, 3u}) {
      SCOPED_TRACE("moment " + std::to_string(moment));
      const CursorEntry entries[] = {
          {.when = std::uint32_t(set.first) * CursorEntry::kMoments + moment, .rows = 1, .pairs = 1}, {}};
      const PlacedAhead placed{entries, entries + 1};
      Member member = narrow.member;
      member.placed_ahead = &placed;
      const Pass1<RecordedPrefetch> pass1(member, narrow.number);
      Recorder::take();
      pass1.pass1_inverse_levels(kGroup);

      const Address target = address_of(lines_of(narrow.number) + kGroup.at + kGroup.next);
      int requests = 0;
      for (const Recorder::Placed& hint : Recorder::take_placed()) {
        if (hint.hint.target != target) continue;
        ++requests;
        EXPECT_EQ(hint.step, set.step);
        EXPECT_EQ(hint.row, set.row);
        EXPECT_FALSE(hint.after_work);
        EXPECT_EQ(hint.lines_done, 1) << "lines of the set done before the request";
      }
      EXPECT_EQ(requests, 1);
    }
  }
  EXPECT_GT(members, 0);
}

}  // namespace
}  // namespace vok::test
