// The gather copy of a scratch member: before its first forward level, the group's lines of every row are
// in the scratch buffer, row image m at m lines of the group plus a pad after every eight images, and from
// there on the forward levels read nothing of the rows. The words may come from elsewhere than the rows that
// the last level writes, as a deferred group's do.
#include <cmath>
#include <limits>

#include "fftsse2/narrow_member.h"
#include "fftsse2/two_pass/pass1.h"

namespace vok::test {
namespace {

using namespace sse2;

constexpr double kPoison = std::numeric_limits<double>::quiet_NaN();

/// As the first step begins: the scratch buffer as it then stands, and rows poisoned, which a level that
/// still read them would carry into every word it writes.
struct FirstStep : NoHints {
  static inline std::vector<double> scratch;
  static inline GroupRows rows{};
  static inline int count = 0, lines = 0, bytes = 0;
  static inline bool seen = false;

  static void step_begins(int) {
    if (std::exchange(seen, true)) return;
    const double* first = reinterpret_cast<const double*>(fft_table_ptrs.pass1_scratch);
    scratch.assign(first, first + bytes / sizeof(double));
    for (int row = 0; row < count; ++row)
      std::fill_n(reinterpret_cast<double*>(rows.row(row)), lines * kLineDoubles, kPoison);
  }
};

struct Probed : Policies<PrefetchSums, FirstStep> {};

double word(int row, int at) { return row * 1000 + at; }

void fill(const GroupRows& rows, int count, int lines) {
  for (int row = 0; row < count; ++row)
    for (int at = 0; at < lines * kLineDoubles; ++at)
      reinterpret_cast<double*>(rows.row(row))[at] = word(row, at);
}

/// The last scratch member of the tables with groups of `lines` lines.
const fft_table_entry* scratch_entry(int lines) {
  const Entries entries = sse2_entries([lines](const fft_table_entry& entry) {
    if (!entry.two_pass()) return false;
    const Member& member = member_of(entry);
    return member.storage == Storage::scratch && member.lines == lines;
  });
  return entries.empty() ? nullptr : entries.back();
}

std::vector<double> words_of(const GroupRows& rows, int count, int lines) {
  std::vector<double> words;
  for (int row = 0; row < count; ++row)
    words.insert(words.end(), reinterpret_cast<double*>(rows.row(row)),
                 reinterpret_cast<double*>(rows.row(row)) + lines * kLineDoubles);
  return words;
}

TEST(Sse2Gather, CopiesTheGroupIntoTheScratchImagesAndTheLevelsReadOnlyThem) {
  for (const int lines : {8, 4, 2}) {
    const fft_table_entry* entry = scratch_entry(lines);
    ASSERT_NE(entry, nullptr) << lines << " lines";
    const NarrowMember narrow(member_of(*entry));
    const Member& member = narrow.member;
    SCOPED_TRACE(std::to_string(member.rows) + " rows, " + std::to_string(lines) + " lines");
    const Group group{lines, lines};
    const Pass1<PrefetchVariant> plain(member, narrow.number);
    const Pass1<Probed> probed(member, narrow.number);
    const GroupRows rows = plain.rows_of(narrow.number, group);

    fill(rows, member.rows, lines);
    plain.pass1_forward_levels(group, rows);
    const std::vector<double> want = words_of(rows, member.rows, lines);

    fill(rows, member.rows, lines);
    std::fill_n(reinterpret_cast<double*>(fft_table_ptrs.pass1_scratch), narrow.entry.extra_bytes / 8,
                kPoison);
    FirstStep::rows = rows, FirstStep::count = member.rows, FirstStep::lines = lines;
    FirstStep::bytes = narrow.entry.extra_bytes, FirstStep::seen = false;
    probed.pass1_forward_levels(group, rows);

    ASSERT_TRUE(FirstStep::seen);
    const int image = lines * kLineDoubles, pad = kPadLines * kLineDoubles;
    for (int row = 0; row < member.rows; ++row)
      for (int at = 0; at < image; ++at)
        ASSERT_EQ(FirstStep::scratch[row * image + row / kRowsBetweenPads * pad + at], word(row, at))
            << "row image " << row << ", word " << at;
    for (int pads = 1; pads < member.rows / kRowsBetweenPads; ++pads)
      for (int at = 0; at < pad; ++at)
        ASSERT_TRUE(std::isnan(FirstStep::scratch[pads * (kRowsBetweenPads * image + pad) - pad + at]))
            << "pad " << pads << " is written";
    for (int row = 0, i = 0; row < member.rows; ++row)
      for (int at = 0; at < image; ++at, ++i)
        ASSERT_EQ(reinterpret_cast<double*>(rows.row(row))[at], want[i]) << "row " << row << ", word " << at;
  }
}

/// Words kept apart from the destination, rows one after the other, such as a deferred group's: the gather
/// takes them from there, and the destination's rows, poisoned, are only written.
TEST(Sse2Gather, TakesTheWordsFromTheirOwnRowsAndLeavesThem) {
  for (const int lines : {8, 4, 2}) {
    const fft_table_entry* entry = scratch_entry(lines);
    ASSERT_NE(entry, nullptr) << lines << " lines";
    const NarrowMember narrow(member_of(*entry));
    const Member& member = narrow.member;
    SCOPED_TRACE(std::to_string(member.rows) + " rows, " + std::to_string(lines) + " lines");
    const Group group{lines, lines};
    const Pass1<PrefetchVariant> pass1(member, narrow.number);
    const GroupRows rows = pass1.rows_of(narrow.number, group);
    fill(rows, member.rows, lines);
    pass1.pass1_forward_levels(group, rows);
    const std::vector<double> want = words_of(rows, member.rows, lines);

    std::vector<Line> apart(std::size_t(member.rows) * lines);
    const GroupRows source{apart.data(), lines, 0};
    fill(source, member.rows, lines);
    for (int row = 0; row < member.rows; ++row)
      std::fill_n(reinterpret_cast<double*>(rows.row(row)), lines * kLineDoubles, kPoison);
    pass1.pass1_forward_levels(group, source);

    const std::vector<double> got = words_of(rows, member.rows, lines),
                              kept = words_of(source, member.rows, lines);
    for (std::size_t i = 0; i < want.size(); ++i) {
      const std::size_t row = i / (lines * kLineDoubles), at = i % (lines * kLineDoubles);
      ASSERT_EQ(got[i], want[i]) << "row " << row << ", word " << at;
      ASSERT_EQ(kept[i], word(int(row), int(at))) << "the source's row " << row << ", word " << at;
    }
  }
}

}  // namespace
}  // namespace vok::test
