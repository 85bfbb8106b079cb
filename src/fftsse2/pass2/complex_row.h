// Pass 2 on a complex row of n lines, which holds two sequences of 2 n values.
//
// Pass 1 leaves it in line_order: a sequence in each half of a line, the values i and i + n side by side.
//
//   x[i].re x[i+n].re   x[i].im x[i+n].im   |   y[i].re y[i+n].re   y[i].im y[i+n].im
//
// The gather gives each sequence a lane, and the scatter restores this order. The twiddles between the two
// passes are folded into the two outer levels on each side, as a coarse and a fine factor from the row's
// section of `pass2_block_tables`. The inner levels are alike for all rows. In distances of lines:
//
//   gather n/2,  fine n/8,  inner down to 4,  point-wise 1,  inner up from 2,  fine n/16,  scatter n/4
#pragma once

#include <algorithm>

#include "fftsse2/line_sweeps.h"

namespace vok::sse2 {

struct Padded {
  static constexpr std::ptrdiff_t offset(std::size_t lines) { return padded(lines); }
  static constexpr std::ptrdiff_t at(std::size_t line) { return padded(line); }
};

/// The same row of the numbers of an operation.
struct RowOperands {
  Line *dest, *source, *factor;
  const Line* next;  ///< the row of the destination to request meanwhile
};

/// How many lines ahead of itself the gather requests. The number is odd, since the look-ahead has named the
/// first line of each pair, and a processor with 64-byte lines has then fetched only that one.
inline constexpr int kGatherLead = 17;

/// The inner levels that cut blocks of `span` lines down to four, on the lines [first, first + count).
template <class V, int span>
struct InnerLevels {
  static constexpr int radix = std::countr_zero(unsigned{span}) % 2 == 0 ? 4 : 2;
  static constexpr int distance = span / radix;
  using Forward = std::conditional_t<radix == 4, radix4_twiddle_forward, radix2_twiddle_forward>;
  using Inverse = std::conditional_t<radix == 4, radix4_twiddle_inverse_fourrow, radix2_twiddle_inverse>;
  using Finer = InnerLevels<V, distance>;

  static void forward(Line* row, int first, int count, const twiddle_entry* table) {
    const twiddle_entry* w = table + first / span * Forward::twiddles_per_block;
    sweep<V, Forward, distance>(row, Padded{}, first, count / span, w);
    Finer::forward(row, first, count, table);
  }

  static void inverse(Line* row, int first, int count, const twiddle_entry* table) {
    Finer::inverse(row, first, count, table);
    const twiddle_entry* w = table + first / (span / 2) * Inverse::twiddles_per_block;
    sweep<V, Inverse, distance / 2>(row, Padded{}, first, count / (span / 2), w);
  }
};

template <class V>
struct InnerLevels<V, 4> {
  static void forward(Line*, int, int, const twiddle_entry*) {}
  static void inverse(Line*, int, int, const twiddle_entry*) {}
};

/// The twiddles of this level repeat after `period` lines, a power of two. It is the slowest loop, and so the
/// one that requests the next row.
template <class V, fft_operation op>
[[gnu::flatten, gnu::noinline]] void sweep_pointwise_in_lanes(RowOperands row, int first, int count,
                                                              int period, const twiddle_entry* table) {
  const auto set = [](Line* lines) { return line_set<Padded, 4, 1>(lines); };
  for (std::size_t line = first, end = line + count; line != end; line += 4) {
    const std::ptrdiff_t at = padded(line);
    if constexpr (op != FFT_OP_MULTIPLY_TRANSFORMED)
      request_next_lines<typename V::Hints, 0b1111>(set(row.dest + at), 4);
    V::Hints::line_pair(address_of(row.next + at));
    V::Hints::line_pair(address_of(row.next + at + 2));
    pointwise_in_lanes<typename V::Sums, op>(set(row.source + at), set(row.factor + at), set(row.dest + at),
                                             table + (line & (period - 1)) / 2 * kTriple);
  }
}

template <class V, int n>
class ComplexRow {
  using Sums = typename V::Sums;
  using Hints = typename V::Hints;
  using Inner = InnerLevels<V, n / 8>;

  /// This many consecutive lines share a coarse factor, and have a fine factor each.
  static constexpr std::size_t kRun = n <= 128 ? 4 : n <= 1024 ? 8 : 16;
  /// A quartet of a section has a twiddle for each input of a butterfly.
  static constexpr int kQuartet = 4;
  static constexpr int kCoarseQuartets = n / 2 / kRun;
  /// The inner levels finish this many lines before they go on, so that these stay in the first-level cache.
  static constexpr int kSlice = std::max(n / 8, std::min(n, 256));

 public:
  static constexpr int kSectionTwiddles = (kCoarseQuartets + 4 * kRun) * kQuartet;

