// The constant tables of the SSE2 routines, in this order; || moves on to a multiple of 128 bytes:
//
//   row records* | shared pass-2 levels* | levels of row 0* (minus) || carries* || group weights* |
//   premultipliers (plus) | scratch | pass-1 levels || class bytes || weights          * two-pass only
//
// A row is B/2 lines of four slots. A slot's lanes are two chains of B/2 words, one following the other.
#include <bit>
#include <vector>

#include "fftcore/table_builders.h"
#include "fftcore/twiddles.h"

namespace vok {
namespace {

constexpr std::size_t kAlignment = 128;

enum class Lanes { duplicated, paired };

template <class T>
T* align(T* address) {
  return address + -reinterpret_cast<std::uintptr_t>(address) % kAlignment / sizeof(T);
}

double* append(double* out, fft_twiddle lane0, fft_twiddle lane1) {
  return fft_append(out, {lane0.sine, lane1.sine, lane0.cotangent, lane1.cotangent});
}

double* fft_build_twiddle_groups_sse2(double* out, std::uint32_t size, bool minus, Lanes lanes) {
  // The minus routines read the level of these sizes from the table of twice the size.
  if (minus && lanes == Lanes::duplicated && size > 32 && size <= 64) size *= 2;
  const fft_angle_list angles = fft_level_angles(size, minus);

  std::vector<std::array<fft_twiddle, 3>> entries;
  if (minus && lanes == Lanes::paired) entries.emplace_back();  // the real unit's lane
  for (const std::uint32_t angle : angles.numerators) entries.push_back(fft_sin_cot3(angle, angles.order));

  const std::size_t step = lanes == Lanes::paired ? 2 : 1;
  for (std::size_t i = 0; i + step <= entries.size(); i += step)
    for (int t = 0; t < 3; ++t) out = append(out, entries[i][t], entries[i + step - 1][t]);
  return out;
}

double* build_pass1_levels(double* out, const fft_table_shape& shape) {
  const bool two_pass = shape.pass2_log2 != 0;
  std::uint32_t size = shape.length >> shape.pass2_log2;
  // For a power of two, the later levels read a prefix of the first table with duplicated lanes.
  const std::size_t distinct = !std::has_single_bit(size) ? 5 : two_pass ? 1 : 2;
  auto& tables = fft_table_ptrs.pass1_level_tables;
  for (std::size_t level = 0; level < distinct; ++level, size /= 4) {
    std::fill(tables.begin() + level, tables.end(), out);
    const Lanes lanes = level == 0 && !two_pass ? Lanes::paired : Lanes::duplicated;
    out = fft_build_twiddle_groups_sse2(out, size, shape.minus, lanes);
  }
  return out;
}

double* fft_build_block_tables_sse2(double* out, const fft_table_shape& shape) {
  const std::uint32_t run = 1u << shape.pass2_log2;
  // So many consecutive butterflies share an entry of the first list; the second list makes up for it.
  const std::uint32_t sharing = run <= 256 ? 4 : run <= 2048 ? 8 : 16;
  const fft_angle_list roots = fft_run_angles(shape, 2);
  const fft_twiddle_circle circle(roots.order);

  for (std::size_t row = 0; row < roots.numerators.size() / 2; ++row) {
    const auto append_power = [&](std::uint64_t power, std::uint32_t turn) {
      out = append(out, circle(power * roots.numerators[2 * row] + turn),
                   circle(power * roots.numerators[2 * row + 1] + turn));
    };
    for (std::uint32_t i = 0; i < run / 4; i += sharing)
      for (std::uint32_t t = 0; t < 4; ++t) append_power(i + t * run / 4, 0);
    for (const std::uint32_t m : {0, 2, 1, 3}) {
      for (std::uint32_t i = 0; i < sharing; ++i) {
        for (std::uint32_t t = 0; t < 4; ++t)
          append_power(i, m * (t * (roots.order / 16) + i % 4 * (roots.order / run)));
      }
    }
  }
  return out;
}

double* build_pass2_tables(double* out, const fft_table_shape& shape) {
  const std::uint32_t run = 1u << shape.pass2_log2;
  fft_table_ptrs.pass2_block_tables = out;
  out = fft_build_block_tables_sse2(out, shape);
  fft_table_ptrs.pass2_shared_table = out;
  out = fft_build_twiddle_groups_sse2(out, run / 2, false, Lanes::duplicated);
  if (!shape.minus) return out;

  auto& levels = fft_table_ptrs.pass2_level_tables;
  levels[0] = out;
  out = fft_build_twiddle_groups_sse2(out, 4 * run, true, Lanes::paired);
  std::fill(levels.begin() + 1, levels.end(), out);
  return align(fft_build_twiddle_groups_sse2(out, run, true, Lanes::duplicated));
}

double* fft_build_premultipliers_sse2(double* out, const fft_table_shape& shape) {
  const bool two_pass = shape.pass2_log2 != 0;
  const std::uint32_t chains = two_pass ? 2 * shape.length >> shape.pass2_log2 : shape.length;
  const std::uint32_t radix = std::has_single_bit(chains) ? 4 : 3;
  const std::uint32_t butterflies = chains / 2 / radix;
  // A step does two butterflies in each lane: neighbours for radix 4, half the count apart for radix 3.
  const std::uint32_t step = radix == 4 ? 4 : 2;
  const std::uint32_t second = radix == 4 ? 2 : butterflies / 2;
  for (std::uint32_t i = 0; i < butterflies / 4; ++i) {
    for (const std::uint32_t butterfly : {i * step, i * step + second}) {
      for (std::uint32_t t = 0; t < radix; ++t) {
        const std::uint32_t angle = butterfly + t * butterflies;
        const fft_twiddle lane0 = fft_sin_cot(angle, 2 * chains);
        out = append(out, lane0, two_pass ? lane0 : fft_sin_cot(angle + 1, 2 * chains));
      }
    }
  }
  return out;
}

/// For each row of a two-pass number, the first word of each slot.
std::vector<std::array<std::uint32_t, 4>> slot_starts(const fft_table_shape& shape) {
  const std::uint32_t run = 1u << shape.pass2_log2;
  const std::uint32_t half = shape.length / 2;
  const std::uint32_t odd_factor = shape.length >> std::countr_zero(shape.length);
  // Rows fall into sections of 1 : 4 fifths, or 1 : 2 : 4 sevenths.
  // The words of slot 1 follow those of slot 0 in all rows of the section.
  using Shares = std::vector<std::uint32_t>;
  const Shares shares = odd_factor == 5   ? Shares{1, 4}
                        : odd_factor == 7 ? Shares{1, 2, 4}
                                          : Shares{odd_factor};

  std::vector<std::array<std::uint32_t, 4>> rows;
  for (std::uint32_t section = 0; const std::uint32_t share : shares) {
    const std::uint32_t words = half / 2 / odd_factor * share;
    for (std::uint32_t word = section; word < section + words; word += run)
      rows.push_back({word, word + words, word + half, word + words + half});
    section += 2 * words;
  }
  return rows;
}

double* build_group_weights(double* out, const fft_table_shape& shape) {
  const std::uint32_t columns = 1u << (shape.pass2_log2 - 1);
  for (const auto& row : slot_starts(shape)) {
    for (const std::uint32_t word : row) {
      const fft_weights lane0 = fft_word_weights(word), lane1 = fft_word_weights(word + columns);
      out = fft_append(out, {lane0.inverse, lane1.inverse, lane0.weight, lane1.weight});
    }
  }
  return out;
}

/// The weights of a two-pass number's columns, or of all words of a one-pass number.
double* fft_build_norm_tables_sse2(double* out, const fft_table_shape& shape) {
  if (shape.pass2_log2 != 0) {
    for (std::uint32_t column = 0; column < 1u << (shape.pass2_log2 - 1); ++column) {
      const fft_weights word = fft_word_weights(column);
      out = fft_append(out, {word.scaled_inverse, word.scaled_inverse, word.weight, word.weight});
    }
    return out;
  }
  for (std::uint32_t j = 0; j < shape.length; ++j) {
    const fft_weights word = fft_word_weights(j);
    const std::uint32_t position = fft_word_position(shape.length, j);
    double* const lane = out + position / 2 * 4 + position % 2;
    lane[0] = word.scaled_inverse;
    lane[2] = word.weight;
  }
  return out + 2 * shape.length;
}

std::uint8_t* fft_build_bigword_flags_sse2(std::uint8_t* table, const fft_table_shape& shape) {
  if (shape.pass2_log2 == 0) return fft_build_one_pass_classes(table, shape.length);
  const std::uint32_t columns = 1u << (shape.pass2_log2 - 1);
  const auto rows = slot_starts(shape);
  std::uint8_t* out = table;
  for (std::uint32_t group = 0; group < columns; group += shape.group_lines) {
    for (const auto& row : rows) {
      for (std::uint32_t column = group; column < group + shape.group_lines; ++column) {
        for (const std::uint32_t start : row)
          out = fft_append_class(out, table, start + column, start + column + columns, column);
      }
    }
  }
  return out;
}

}  // namespace

const void* fft_build_tables_sse2(const fft_table_shape& shape, double* out) {
  const bool two_pass = shape.pass2_log2 != 0;
  if (two_pass) {
    out = build_pass2_tables(out, shape);
    fft_table_ptrs.carry_array = out;
    out = align(std::fill_n(out, 2 * shape.length >> shape.pass2_log2, kDoubleRoundBias));
  }
  fft_table_ptrs.twopass_norm_group_table = out;
  if (two_pass) out = build_group_weights(out, shape);
  if (!shape.minus) {
    fft_table_ptrs.plus_premultiplier_table = out;
    out = fft_build_premultipliers_sse2(out, shape);
  }
  if (shape.scratch_bytes != 0) fft_table_ptrs.pass1_scratch = out;
  out = build_pass1_levels(out + shape.scratch_bytes / sizeof(double), shape);

  auto* const classes = reinterpret_cast<std::uint8_t*>(align(out));
  fft_table_ptrs.word_class_bytes = classes;
  out = reinterpret_cast<double*>(align(fft_build_bigword_flags_sse2(classes, shape)));
  fft_table_ptrs.weight_table = out;
  return fft_build_norm_tables_sse2(out, shape);
}

}  // namespace vok
