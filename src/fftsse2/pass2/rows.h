// The loop of pass 2 over the rows.
#pragma once

#include "fftsse2/pass2/complex_row.h"
#include "fftsse2/pass2/pass2.h"
#include "fftsse2/pass2/real_row.h"
#include "fftsse2/zero_pad.h"

namespace vok::sse2 {

/// Reads from every page of an area that is about to be prefetched.
template <class Hints>
void touch_pages(const void* area, std::size_t bytes) {
  constexpr std::size_t page = 4096;
  const char* first = static_cast<const char*>(area);
  for (std::size_t offset = 0; offset < bytes; offset += page) Hints::page_touch(first + offset);
  Hints::page_touch(first + bytes - kLineBytes);
}

constexpr std::size_t row_bytes(int lines) { return (padded(lines) - kPadLines) * kLineBytes; }

/// Rows of 1024 doubles are short enough to touch the row in hand as well, and its section, so that the first
/// row of the loop has its pages in the translation buffer like every other.
constexpr bool touches_own_row(int lines) { return lines * kLineDoubles == 1024; }

template <class V, int n>
void transform_complex_rows(const Operands& numbers, int first_row) {
  using Row = ComplexRow<V, n>;
  const fft_operation op = fft_op_code;
  const std::ptrdiff_t stride = pass2_block_stride / kLineBytes;
  const int end = first_row + pass2_loop_count;
  const twiddle_entry* section = twiddles_of(fft_table_ptrs.pass2_block_tables);
  for (int i = first_row; i < end; ++i, section += Row::kSectionTwiddles) {
    const std::ptrdiff_t at = i * stride;
    const bool last = i + 1 == end;
    Line* dest = lines_of(numbers.dest) + at;
    const RowOperands row{dest, lines_of(numbers.source) + at, lines_of(numbers.factor) + at,
                          last ? dest : dest + stride};

    if (!last && !Row::kAheadByStages) {
      if constexpr (touches_own_row(n)) {
        touch_pages<typename V::Hints>(dest, row_bytes(n));
        touch_pages<typename V::Hints>(section, Row::kSectionTwiddles * sizeof(twiddle_entry));
      }
      touch_pages<typename V::Hints>(row.next, row_bytes(n));
      touch_pages<typename V::Hints>(section + Row::kSectionTwiddles,
                                     Row::kSectionTwiddles * sizeof(twiddle_entry));
    }
    Row::transform(op, row, section);
  }
}

template <class V, int row_doubles>
void Pass2<V, row_doubles>::first(const Operands& numbers) {
  constexpr int n = row_doubles / kLineDoubles;
  const Line* next_row = lines_of(numbers.dest) + pass2_block_stride / kLineBytes;
  if (fft_zero_padded && fft_op_code != FFT_OP_FFT_ONLY)
    form_zero_pad_products(numbers.source, numbers.factor);
  if constexpr (touches_own_row(n)) touch_pages<typename V::Hints>(numbers.dest, row_bytes(n));
  if constexpr (!ahead_by_stages(n)) touch_pages<typename V::Hints>(next_row, row_bytes(n));
  transform_real_row<V, n>(fft_op_code, numbers, next_row);
  transform_complex_rows<V, n>(numbers, 1);
}

template <class V, int row_doubles>
void Pass2<V, row_doubles>::blocks(const Operands& numbers) {
  transform_complex_rows<V, row_doubles / kLineDoubles>(numbers, 0);
}

}  // namespace vok::sse2