  static void transform(fft_operation op, RowOperands row, const twiddle_entry* section) {
    const twiddle_entry* fine = section + kCoarseQuartets * kQuartet;
    const twiddle_entry* shared = twiddles_of(fft_table_ptrs.pass2_shared_table);
    const bool forward = op != FFT_OP_MULTIPLY_TRANSFORMED, inverse = op != FFT_OP_FFT_ONLY;

    if (forward) {
      gather(row.source, row.dest, section);
      fine_forward(row.dest, fine);
    }
    for (int first = 0; first < n; first += kSlice) {
      if (forward) Inner::forward(row.dest, first, kSlice, shared);
      with_operation(op, [&](auto constant) {
        sweep_pointwise_in_lanes<V, constant()>(row, first, kSlice, n / 4, shared);
      });
      if (inverse) Inner::inverse(row.dest, first, kSlice, shared);
    }
    if (inverse) {
      fine_inverse(row.dest, fine);
      scatter(row.dest, section);
    }
  }

 private:
  [[gnu::flatten, gnu::noinline]] static void gather(Line* source, Line* dest, const twiddle_entry* w) {
    for (std::size_t run = 0; run < n / 2; run += kRun, w += kQuartet) {
      Hints::line_pair(address_of(w) + kGatherLead * kLineBytes);
      const std::ptrdiff_t first = padded(run);
      for (std::size_t i = 0; i < kRun; ++i) {
        const auto x = line_set<Padded, 2, n / 2>(source + first + i);
        const auto y = line_set<Padded, 2, n / 2>(dest + first + i);
        request_next_lines<Hints, 0b11>(y, 1);
        Hints::next_source_line(address_of(&x[0]) + kLineBytes);
        Hints::next_source_line(address_of(&x[1]) + kLineBytes);
        // The two halves of the row take turns.
        Hints::line_pair(address_of(i % 2 == 0 ? &y[0] : &y[1] - 1) + kGatherLead * kLineBytes);
        store_adjacent(y[0], y[1],
                       rotated_fwd<Sums::gather>(load_adjacent(transposed(x[0]), transposed(x[1])), w));
      }
    }
  }

  [[gnu::flatten, gnu::noinline]] static void fine_forward(Line* row, const twiddle_entry* fine) {
    for (std::size_t half = 0; half < 2; ++half) {
      for (std::size_t i = 0; i < n / 8; ++i) {
        const auto set = line_set<Padded, 4, n / 8>(row + padded(half * (n / 2)) + padded(i));
        const twiddle_entry* w = fine + (2 * half * kRun + i % kRun) * kQuartet;
        request_next_lines<Hints, 0b1111>(set, 1);
        forward_pair(
            set, set, [w](const Quad& z) { return rotated_fwd<Sums::fine>(z, w); },
            [w](const Quad& z) { return rotated_fwd<Sums::fine>(z, w + kRun * kQuartet); });
      }
    }
  }

  [[gnu::flatten, gnu::noinline]] static void fine_inverse(Line* row, const twiddle_entry* fine) {
    for (std::size_t quarter = 0; quarter < 4; ++quarter) {
      for (std::size_t i = 0; i < n / 16; ++i) {
        const auto set = line_set<Padded, 4, n / 16>(row + padded(quarter * (n / 4)) + padded(i));
        const twiddle_entry* w = fine + (quarter * kRun + i % kRun) * kQuartet;
        const auto inverse = [w](const Quad& z) { return rotated_inv<Sums::rotated_inverse>(z, w); };
        request_next_lines<Hints, 0b1111>(set, 1);
        inverse_pair(set, set, inverse, inverse);
      }
    }
  }

  [[gnu::flatten, gnu::noinline]] static void scatter(Line* row, const twiddle_entry* coarse) {
    for (std::size_t i = 0; i < n / 4; ++i) {
      const auto set = line_set<Padded, 4, n / 4>(row + padded(i));
      const twiddle_entry* w = coarse + i / kRun * kQuartet;
      request_next_lines<Hints, 0b1111>(set, 1);
      // A quartet is as long as a line pair, and a section has no more of them than this loop has turns.
      if (i < kSectionTwiddles / kQuartet)
        Hints::line_pair(address_of(coarse + kSectionTwiddles + i * kQuartet));
      inverse_pair(
          set, set, [w](const Quad& z) { return rotated_inv<Sums::rotated_inverse>(z, w); },
          [w](const Quad& z) {
            return rotated_inv<Sums::rotated_inverse>(z, w + kCoarseQuartets / 2 * kQuartet);
          },
          [](Line& even, Line& odd, const Quad& z) {
            store(even, transposed(z.z0, z.z2));
            store(odd, transposed(z.z1, z.z3));
          });
    }
  }
};

}  // namespace vok::sse2
