#include "fftcore/constant_tables.h"

#include <bit>

#include "fftcore/layout.h"
#include "fftcore/routine_interface.h"
#include "fftcore/table_builders.h"

namespace vok {
namespace {

std::uint32_t reverse_bits(std::uint32_t value, int count) {
  std::uint32_t reversed = 0;
  for (; count > 0; --count, value >>= 1) reversed = 2 * reversed + (value & 1);
  return reversed;
}

/// A real transform keeps one root of each conjugate pair. A position is an output of the odd-radix step
/// and a path through the halvings after it. Outputs past the middle are conjugates; under output 0, which
/// is real, so is every path that turns off twice in a row.
bool is_conjugate(std::uint32_t position, std::uint32_t size) {
  const int halvings = std::countr_zero(size);
  const std::uint32_t output = position >> halvings;
  if (output > 0) return output > (size >> halvings) / 2;
  return position >> (std::bit_width(position) - 2) == 0b11;
}

/// The root at a position of a transform of `size` points, as a multiple of 2 pi / size.
std::uint32_t position_index(std::uint32_t position, std::uint32_t size) {
  const int halvings = std::countr_zero(size);
  return reverse_bits(position, halvings) * (size >> halvings) + (position >> halvings);
}

/// The roots at every `step`th position. A minus transform has `doubles` real points, and starts after the
/// positions of its real unit; a plus transform has half as many complex points.
fft_angle_list list_roots(std::uint32_t doubles, bool minus, std::uint32_t real_unit, std::uint32_t step) {
  fft_angle_list roots{minus ? doubles : doubles / 2, {}};
  for (std::uint32_t position = minus ? real_unit : 0; position < roots.order; position += step) {
    if (!minus || !is_conjugate(position, roots.order))
      roots.numerators.push_back(position_index(position, roots.order));
  }
  return roots;
}

}  // namespace

fft_angle_list fft_level_angles(std::uint32_t size, bool minus) {
  if (size <= 8) return {};
  // A radix-2 level reads the middle twiddles of the table of twice its size.
  if (size <= 16) size *= 2;
  return list_roots(size, minus, size & 4 ? 4 : 8, 4);
}

fft_angle_list fft_run_angles(const fft_table_shape& shape, std::uint32_t runs_per_row) {
  const std::uint32_t run = 1u << shape.pass2_log2;
  fft_angle_list roots = list_roots(shape.length, shape.minus, 2 * runs_per_row * run, run);
  if (!shape.minus) {
    // Pass 1 premultiplies row by row only; what varies along a row is a quarter step more in its root.
    roots.order *= 4;
    for (std::uint32_t& numerator : roots.numerators) numerator = 4 * numerator + 1;
  }
  return roots;
}

std::uint32_t fft_word_position(std::uint32_t length, std::uint32_t j) {
  return fft_word_offset(length, j) / sizeof(double);
}

std::uint8_t* fft_build_one_pass_classes(std::uint8_t* out, std::uint32_t length) {
  for (std::uint32_t j = 0; j < length; ++j) {
    const std::uint32_t position = fft_word_position(length, j);
    if (fft_word_is_big(j)) out[position / 2] |= position % 2 ? FFT_CLASS_BIG1 : FFT_CLASS_BIG0;
  }
  return out + length / 2;
}

std::size_t fft_build_constant_tables(const fft_table_shape& shape, void* block) {
  fft_table_ptrs = {};
  const auto build = shape.sse2 ? fft_build_tables_sse2 : fft_build_tables_x87;
  const void* end = build(shape, static_cast<double*>(block));
  return static_cast<const std::byte*>(end) - static_cast<const std::byte*>(block);
}

}  // namespace vok
