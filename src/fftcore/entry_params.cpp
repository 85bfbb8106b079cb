// Installs a table entry: its routines, its loop counts, the strides that follow from them, the constants.
#include "fftcore/entry_params.h"

#include <algorithm>
#include <array>
#include <bit>

#include "fftcore/layout.h"
#include "fftcore/setup_state.h"

namespace vok {
namespace {

// The group of normalisers depends on fft_rational and fft_zero_padded, which must be set by now.
// The arithmetic routines come from the start of the same table.
void load_routines(const fft_table_entry& entry) {
  const fft_norm_table& norms = *entry.norm_table;
  std::copy_n(norms.begin(), fft_arith_routines.size(), fft_arith_routines.begin());
  // A zero-padded setup fills only the first FFT_NORM_GENERIC slots; without the clearing, the
  // others would keep the routines of the setup before.
  fft_norm_routines = {};
  std::copy_n(norms.begin() + fft_norm_group(fft_rational, fft_zero_padded),
              fft_zero_padded ? std::size_t{FFT_NORM_GENERIC} : fft_norm_routines.size(),
              fft_norm_routines.begin());

  fft_slot_fft_only = entry.routine->fft_only;
  fft_slot_square = entry.routine->square;
  fft_slot_multiply = entry.routine->multiply;
  fft_slot_multiply_transformed = entry.routine->multiply_transformed;
}

void load_loop_counts(const fft_table_entry& entry) {
  pass1_group_lines = entry.lines();
  loop_count_r12 = entry.r12;
  loop_count_r13 = entry.r13;
  pass2_loop_count = entry.r14;
  loop_count_r16 = entry.loop_count_r16;
}

void load_strides(const fft_table_entry& entry) {
  const int lines = entry.lines(), rows = entry.r12;
  const int chunks = (1 << entry.pass2_log2) / 2 / kChunkLines;
  const bool scratch = entry.extra_bytes != 0;
  pass2_chunks_per_block = chunks;
  if (fft_sse2) {
    fft_prefetch_wrap_offset = entry.r13 - 1;
    pass2_block_stride = chunks * (kChunkLines * kSse2LineBytes + kSse2PadBytes) + fft_prefetch_wrap_offset;
    // Without scratch, the bytes of the group's own lines are taken off, so that lines and advance
    // together make one block stride.
    norm_group_advance = scratch ? 0 : pass2_block_stride - kSse2LineBytes * lines;
    norm_chunk_pad = scratch ? kSse2PadBytes : 0;
  } else {
    pass2_block_stride = chunks * (kChunkLines * kX87LineBytes + kX87PadBytes) + kX87PadBytes;
    norm_group_advance = scratch ? kX87LineBytes * lines : pass2_block_stride;
    norm_chunk_pad = scratch && rows >= 128 ? kX87PadBytes : 0;
  }
  // A one-pass entry leaves the three cells below as they were.
  if (!entry.two_pass()) return;

  // The class bytes lie group by group, and within a group row by row.
  const int class_bytes = (fft_sse2 ? 4 : 2) * lines;
  pass1_groups_per_chunk = kChunkLines / lines;
  // With SSE2, 4 lines and 8 rows, a group has 16 class bytes in each row; 112 more lead from
  // their end to the same row of the next group.
  twopass_add_row_step = class_bytes * (rows - 1);
  // Leads back over all groups and on by one row. With the same numbers and 8 groups in all, it is
  // 16 - 16 * 8 * 8 = -1008.
  twopass_add_wrap_step = class_bytes - class_bytes * rows * pass1_groups_per_chunk * chunks;
}

fft_pair in_both_lanes(double x) { return fft_pair{x, x}; }

/// For the records that hold nothing but values of their template parameter.
template <template <class> class Record>
Record<fft_pair> in_both_lanes(const Record<double>& record) {
  // The count comes from the size of the record, and the casts keep the order of the members, so
  // value i becomes pair i. They compile only if the sizes match exactly.
  constexpr std::size_t kCount = sizeof record / sizeof(double);
  const auto values = std::bit_cast<std::array<double, kCount>>(record);
  std::array<fft_pair, kCount> pairs;
  for (std::size_t i = 0; i < kCount; ++i) pairs[i] = in_both_lanes(values[i]);
  return std::bit_cast<Record<fft_pair>>(pairs);
}

/// A class byte's two high bits do not bear on the size of its words, so the four entries repeat.
fft_class_table class_table(const double (&by_size)[4][2]) {
  fft_class_table table;
  // Entry 6, for example, takes row 2. The lanes get separate values, since the two words of a
  // pair can differ in size.
  for (std::size_t i = 0; i < std::size(table.entries); ++i)
    table.entries[i] = fft_pair{by_size[i % 4][0], by_size[i % 4][1]};
  return table;
}

void load_constants(const fft_norm_constants& constants) {
  x87_constants = {.minus_c = constants.minus_c,
                   .sqrt_half = constants.sqrt_half,
                   .output_sum_scale = constants.output_sum_scale,
                   .x87_round_bias = constants.x87_round_bias,
                   .big_round_bias = constants.big_round_bias,
                   .radix = constants.radix};
  // The pairs are assigned one by one, while the other two records are replaced whole: this one
  // also holds the mulconst members, which belong to fft_load_mul_by_const and must not be
  // overwritten here.
  xmm_constant_pairs.minus_c = in_both_lanes(constants.minus_c);
  xmm_constant_pairs.sqrt_half = in_both_lanes(constants.sqrt_half);
  xmm_constant_pairs.unscale = in_both_lanes(constants.unscale);
  xmm_constant_pairs.xmm_round_bias = in_both_lanes(constants.xmm_round_bias);
  xmm_constant_pairs.xmm_split_bias = in_both_lanes(constants.xmm_split_bias);
  xmm_constant_pairs.k = in_both_lanes(constants.k);
  xmm_constant_pairs.radix = in_both_lanes(constants.radix);
  norm_class_constants = {.rounding = class_table(constants.rounding),
                          .negated_rounding = class_table(constants.negated_rounding),
                          .inverse_base = class_table(constants.inverse_base)};
}

}  // namespace

// Besides fft_current_entry, the cells fft_sse2, fft_rational and fft_zero_padded must be set
// before the call, as they decide which routines and strides are installed.
void fft_load_entry_params(const fft_norm_constants& constants) {
  load_routines(*fft_current_entry);
  load_loop_counts(*fft_current_entry);
  load_strides(*fft_current_entry);
  load_constants(constants);
}

// Writes only the cells of the multiplier, so a new one can be loaded without installing the entry
// again.
void fft_load_mul_by_const(const fft_mul_by_const_record& record) {
  fft_mulconst_values = in_both_lanes(record.a);
  xmm_constant_pairs.mulconst_minus_c = in_both_lanes(record.minus_c);
  xmm_constant_pairs.mulconst_k = in_both_lanes(record.k);
}

}  // namespace vok
