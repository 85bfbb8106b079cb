// What the x87 and the SSE2 table builders share: which angles a table lists, and the class byte.
//
// A builder takes the address at which its table starts, and returns the address after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "fftcore/constant_tables.h"
#include "fftcore/routine_interface.h"
#include "fftcore/weights.h"

namespace vok {

/// Each returns the end of its last table.
const void* fft_build_tables_x87(const fft_table_shape& shape, double* block);
const void* fft_build_tables_sse2(const fft_table_shape& shape, double* block);

/// The angles 2 pi a / order, in the order of a table.
struct fft_angle_list {
  std::uint32_t order;
  std::vector<std::uint32_t> numerators;
};

/// One angle for each complex radix-4 unit that `size` doubles fall into.
fft_angle_list fft_level_angles(std::uint32_t size, bool minus);

/// One angle for each run of B complex values that pass 1 leaves; a row holds `runs_per_row` of them.
fft_angle_list fft_run_angles(const fft_table_shape& shape, std::uint32_t runs_per_row);

/// Appends the class byte of two words that lie in the same column of their chains. The final carry needs to
/// find the bytes of words 2 and 4, so their positions are noted in passing.
inline std::uint8_t* fft_append_class(std::uint8_t* out, const std::uint8_t* table, std::uint32_t word0,
                                      std::uint32_t word1, std::uint32_t column) {
  if (word0 == 2) fft_wrap_constants.fft_class_pos_word2 = static_cast<std::int32_t>(out - table);
  if (word0 == 4) fft_wrap_constants.fft_class_pos_word4 = static_cast<std::int32_t>(out - table);
  *out = FFT_CLASS_BIG0 * fft_word_is_big(word0) | FFT_CLASS_BIG1 * fft_word_is_big(word1) |
         FFT_CLASS_HALVED0 * fft_word_weight_is_halved(word0, column) |
         FFT_CLASS_HALVED1 * fft_word_weight_is_halved(word1, column);
  return out + 1;
}

/// Appends doubles to a table.
inline double* fft_append(double* out, std::initializer_list<double> values) {
  return std::ranges::copy(values, out).out;
}

/// The index, in the data of a one-pass number, of the double that holds word j.
std::uint32_t fft_word_position(std::uint32_t length, std::uint32_t j);

std::uint8_t* fft_build_one_pass_classes(std::uint8_t* out, std::uint32_t length);

}  // namespace vok
