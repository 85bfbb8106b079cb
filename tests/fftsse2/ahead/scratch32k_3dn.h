// Where the scratch members with 32K-double rows and prefetchw look ahead to the next column group: which
// rows each level of one group's pass 1 touches and prefetches, written from the family's own rules.
//
// One group, for a member with the look-ahead (I and F are the member's own counts):
//
//   inverse levels 2 to the last           forward levels 1 to the last but one   last forward level
//   row 0 ─────────────────▶ I − 1         rows − F ───────────────▶ rows − 1     rows 4i .. 4i + 3
//   a touch of the row in this group, then the prefetch of its lines in the       prefetched while it
//   next group; one row after the other, a fixed number per block finished        writes them (minus:
//   (the level that reads the rows two at a time makes none, nor does the gather)  from row 4 on)
//
// Only the minus member of 1024 rows has its rows placed level by level, block by block:
//
//   inverse  level 2, 8-row blocks    level 3, 32-row blocks     levels 4 to 6 together, 32 steps
//            rows 0 .. 126            rows 127 .. 250            rows 251 .. 538
//            1 per block, not block 0 4 per block, not block 0   9 per step, all touched at its start
//   forward  levels 1 to 3, 64 steps  level 4, 64-row blocks     level 5, 16-row blocks
//            rows 522 .. 777          rows 778 .. 897            rows 898 .. 1023
//            4 per step, touched at   8 per block, not block 0   2 per block, not block 0
//            its start
//
// Levels are numbered from 1 in the order in which they run in their pass; a block is a run of row slots
// in address order, block 0 first; levels that run together have steps (in the order run) and no blocks.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch32k_3dn {

/// Whether a block's look-ahead has fixed moments: the touch at the start of the work on the block and
/// the prefetch at its end. The same rules also list only "touch before prefetch" among what stays fixed
/// where they leave the placement inside a level loop free; false reads them that way (Moment::free).
inline constexpr bool kBlockMoments = true;

