// The constant tables of the x87 routines, back to back in this order:
//
//   carries* | scratch | group weights* | pass-1 levels | row records* | shared pass-2 levels* |
//   levels of row 0* (minus) | premultipliers (plus) | weights | class bytes           * two-pass only
//
// A row is B pairs. Its lanes are two chains of B words, len/2 apart.
#include <bit>

#include "fftcore/table_builders.h"
#include "fftcore/twiddles.h"

namespace vok {
namespace {

double* append(double* out, fft_twiddle twiddle) {
  return fft_append(out, {twiddle.sine, twiddle.cotangent});
}

// A size of 8 or less gives no angles, so nothing is written and `out` comes back unchanged. For
// size 32 and plus, the roots have order 16 and the positions 0, 4, 8 and 12 give four entries of
// six doubles.
double* fft_build_twiddle_groups_x87(double* out, std::uint32_t size, bool minus) {
  const fft_angle_list angles = fft_level_angles(size, minus);
  for (const std::uint32_t angle : angles.numerators)
    for (const fft_twiddle twiddle : fft_sin_cot3(angle, angles.order)) out = append(out, twiddle);
  return out;
}

// A power of two needs one table, because the angles are in digit-reversed order and each shorter
// level reads a prefix. Any other size gets a table for each level.
double* build_pass1_levels(double* out, std::uint32_t chains, bool minus) {
  if (std::has_single_bit(chains)) {
    fft_table_ptrs.pass1_level_tables.fill(out);
    return fft_build_twiddle_groups_x87(out, chains, minus);
  }
  // With 80 chains the sizes run 80, 20, 5, and so on. From 5 down a level adds nothing, and its
  // pointer is just the address where the next data start.
  for (std::uint32_t size = chains; const double*& table : fft_table_ptrs.pass1_level_tables) {
    table = out;
    out = fft_build_twiddle_groups_x87(out, size, minus);
    size /= 4;
  }
  return out;
}

double* fft_build_block_tables_x87(double* out, const fft_table_shape& shape, std::uint32_t columns) {
  const fft_angle_list rows = fft_run_angles(shape, 1);
  const fft_twiddle_circle circle(rows.order);
  // The root is 64 bits wide so that its product with a power below `columns` cannot overflow.
  for (const std::uint64_t root : rows.numerators) {
    // The two lists split the power: with 64 columns, i = 0, 4, 8, 12 here and r = 0..3 below add
    // up to every index from 0 to 15.
    for (std::uint32_t i = 0; i < columns / 4; i += 4)
      for (std::uint32_t t = 0; t < 4; ++t) out = append(out, circle((i + t * columns / 4) * root));
    for (std::uint32_t r = 0; r < 4; ++r)
      for (std::uint32_t t = 0; t < 4; ++t) out = append(out, circle(r * root + t * rows.order / 16));
  }
  return out;
}

double* build_pass2_tables(double* out, const fft_table_shape& shape, std::uint32_t columns) {
  fft_table_ptrs.pass2_block_tables = out;
  out = fft_build_block_tables_x87(out, shape, columns);
  fft_table_ptrs.pass2_shared_table = out;
  // The size counts doubles, and a row of B pairs has 2B of them.
  out = fft_build_twiddle_groups_x87(out, 2 * columns, false);
  // A plus shape leaves `pass2_level_tables` as `fft_build_constant_tables` cleared it.
  if (!shape.minus) return out;
  fft_table_ptrs.pass2_level_tables.fill(out);
  return fft_build_twiddle_groups_x87(out, 2 * columns, true);
}

// Each of the chains / 2 complex points gets the angle of its index over 2 * chains. With 64
// chains there are 8 butterflies, and the first takes the angles 0, 8, 16 and 24 of 128.
double* fft_build_premultipliers_x87(double* out, std::uint32_t chains) {
  const std::uint32_t radix = std::has_single_bit(chains) ? 4 : 3;
  const std::uint32_t butterflies = chains / 2 / radix;
  for (std::uint32_t i = 0; i < butterflies; ++i)
    for (std::uint32_t t = 0; t < radix; ++t) out = append(out, fft_sin_cot(i + t * butterflies, 2 * chains));
  return out;
}

// The inverse is unscaled here, because the column's entry in `weight_table` already brings the
// scale into the product.
double* build_group_weights(double* out, std::uint32_t length, std::uint32_t columns) {
  for (std::uint32_t row_start = 0; row_start < length / 2; row_start += columns) {
    for (const std::uint32_t word : {row_start, row_start + length / 2})
      out = fft_append(out, {fft_word_inverse_weight(word), fft_word_weight(word)});
  }
  return out;
}

/// The weights of a two-pass number's columns, or of all words of a one-pass number.
double* fft_build_norm_tables_x87(double* out, std::uint32_t length, std::uint32_t columns) {
  const std::uint32_t count = columns > 1 ? columns : length;
  for (std::uint32_t j = 0; j < count; ++j) {
    const fft_weights word = fft_word_weights(j);
    // One-pass words land in memory order rather than in order of j, so the end is computed from
    // the count and not taken from the last append.
    fft_append(out + 2 * (columns > 1 ? j : fft_word_position(length, j)),
               {word.scaled_inverse, word.weight});
  }
  return out + 2 * count;
}

// All rows of one column group come before the next group. The inner loop takes whole groups, so
// `columns` must be a multiple of 2 * `group_lines`.
std::uint8_t* fft_build_bigword_flags_x87(std::uint8_t* table, const fft_table_shape& shape,
                                          std::uint32_t columns) {
  if (columns == 1) return fft_build_one_pass_classes(table, shape.length);
  const std::uint32_t half = shape.length / 2;
  const std::uint32_t group_columns = 2 * shape.group_lines;
  std::uint8_t* out = table;
  for (std::uint32_t group = 0; group < columns; group += group_columns) {
    for (std::uint32_t row_start = 0; row_start < half; row_start += columns) {
      for (std::uint32_t column = group; column < group + group_columns; ++column)
        out = fft_append_class(out, table, row_start + column, row_start + column + half, column);
    }
  }
  return out;
}

}  // namespace

// The class bytes come last because their count need not keep a following table of doubles
// aligned.
const void* fft_build_tables_x87(const fft_table_shape& shape, double* out) {
  // To pass 1, a one-pass number is a single column.
  const std::uint32_t columns = 1u << shape.pass2_log2;
  const std::uint32_t chains = shape.length / columns;
  const bool two_pass = columns > 1;

  if (two_pass) {
    fft_table_ptrs.carry_array = out;
    out = std::fill_n(out, chains, 0.0);
  }
  // With no scratch bytes this is the address of the next table.
  fft_table_ptrs.pass1_scratch = out;
  out += shape.scratch_bytes / sizeof(double);
  fft_table_ptrs.twopass_norm_group_table = out;
  if (two_pass) out = build_group_weights(out, shape.length, columns);
  out = build_pass1_levels(out, chains, shape.minus);
  if (two_pass) out = build_pass2_tables(out, shape, columns);
  if (!shape.minus) {
    fft_table_ptrs.plus_premultiplier_table = out;
    out = fft_build_premultipliers_x87(out, chains);
  }
  fft_table_ptrs.weight_table = out;
  auto* const classes =
      reinterpret_cast<std::uint8_t*>(fft_build_norm_tables_x87(out, shape.length, columns));
  fft_table_ptrs.word_class_bytes = classes;
  return fft_build_bigword_flags_x87(classes, shape, columns);
}

}  // namespace vok
