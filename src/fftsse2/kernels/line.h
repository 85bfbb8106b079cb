// The unit of all SSE2 transforms: a line of 64 bytes, which is four slots of two lanes.
//
// The lanes belong to different transforms, so the real and the imaginary part of a value lie in two slots:
//
//               slot 0   slot 1   slot 2   slot 3
//   adjacent     a.re     a.im     b.re     b.im       fwd_layout: between the forward levels
//   split        a.re     b.re     a.im     b.im       inv_layout: between the inverse levels, and the words
#pragma once

#include <cstddef>
#include <utility>

#include "fftsse2/pair.h"

namespace vok::sse2 {

struct Complex {
  Pair re, im;
};

struct Line {
  Pair slot[4];

  Pair& operator[](int i) { return slot[i]; }
  const Pair& operator[](int i) const { return slot[i]; }

  Complex adjacent(int which) const { return {slot[2 * which], slot[2 * which + 1]}; }
  Complex split(int which) const { return {slot[which], slot[which + 2]}; }

  void set(Pair s0, Pair s1, Pair s2, Pair s3) {
    slot[0] = s0;
    slot[1] = s1;
    slot[2] = s2;
    slot[3] = s3;
  }
  void set_adjacent(Complex a, Complex b) { set(a.re, a.im, b.re, b.im); }
  void set_split(Complex a, Complex b) { set(a.re, b.re, a.im, b.im); }
};
inline constexpr std::ptrdiff_t kLineBytes = sizeof(Line);
inline constexpr int kLineDoubles = sizeof(Line) / sizeof(double);

// Slot by slot: a line that is copied whole goes through the stack instead of the registers.
inline Line load(const Line& from) { return {from.slot[0], from.slot[1], from.slot[2], from.slot[3]}; }
inline void store(Line& to, const Line& from) { to.set_adjacent(from.adjacent(0), from.adjacent(1)); }

inline Line* lines_of(double* data) { return reinterpret_cast<Line*>(data); }
inline const Line* lines_of(const double* data) { return reinterpret_cast<const Line*>(data); }

/// The rows of a two-pass number are cut into chunks with a pad behind each, so that lines a power of two
/// apart do not compete for the same cache sets.
inline constexpr int kChunkLines = 128;
inline constexpr int kPadLines = 2;
/// The scratch buffer has such a pad after this many rows.
inline constexpr int kRowsBetweenPads = 8;

/// Where the line numbered `line` lies in such a row.
constexpr std::ptrdiff_t padded(std::size_t line) { return line + line / kChunkLines * kPadLines; }

/// Exchanges lanes and slots: the result holds lane 0 of a and b, then lane 1 of a and b, as adjacent values.
inline Line transposed(Complex a, Complex b) {
  return {low_lanes(a.re, b.re), low_lanes(a.im, b.im), high_lanes(a.re, b.re), high_lanes(a.im, b.im)};
}
inline Line transposed(const Line& line) { return transposed(line.adjacent(0), line.adjacent(1)); }

/// Exchanges the two middle words of each half.
inline Line middles_exchanged(const Line& s) {
  return {low_lanes(s[0], s[1]), high_lanes(s[0], s[1]), low_lanes(s[2], s[3]), high_lanes(s[2], s[3])};
}

/// The lines that one run of a kernel works on.
template <int rows>
struct LineSet {
  Line* line[rows];
  int distance;  ///< between them, in rows or lines without padding

  Line& operator[](int row) const { return *line[row]; }
};

/// The set whose row r is the line at line_of(r).
template <int rows>
LineSet<rows> make_set(int distance, auto line_of) {
  const auto make = [&]<int... row>(std::integer_sequence<int, row...>) {
    return LineSet<rows>{{line_of(row)...}, distance};
  };
  return make(std::make_integer_sequence<int, rows>{});
}

}  // namespace vok::sse2