namespace detail {

/// A member with its look-ahead counts: inverse rows 0 .. inverse − 1, forward rows rows − forward ..
/// rows − 1. The members whose row tail is −128 bytes (r13 = −127) keep no look-ahead at all.
struct Counts {
  const char* routine;
  bool minus;
  int rows, lines, r13, inverse, forward;
};

inline constexpr Counts kCounts[] = {
    {"fft_sse2_minus_2621440_p13_l2_c512_3dn", true, 80, 2, 257, 42, 40},
    {"fft_sse2_minus_3145728_p13_l2_c512_3dn", true, 96, 2, 257, 46, 52},
    {"fft_sse2_minus_3670016_p13_l2_c512_3dn", true, 112, 2, 257, 62, 56},
    {"fft_sse2_minus_4194304_p13_l2_c512_3dn", true, 128, 2, 257, 64, 64},
    {"fft_sse2_minus_10485760_p13_l8_c1024_3dn", true, 320, 8, 1025, 171, 150},
    {"fft_sse2_minus_10485760_p13_l2_3dn", true, 320, 2, 257, 171, 150},
    {"fft_sse2_minus_12582912_p13_l8_c1024_3dn", true, 384, 8, 1025, 187, 198},
    {"fft_sse2_minus_12582912_p13_l2_3dn", true, 384, 2, 257, 187, 198},
    {"fft_sse2_minus_14680064_p13_l8_c1024_3dn", true, 448, 8, 1025, 277, 286},
    {"fft_sse2_minus_14680064_p13_l2_3dn", true, 448, 2, 257, 277, 286},
    {"fft_sse2_minus_16777216_p13_l8_c1024_3dn", true, 512, 8, 1025, 256, 256},
    {"fft_sse2_minus_16777216_p13_l2_3dn", true, 512, 2, 257, 256, 256},
    {"fft_sse2_minus_20971520_p13_l4_c1024_3dn", true, 640, 4, 513, 347, 303},
    {"fft_sse2_minus_20971520_p13_l2_3dn", true, 640, 2, -127, 0, 0},
    {"fft_sse2_minus_25165824_p13_l4_c1024_3dn", true, 768, 4, 513, 411, 374},
    {"fft_sse2_minus_25165824_p13_l2_3dn", true, 768, 2, -127, 0, 0},
    {"fft_sse2_minus_29360128_p13_l4_c1024_3dn", true, 896, 4, 513, 443, 470},
    {"fft_sse2_minus_29360128_p13_l2_3dn", true, 896, 2, -127, 0, 0},
    {"fft_sse2_minus_33554432_p13_l2_c1024_3dn", true, 1024, 2, 257, 539, 502},
    {"fft_sse2_minus_33554432_p13_l2_3dn", true, 1024, 2, -127, 0, 0},
    {"fft_sse2_plus_3145728_p13_l2_c512_3dn", false, 96, 2, 257, 56, 40},
    {"fft_sse2_plus_4194304_p13_l2_c512_3dn", false, 128, 2, 257, 64, 64},
    {"fft_sse2_plus_12582912_p13_l8_c1024_3dn", false, 384, 8, 1025, 208, 176},
    {"fft_sse2_plus_12582912_p13_l2_3dn", false, 384, 2, 257, 208, 176},
    {"fft_sse2_plus_16777216_p13_l8_c1024_3dn", false, 512, 8, 1025, 256, 256},
    {"fft_sse2_plus_16777216_p13_l2_3dn", false, 512, 2, 257, 256, 256},
    {"fft_sse2_plus_25165824_p13_l4_c1024_3dn", false, 768, 4, 513, 400, 368},
    {"fft_sse2_plus_25165824_p13_l2_3dn", false, 768, 2, -127, 0, 0},
    {"fft_sse2_plus_33554432_p13_l2_c1024_3dn", false, 1024, 2, 257, 512, 512},
    {"fft_sse2_plus_33554432_p13_l2_3dn", false, 1024, 2, -127, 0, 0},
};

inline const Counts& counts_of(const Member& member) {
  for (const Counts& counts : kCounts)
    if (member.routine == counts.routine) return counts;
  throw std::invalid_argument("no member " + member.routine);
}

/// Forward levels in all, the first (odd, top or real radix-8) level included. Every member ends with
/// radix-4 levels at distances 16, 4 and 1 after its first level; from 320 rows on one more level comes
/// between them, and from 640 rows on a radix-2 level as well.
constexpr int forward_levels(int rows) { return rows < 320 ? 4 : rows < 640 ? 5 : 6; }

inline void both(std::vector<Expect>& all, Expect touch, Moment prefetch_when) {
  all.push_back(touch);
  touch.hint = Hint::prefetch;
  touch.when = prefetch_when;
  all.push_back(touch);
}

/// `per` rows for each block but block 0 of a level of `blocks` blocks, rows counted on from `row`.
inline int per_block(std::vector<Expect>& all, Pass pass, int level, int blocks, int per, int row,
                     const char* note) {
  const Moment start = kBlockMoments ? Moment::start : Moment::free;
  const Moment end = kBlockMoments ? Moment::after_work : Moment::free;
  for (int block = 1; block < blocks; ++block, row += per)
    both(all, {pass, level, block, kFree, start, Hint::touch, row, row + per, 1, note}, end);
  return row;
}

/// `per` rows at each of the `steps` steps of levels that run together, all touched at the step's start;
/// their prefetches follow one by one during the step.
inline int per_step(std::vector<Expect>& all, Pass pass, int level, int steps, int per, int row,
                    const char* note) {
  for (int step = 0; step < steps; ++step, row += per)
    both(all, {pass, level, kFree, step, Moment::start, Hint::touch, row, row + per, 1, note}, Moment::free);
  return row;
}

/// The minus member of 1024 rows, level by level.
inline void placed_1024(std::vector<Expect>& all, const Counts& counts) {
  int row =
      per_block(all, Pass::inverse, 2, 128, 1, 0, "distance 2: one row for each 8-row block but the first");
  row = per_block(all, Pass::inverse, 3, 32, 4, row,
                  "distance 8: four rows for each 32-row block but the first");
  per_step(all, Pass::inverse, 4, 32, 9, row,
           "levels 4 to 6 (distances 32, 64, 256) run together: nine rows at each of 32 steps");
  row = per_step(all, Pass::forward, 1, 64, 4, counts.rows - counts.forward,
                 "levels 1 to 3 (distances 512, 128, 64) run together: four rows at each of 64 steps");
  row = per_block(all, Pass::forward, 4, 16, 8, row,
                  "distance 16: eight rows for each 64-row block but the first");
  per_block(all, Pass::forward, 5, 64, 2, row, "distance 4: two rows for each 16-row block but the first");
}

/// Any other member: its rows over the levels of each pass, a fixed number per block that a loop
/// finishes, the counts per level and block being the member's own.
inline void spread(std::vector<Expect>& all, const Counts& counts) {
  const auto inverse = [&](Hint hint, int first, int end, int every, const char* note) {
    all.push_back({Pass::inverse, kFree, kFree, kFree, Moment::free, hint, first, end, every, note});
  };
  const char* note = "rows 0 to I - 1 over the inverse levels but the first, which reads every row itself";
  if (counts.minus && counts.rows == 112) {
    for (Hint hint : {Hint::touch, Hint::prefetch}) {
      inverse(hint, 0, 26, 1, "rows 0 to 25, then 22 to 61: 66 steps, this run first");
      inverse(hint, 22, 62, 1, "rows 0 to 25, then 22 to 61: 66 steps, this run second");
    }
  } else if (!counts.minus && counts.rows == 384) {
    inverse(Hint::touch, 0, 97, 1, note);
    inverse(Hint::touch, 100, 145, 4, "of rows 97 to 144 only rows 100, 104, ..., 144 are touched");
    inverse(Hint::touch, 145, 208, 1, note);
    inverse(Hint::prefetch, 0, 208, 1, note);
  } else {
    for (Hint hint : {Hint::touch, Hint::prefetch}) inverse(hint, 0, counts.inverse, 1, note);
  }
  for (Hint hint : {Hint::touch, Hint::prefetch})
    all.push_back({Pass::forward, kFree, kFree, kFree, Moment::free, hint, counts.rows - counts.forward,
                   counts.rows, 1, "rows rows - F to the last over the forward levels but the last"});
}

/// The last forward level: no touches; the look-ahead lines of each row quad it writes.
inline void last_level(std::vector<Expect>& all, const Counts& counts) {
  const int level = forward_levels(counts.rows);
  const char* note = counts.minus
                         ? "while it writes rows 4i to 4i + 3; the first four rows, handled apart, get none"
                         : "while it writes rows 4i to 4i + 3";
  for (int quad = counts.minus ? 1 : 0; quad < counts.rows / 4; ++quad)
    all.push_back(
        {Pass::forward, level, quad, kFree, Moment::free, Hint::prefetch, 4 * quad, 4 * quad + 4, 1, note});
}

}  // namespace detail

/// Every member of the family, by routine name.
inline std::vector<Member> members() {
  std::vector<Member> all;
  for (const detail::Counts& counts : detail::kCounts)
    all.push_back({counts.routine, counts.minus, counts.rows, counts.lines, counts.r13 != -127});
  return all;
}

/// Every touch and look-ahead prefetch of one group's inverse and forward pass 1 of `member`.
inline std::vector<Expect> expected(const Member& member) {
  std::vector<Expect> all;
  // The members whose rows end 128 bytes short do without the look-ahead; their pass 2 still prefetches.
  if (!member.looks_ahead) return all;
  const detail::Counts& counts = detail::counts_of(member);
  // Elsewhere, beyond the rows of each pass and a fixed number per block, the placement inside a level
  // loop changes only the speed, so it is left to the members.
  if (counts.minus && counts.rows == 1024)
    detail::placed_1024(all, counts);
  else
    detail::spread(all, counts);
  detail::last_level(all, counts);
  return all;
}

}  // namespace vok::test::ahead::scratch32k_3dn
