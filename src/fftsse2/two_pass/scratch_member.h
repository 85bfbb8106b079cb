// What the families of scratch routines have in common: a member's look-ahead follows from its sign and rows.
//
// While a group is in the scratch buffer, its levels walk down the rows and request the next group:
//
//   row 0                                                         last row
//   |------ inverse levels ------>|
//                               |------ forward levels -------------->|
//
// So a group that goes both ways covers every row, and the few where the walks overlap twice.
#pragma once

#include <bit>
#include <stdexcept>

#include "fftsse2/two_pass/member.h"

namespace vok::sse2 {

constexpr ScratchLookAhead minus_look_ahead(int rows) {
  if (rows <= 64) return {{{0, rows / 2, rows / 4}}, {{rows / 2, rows, rows / 8}}};
  // clang-format off
  switch (rows) {
    //                  inverse                        forward
    case   80: return {{{0,  18}, { 18,  42,  3}}, {{ 40,  80, 10}}};
    case   96: return {{{0,  22}, { 22,  46,  3}}, {{ 44,  96, 13}}};
    case  112: return {{{0,  26}, { 22,  62,  5}}, {{ 56, 112, 14}}};
    case  128: return {{{0,  32}, { 32,  64,  4}}, {{ 64, 128, 16}}};
    case  160: return {{{0,  38}, { 38, 102,  8}}, {{ 60, 124,  4}, {124,  160}}};
    case  192: return {{{0,  46}, { 46, 142, 12}}, {{116, 148,  2}, {148,  192}}};
    case  224: return {{{0,  56}, { 56, 168, 14}}, {{ 72, 168,  6}, {168,  224}}};
    case  256: return {{{0,  64}, { 64, 192, 16}}, {{128, 192,  4}, {192,  256}}};
    case  320: return {{{0,  75}, { 75, 171,  3}}, {{170, 282,  7}, {282,  320}}};
    case  384: return {{{0,  91}, { 91, 187,  3}}, {{186, 384}}};
    case  448: return {{{0, 117}, {117, 277,  5}}, {{162, 290,  2}, {290,  448}}};
    case  512: return {{{0, 128}, {128, 256,  4}}, {{256, 512}}};
    case  640: return {{{0, 155}, {155, 347,  6}}, {{337, 529,  3}, {529,  640}}};
    case  768: return {{{0, 187}, {187, 411,  7}}, {{394, 586,  3}, {586,  768}}};
    case  896: return {{{0, 219}, {219, 443,  7}}, {{426, 682,  4}, {682,  896}}};
    case 1024: return {{{0, 251}, {251, 539,  9}}, {{522, 778,  4}, {778, 1024}}};
  }
  // clang-format on
  throw std::invalid_argument("no minus routine has so many rows");
}

/// The walks of a plus routine go row by row, and meet here.
constexpr int plus_turning_row(int rows) {
  if (std::has_single_bit(unsigned(rows))) return rows / 2;
  // clang-format off
  switch (rows) {
    case  48: return  26;
    case  96: return  56;
    case 192: return 104;
    case 384: return 208;
    case 768: return 400;
  }
  // clang-format on
  throw std::invalid_argument("no plus routine has so many rows");
}

constexpr ScratchLookAhead look_ahead_of(Sign sign, int rows) {
  if (sign == Sign::minus) return minus_look_ahead(rows);
  return {{{0, plus_turning_row(rows)}}, {{plus_turning_row(rows), rows}}};
}

/// Two groups wide, which spreads a group's rows over the cache sets.
constexpr int usual_tail(int lines) { return 2 * lines * kLineBytes; }

/// The tail of the routines for caches too small to hold a second group. They do not look ahead.
inline constexpr int kShortRows = -kPadLines * kLineBytes;

constexpr Member scratch_member(Sign sign, int rows, int row_doubles, int lines, int tail) {
  return {.sign = sign,
          .rows = rows,
          .chunks = row_doubles / (kChunkLines * kLineDoubles),
          .lines = lines,
          .tail = tail,
          .storage = Storage::scratch,
          .scratch_ahead = tail == kShortRows ? ScratchLookAhead{} : look_ahead_of(sign, rows)};
}

constexpr Member scratch_member(Sign sign, int rows, int row_doubles, int lines) {
  return scratch_member(sign, rows, row_doubles, lines, usual_tail(lines));
}

/// In two families the plus routines of 384 rows touch only every fourth of the rows 96 to 143.
constexpr Member with_sparse_touches(Member member) {
  if (member.sign == Sign::minus || member.rows != 384) return member;
  RowRun* runs = member.scratch_ahead.inverse;
  runs[2] = {144, runs[0].end};
  runs[1] = {.first = 96, .end = 144, .touch_mask = 0b11};
  runs[0].end = 96;
  return member;
}

}  // namespace vok::sse2
