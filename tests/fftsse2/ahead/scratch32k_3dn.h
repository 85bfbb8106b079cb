// Where the scratch members with 32K-double rows and prefetchw look ahead to the next column group: which
// rows each level of one group's pass 1 touches and prefetches, level by level and block by block, as the
// family's look-ahead is designed, apart from the code.
//
// One group, for a member with the look-ahead (I and F are the member's own counts):
//
//   inverse levels 2 to the last           forward levels 1 to the last but one   last forward level
//   row 0 ─────────────────▶ I − 1         rows − F ───────────────▶ rows − 1     rows 4i .. 4i + 3
//   a touch of the row in this group, then the prefetch of its lines in the       prefetched while it
//   next group; one row after the other, a fixed number per block finished        writes them (minus:
//   (the level that reads the rows two at a time makes none, nor does the gather)  from row 4 on)
//
// The walk through the minus member of 1024 rows:
//
//   inverse  level 2, 8-row blocks    level 3, 32-row blocks     levels 4 to 6 together, 32 steps
//            rows 0 .. 126            rows 127 .. 250            rows 251 .. 538
//            1 per block, not block 0 4 per block, not block 0   9 per step, all touched at its start
//   forward  levels 1 to 3, 64 steps  level 4, 64-row blocks     level 5, 16-row blocks
//            rows 522 .. 777          rows 778 .. 897            rows 898 .. 1023
//            4 per step, touched at   8 per block, not block 0   2 per block, not block 0
//            its start
//
// Every other member splits its rows the same way over its own loops: each loop over blocks of row slots
// gives a fixed number of rows to each block (the special block that a minus level handles apart none, as
// in the walk, or as many as the others, where a loop gives its rows to each block), levels that run together
// the same number to each of their steps, and a loop that sweeps the whole group image without blocks (a
// top level, a real radix-8 or odd level run alone) its rows anywhere in the level. The numbers are the
// member's own: I and F often leave more than one split (the walk's own I fits five), so these expectations
// give each such member its rows by pass, and `loops` gives its loops, against which a member's split is
// held.
//
// Levels are numbered from 1 in the order in which they run in their pass; a block is a run of row slots
// in address order, block 0 first; levels that run together have steps (in the order run) and no blocks.
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch32k_3dn {

/// Whether a block's look-ahead has fixed moments: the touch at the start of the work on the block and
/// the prefetch at its end. Where the placement inside a level loop is left open, only the touch before the
/// prefetch stays fixed; false holds no more than that (Moment::free).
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

constexpr int odd_factor(int rows) { return rows / (rows & -rows); }

/// How a level, or levels that run together, takes its share of one pass's look-ahead rows.
enum class Share {
  blocks,     // a fixed number for each block it finishes, from block `first` on
  steps,      // levels run together: the same number at each step, all touched at the step's start
  base_rows,  // a loop over base rows that names its own number per base row: a step per base row
  level,      // a loop that sweeps the whole group image, without blocks: its rows anywhere in the level
};

/// One level's (or fused levels') part of a pass: where its rows go and how many it takes per piece.
struct Loop {
  int level;
  Share share;
  int first;   // blocks: the first block that gets rows; otherwise 0
  int pieces;  // blocks that get rows, steps, or base rows; 1 for a whole level
  int slots;   // blocks: row slots in each; otherwise 0
  int per;     // rows per piece: given, or 0 until `split` derives it
  const char* note;
};
using Loops = std::vector<Loop>;

/// The blocks of `slots` row slots of a level over all `rows`, from block `first` on: a minus level handles
/// block 0, the special block, apart, and gives it none, as every blocked level of the walk does (each
/// block but the first), or as many as each of the others.
inline Loop blocks(int level, int rows, int slots, bool minus, const char* note) {
  const int first = minus ? 1 : 0;
  return {level, Share::blocks, first, rows / slots - first, slots, 0, note};
}

/// Block `index` of a level whose blocks differ in size (the level right after an odd or top level).
inline Loop block(int level, int index, int slots, const char* note) {
  return {level, Share::blocks, index, 1, slots, 0, note};
}

inline Loop steps(int level, int count, int per, const char* note) {
  return {level, Share::steps, 0, count, 0, per, note};
}

inline Loop sweep(int level, const char* note) { return {level, Share::level, 0, 1, 0, 0, note}; }

/// The inverse levels but the first, in the order run.
inline Loops inverse_loops(const Counts& counts) {
  const int rows = counts.rows;
  const bool minus = counts.minus;
  Loops loops = {blocks(2, rows, 8, minus, "radix-4 at distance 2: 8-row blocks")};
  if (!minus) {
    loops.push_back(blocks(3, rows, 32, false, "radix-4 at distance 8: 32-row blocks"));
    if (rows >= 384) loops.push_back(blocks(4, rows, 128, false, "radix-4 at distance 32: 128-row blocks"));
    if (rows >= 768) loops.push_back(blocks(5, rows, 256, false, "radix-2 at distance 128: 256-row blocks"));
    // A top level sweeps the whole group image at once: no blocks to count rows by.
    loops.push_back(sweep(static_cast<int>(loops.size()) + 2, "the top level, one sweep"));
    return loops;
  }
  // The levels that end the pass run together in batches of row slots alike modulo their smallest input
  // distance: 8 in the members of up to 112 rows, 32 from 320 rows on (their odd level's sets or batches).
  if (rows < 128) {
    loops.push_back(steps(3, 8, 0, "the hand-over at distance 8 with the odd level: 8 sets"));
    return loops;
  }
  loops.push_back(blocks(3, rows, 32, true, "radix-4 at distance 8: 32-row blocks"));
  if (rows == 128) {
    // Nothing runs together in the 128-row inverse pass; its real radix-8 level sweeps r < 32 alone.
    loops.push_back(sweep(4, "the real radix-8 level, one sweep"));
    return loops;
  }
  // The radix-7 loops of the 448-row members issue two prefetches after every line, which is two rows for
  // each base row whatever the lines (two lines of 2, or eight of 8): four at each set {i, i + 32}. Read as
  // two rows after every line it would ask 16 rows per base row of the 8-line member, more than its I.
  // The other odd loops place their prefetches inside a step and fix no count: radix 7 elsewhere two requests
  // for each base row of a unit (one row's lines per base row), radix 5 once a base row's two lines are done,
  // radix 3 between butterflies; the step's rows stay those of its share.
  const int per = rows == 448 ? 4 : 0;
  loops.push_back(steps(4, 32, per, "the last levels together: 32 steps, one for each residue modulo 32"));
  return loops;
}

/// The plus members' forward levels but the last: the top level, then the plus steps, then radix-4.
inline Loops plus_forward_loops(const Counts& counts) {
  const int rows = counts.rows;
  Loops loops = {sweep(1, "the top level, one sweep")};
  if (odd_factor(rows) == 3) {
    const int m = rows / 3;
    loops.push_back(block(2, 0, m, "the third-0 step on row slots 0 to M - 1"));
    loops.push_back(block(2, 1, rows - m, "the rest of the level, one block"));
  } else if (rows == 1024) {
    loops.push_back(blocks(2, rows, 512, false, "radix-2 at distance 256: 512-row blocks"));
  }
  // Then radix-4 at distances 64, 16 and 4, as many of them as the levels before the last leave room for.
  constexpr int kDistances[] = {64, 16, 4};
  for (int level = loops.back().level + 1, i = 3 - (forward_levels(rows) - level); i < 3; ++i, ++level)
    loops.push_back(
        blocks(level, rows, 4 * kDistances[i], false, "radix-4: blocks of four times its distance"));
  return loops;
}

/// The forward levels but the last, in the order run.
inline Loops forward_loops(const Counts& counts) {
  const int rows = counts.rows;
  if (!counts.minus) return plus_forward_loops(counts);
  // Where the first levels run together, a step is a residue of the row slot modulo the smallest distance
  // among them: 4 up to 128 rows, 16 for 320 rows (distances 64 and 16 after the radix-5 level), 64 from
  // 640 rows on (distances 128 and 64).
  if (rows <= 128) return {steps(1, 4, 0, "all levels but the last together: 4 steps")};
  if (rows == 320)
    return {steps(1, 16, 0, "the radix-5 level with distances 64 and 16: 16 sets"),
            blocks(4, rows, 16, true, "radix-4 at distance 4: 16-row blocks")};
  if (rows == 384)
    // The radix-3 level runs alone over all m first; the next level splits into the real branch
    // (row slots 0 to 127) and one 256-row block.
    return {sweep(1, "the radix-3 level alone, all m in one pass"),
            block(2, 0, 128, "the real branch, row slots 0 to M - 1"),
            block(2, 1, 256, "the complex branches, one block"),
            blocks(3, rows, 64, true, "radix-4 at distance 16: 64-row blocks"),
            blocks(4, rows, 16, true, "radix-4 at distance 4: 16-row blocks")};
  // The level right after a lone odd level counts its real-branch block too: it is turned by an in-line
  // radix-4 of each row slot, not by the special butterfly, and only so does the 448-row F fit the walk's
  // rates (with that block left out, 384 rows would give the radix-3 level 80 rows, not 64).
  if (rows == 448)
    return {{1, Share::base_rows, 0, 64, 0, 2, "the radix-7 level alone: two rows for each base row"},
            block(2, 0, 64, "the real branch, row slots 0 to M - 1"),
            block(2, 1, 128, "the branch in value form, row slots M to 3M - 1"),
            block(2, 2, 256, "the two branches in slot form, one block"),
            blocks(3, rows, 64, true, "radix-4 at distance 16: 64-row blocks"),
            blocks(4, rows, 16, true, "radix-4 at distance 4: 16-row blocks")};
  if (rows == 512)
    // The 512-row members run level after level; the real radix-8 level sweeps r < 256.
    return {sweep(1, "the real radix-8 level, one sweep"),
            blocks(2, rows, 256, true, "radix-4 at distance 64: 256-row blocks"),
            blocks(3, rows, 64, true, "radix-4 at distance 16: 64-row blocks"),
            blocks(4, rows, 16, true, "radix-4 at distance 4: 16-row blocks")};
  return {steps(1, 64, 0, "the first three levels together: 64 steps"),
          blocks(4, rows, 64, true, "radix-4 at distance 16: 64-row blocks"),
          blocks(5, rows, 16, true, "radix-4 at distance 4: 16-row blocks")};
}

/// The rows of the pass's look-ahead steps in the order taken. The 112-row minus inverse takes 66 steps
/// over 62 rows: rows 0 to 25, then 22 to 61.
inline std::vector<int> pass_rows(const Counts& counts, Pass pass) {
  std::vector<int> rows;
  const auto run = [&](int first, int end) {
    for (int row = first; row < end; ++row) rows.push_back(row);
  };
  if (pass == Pass::forward)
    run(counts.rows - counts.forward, counts.rows);
  else if (counts.minus && counts.rows == 112)
    run(0, 26), run(22, 62);
  else
    run(0, counts.inverse);
  return rows;
}

/// Rows that a look-ahead step of `pass` takes but does not touch: of rows 97 to 144 of the 384-row plus
/// inverse only rows 100, 104, ..., 144 are touched.
inline bool untouched(const Counts& counts, Pass pass, int row) {
  return !counts.minus && counts.rows == 384 && pass == Pass::inverse && row >= 97 && row <= 144 && row % 4;
}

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

/// The minus member of 1024 rows, level by level, as the walk through one of its groups gives it.
inline void placed_1024(std::vector<Expect>& all, const Counts& counts) {
  int row = per_block(all, Pass::inverse, 2, 128, 1, 0, "distance 2: 8-row blocks 1 and up take a row each");
  row =
      per_block(all, Pass::inverse, 3, 32, 4, row, "distance 8: 32-row blocks 1 and up take four rows each");
  per_step(all, Pass::inverse, 4, 32, 9, row,
           "levels 4 to 6 (distances 32, 64, 256) run together: nine rows at each of 32 steps");
  row = per_step(all, Pass::forward, 1, 64, 4, counts.rows - counts.forward,
                 "levels 1 to 3 (distances 512, 128, 64) run together: four rows at each of 64 steps");
  row = per_block(all, Pass::forward, 4, 16, 8, row,
                  "distance 16: 64-row blocks 1 and up take eight rows each");
  per_block(all, Pass::forward, 5, 64, 2, row, "distance 4: 16-row blocks 1 and up take two rows each");
}

/// Any other member: the rows of each pass, in its levels but the first inverse one and the last forward
/// one. How many each level takes is the member's own; that each block of a loop takes as many as the
/// others is held against the member's loops (`loops`) instead.
inline void pass_ranges(std::vector<Expect>& all, const Counts& counts) {
  for (const Pass pass : {Pass::inverse, Pass::forward}) {
    const char* note =
        pass == Pass::inverse
            ? "rows 0 to I - 1 over the inverse levels but the first, which reads every row itself"
            : "rows rows - F to the last over the forward levels but the last";
    for (const int row : pass_rows(counts, pass)) {
      if (!untouched(counts, pass, row))
        all.push_back({pass, kFree, kFree, kFree, Moment::free, Hint::touch, row, row + 1, 1, note});
      all.push_back({pass, kFree, kFree, kFree, Moment::free, Hint::prefetch, row, row + 1, 1, note});
    }
  }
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
  if (counts.minus && counts.rows == 1024)
    detail::placed_1024(all, counts);
  else
    detail::pass_ranges(all, counts);
  detail::last_level(all, counts);
  return all;
}

/// The loops of one pass of `member`, in the order run, but the last forward level: the blocks, steps or
/// base rows among which each level, or levels that run together, takes a fixed number of rows.
inline detail::Loops loops(const Member& member, Pass pass) {
  const detail::Counts& counts = detail::counts_of(member);
  return pass == Pass::inverse ? detail::inverse_loops(counts) : detail::forward_loops(counts);
}

}  // namespace vok::test::ahead::scratch32k_3dn
