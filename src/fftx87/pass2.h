// Pass 2: each row in turn is transformed, multiplied and transformed back while it is in the cache.
//
// Pass 1 leaves in a row the remainder modulo t^S - w, for a root of unity w of the row's own. The two outer
// levels take factors from the row's record, which turn that into a cyclic product; so the inner levels of
// all rows share one table. Row 0 of a minus transform is the real unit, and goes on as in one pass.
//
//   record:  | outer level: 4 factors for every 4 neighbouring butterflies | second level: 4 * 4 factors |
#pragma once

#include <bit>

#include "fftx87/factors.h"
#include "fftx87/geometry.h"
#include "fftx87/level.h"
#include "fftx87/pointwise.h"
#include "fftx87/prefetch.h"

namespace vok::x87 {

/// The level after the outer one, on a row of `elements` elements of four pairs.
void run_second_row_level(Direction direction, const Column& row, int elements, const Factor* factors);

/// For rows of 2^kLog2 pairs.
template <int kLog2, class Prefetch>
class Pass2 {
 public:
  /// All rows of a minus transform.
  static void first(const Operands& operands) {
    real_row(operands);
    complex_rows(operands, 1);
  }

  /// All rows of a plus transform.
  static void blocks(const Operands& operands) { complex_rows(operands, 0); }

 private:
  // An element is the four pairs of an innermost butterfly; the other levels count their strides in elements.
  static constexpr int kPairs = 1 << kLog2;
  static constexpr int kElements = kPairs / 4;
  static constexpr int kElementsPerChunk = kPairsPerChunk / 4;
  static constexpr int kOuterLevels = kLog2 / 2 - 1;
  static constexpr std::ptrdiff_t kRowPitch = column_offset(kPairs) + kPairsPerPad;
  static constexpr int kRecordFactors = kElements + 16;

  static constexpr int stride_of(int level) { return kElements >> 2 * (level + 1); }

  static Column row_of(fft_number x, int row) {
    return {.first = as_pairs(x) + row * kRowPitch,
            .width = 4,
            .pitch = 4,
            .band_log2 = std::countr_zero(unsigned{kElementsPerChunk}),
            .gap = kPairsPerPad};
  }

  /// Reads a word of every page of this row or record and of the next, which lies `pitch` pairs on.
  static void touch_pages(const auto* first, std::ptrdiff_t pairs, std::ptrdiff_t pitch,
                          std::ptrdiff_t step) {
    for (const auto* start : {first, first + pitch})
      for (std::ptrdiff_t pair = 0; pair < pairs; pair += step) Prefetch::touch(start + pair);
    Prefetch::touch(first + pitch + pairs - kPairsPerLine);
  }

  /// `level(direction, index)` runs an outer level, and `innermost()` the one with the product. Before each,
  /// an equal share of the next row is asked for.
  static void through_row(const Operands& operands, int r, const auto& level, const auto& innermost) {
    const Column row = row_of(operands.dest, r);
    const int wanted = r + 1 == loop_count_r12 ? 0 : kElements;
    if (wanted)
      touch_pages(row.first, kRowPitch - 2 * kPairsPerPad, kRowPitch, column_offset(kPairsPerChunk));
    const int levels = (transforms_forward() + is_product()) * kOuterLevels + 1;
    auto fetch_share = [&, element = 0, shares = 0]() mutable {
      for (const int end = ++shares * wanted / levels; element < end; ++element)
        for (int pair = 0; pair < row.width; pair += kPairsPerLine)
          Prefetch::line(row[element], kRowPitch + pair);
    };

    for (int index = 0; transforms_forward() && index < kOuterLevels; ++index) {
      fetch_share();
      level(Direction::forward, index);
    }
    fetch_share();
    innermost();
    for (int index = kOuterLevels - 1; is_product() && index >= 0; --index) {
      fetch_share();
      level(Direction::inverse, index);
    }
  }

  /// The innermost level of a row's elements from `first` on, which takes `twiddles[0]`.
  static void pointwise(const Operands& operands, const Column& row, int first, const double* twiddles) {
    for (int element = first; element < kElements;) {
      const int count = kElementsPerChunk - element % kElementsPerChunk;
      pointwise_complex_blocks(operands, row[element] - as_pairs(operands.dest), count,
                               entries_of<Twiddles>(twiddles) + (element - first));
      element += count;
    }
  }

  static void real_row(const Operands& operands) {
    const Column row = row_of(operands.dest, 0);
    const auto& tables = fft_table_ptrs.pass2_level_tables;
    const auto level = [&](Direction direction, int index) {
      run_level(direction, radix4_level(minus, stride_of(index)), kElements, tables[kOuterLevels - index],
                row, row);
    };
    through_row(operands, 0, level, [&] {
      pointwise_real_block(operands);
      pointwise(operands, row, 1, tables[0]);
    });
  }

  static void complex_rows(const Operands& operands, int first_row) {
    const Factor* record = entries_of<Factor>(fft_table_ptrs.pass2_block_tables);
    for (int done = 0; done < pass2_loop_count; ++done, record += kRecordFactors) {
      if (done + 1 < pass2_loop_count) touch_pages(record, kRecordFactors, kRecordFactors, kPairsPerChunk);
      complex_row(operands, first_row + done, record);
    }
  }

  static void complex_row(const Operands& operands, int r, const Factor* record) {
    const Column row = row_of(operands.dest, r);
    const double* shared = fft_table_ptrs.pass2_shared_table;
    const auto level = [&](Direction direction, int index) {
      constexpr Level kOutermost{RealKernel::none, ComplexKernel::premultiplied4, stride_of(0)};
      if (index == 0) {
        for (int entry = 0; entry < kElements; entry += 4) Prefetch::line(record + entry, kRecordFactors);
        run_level(direction, kOutermost, kElements, &record->sine, row, row);
      } else if (index == 1) {
        run_second_row_level(direction, row, kElements, record + kElements);
      } else {
        run_level(direction, radix4_level(plus, stride_of(index)), kElements, shared, row, row);
      }
    };
    through_row(operands, r, level, [&] { pointwise(operands, row, 0, shared); });
  }
};

}  // namespace vok::x87
