// The contract between the FFT core and the FFT routines.
//
// A routine takes no arguments. The core fills the cells below and calls through an installed pointer; the
// routine reads the cells once on entry, and answers in the destination, its header and `fft_max_roundoff`.
// Routines never call back into the core. Only the arithmetic's thread reads or writes any of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "fftcore/fft_number.h"
#include "fftcore/routine_constants.h"

namespace vok {

// What the routines offer

/// A minus transform is cyclic and serves c < 0 and zero padding; a plus transform is negacyclic.
enum class fft_sign : std::uint8_t { minus, plus };

using fft_procedure = void (*)();

/// One transform's four slots. The three products end in `fft_normalise_routine`.
struct fft_routine {
  fft_procedure fft_only;              ///< dest = the forward transform of operand1
  fft_procedure square;                ///< dest = dest^2
  fft_procedure multiply;              ///< dest = dest * operand1, which is transformed
  fft_procedure multiply_transformed;  ///< dest = operand1 * operand2, both transformed
};

/// A family's arithmetic and normalisation routines, at the positions below.
using fft_norm_table = std::array<fft_procedure, 34>;

enum : int {
  FFT_ARITH_ADD_NORM,
  FFT_ARITH_ADD,  ///< dest = operand1 + operand2
  FFT_ARITH_SUB_NORM,
  FFT_ARITH_SUB,  ///< dest = operand2 - operand1
  FFT_ARITH_ADDSUB_NORM,
  FFT_ARITH_ADDSUB,  ///< dest = operand1 + operand2 and dest2 = operand1 - operand2
  FFT_ARITH_COPY_ZERO_LOW,
  FFT_ARITH_COUNT = 10,  ///< the last three repeat the plain add, subtract and add-and-subtract
};

/// Where a setup's group of normalisers begins. It is indexed by `fft_norm_variant`.
constexpr int fft_norm_group(bool rational, bool zero_padded) {
  return FFT_ARITH_COUNT + (rational ? 0 : 12) + (zero_padded ? 8 : 0);
}

/// The bits of `fft_norm_variant`, and the place in a group of the two generic-reduction normalisers.
enum : std::int32_t { FFT_NORM_ERRCHK = 1, FFT_NORM_MULCONST = 2, FFT_NORM_GENERIC = 4 };

// The installed routines

inline fft_procedure fft_slot_fft_only;
inline fft_procedure fft_slot_square;
inline fft_procedure fft_slot_multiply;
inline fft_procedure fft_slot_multiply_transformed;
inline std::array<fft_procedure, FFT_ARITH_COUNT> fft_arith_routines;
inline std::array<fft_procedure, 8> fft_norm_routines;  ///< a zero-padded group has only the first four

// One operation

inline fft_number fft_operand1;
inline fft_number fft_operand2;
inline fft_number fft_dest;
inline fft_number fft_dest2;

/// The continuation of a product: called once by a one-pass routine, once a column group by a two-pass one.
inline fft_procedure fft_normalise_routine;
inline std::int32_t fft_norm_variant;
/// 1: a two-pass product starts the next forward pass 1 of each column group while the group is still in the
/// cache.
inline std::int32_t fft_post_fft_flag;

inline double fft_addin_value;         ///< added to one word before rounding; weighted and scaled already
inline std::int32_t fft_addin_block;   ///< two-pass: the group counter of the column group with that word
inline std::int32_t fft_addin_offset;  ///< its byte offset in the data, or in that column group

/// The counter of a column group: chunks count down in bits 16 and up, a chunk's groups in bits 8 to 15.
constexpr std::int32_t fft_group_counter(int group, int chunks, int groups_per_chunk) {
  return (chunks - group / groups_per_chunk) << 16 | (groups_per_chunk - group % groups_per_chunk) << 8;
}
inline constexpr std::int32_t FFT_LAST_GROUP = fft_group_counter(0, 1, 1);

inline std::int32_t fft_word_count;  ///< x87 copy: how many low words to clear
/// SSE2 copy: position p of a 64-byte line is cleared while the line's byte offset is below element p.
inline std::array<std::int32_t, 8> fft_copy_offsets;

// Results

enum : std::int32_t { FFT_ERR_ILLEGAL_SUM = 1, FFT_ERR_SUM_MISMATCH = 2 };

inline std::int32_t fft_error_flags;  ///< set by the core, cleared only by a setup
inline double fft_max_roundoff;       ///< raised by the normalisers that check, cleared only by a setup
inline double fft_sum_tolerance;
inline double fft_count;  ///< transforms since the setup

// The setup

inline std::int32_t fft_length;  ///< in doubles; 0 while there is no setup
inline bool fft_zero_padded;
inline bool fft_rational;           ///< all weights are 1
inline std::int32_t fft_add_limit;  ///< the largest `unnorm_adds` that an add may leave

/// How the carry out of the top word wraps around. bits(i) is the size of word i, and E = ceil(log2 k + n).
struct fft_wrap_record {
  bool fft_wrap_active;     ///< not zero-padded, and k or |c| above 1
  bool fft_k_split_active;  ///< not zero-padded, and k above 1
  double fft_inv_k;
  double fft_k_high, fft_k_low;  ///< k cut at bit (E - n) / 2
  double fft_k_pow;              ///< 2^(E - n)
  double fft_top_word_ratio;     ///< 2^bits(len - 1) / 2^(E - n)
  double fft_wrap_top[4];        ///< weights and bases of the top two (two-pass) or three (one-pass) words
  /// Byte offsets of the top three words, or of the three below len/2 when zero-padded; highest first.
  std::int32_t fft_high_word_offsets[3];
  std::int32_t fft_high_word_scratch_offsets[3];  ///< the same, as `fft_addin_offset` would give them

  int fft_zero_pad_mode;   ///< over how many words k spans: 1, 2 or 3
  double fft_zpad_pow[6];  ///< 2^bits(i)
  double fft_zpad_high[6], fft_zpad_mid[5], fft_zpad_low[6], fft_zpad_inv[6];  ///< k cut to fit the low words

  std::int32_t fft_class_pos_word2, fft_class_pos_word4;  ///< positions in `word_class_bytes`
};
inline fft_wrap_record fft_wrap_constants;

/// The constant tables, all in one block. Those that a setup does not need are null.
struct fft_table_addresses {
  const double* pass2_block_tables;
  const double* pass2_shared_table;
  std::array<const double*, 5> pass1_level_tables;
  std::array<const double*, 7> pass2_level_tables;  ///< the first serves the point-wise step
  const double* twopass_norm_group_table;
  const double* weight_table;
  const std::uint8_t* word_class_bytes;
  double* carry_array;
  double* pass1_scratch;
  const double* plus_premultiplier_table;
};
inline fft_table_addresses fft_table_ptrs;

// Constants, as `fft_norm_constants` describes them

struct x87_constant_record {
  double minus_c, sqrt_half, output_sum_scale;
  float x87_round_bias, big_round_bias;
  fft_radix_constants<double> radix;
};
inline x87_constant_record x87_constants;

/// Each value in both lanes. The x87 normalisers read lane 0 of those that `x87_constants` lacks.
struct xmm_constant_record {
  fft_pair minus_c, sqrt_half, unscale;
  fft_pair xmm_round_bias, xmm_split_bias;
  fft_split_multiplier<fft_pair> k;
  fft_pair mulconst_minus_c;                  ///< -c times the small multiplier
  fft_split_multiplier<fft_pair> mulconst_k;  ///< k times the small multiplier
  fft_radix_constants<fft_pair> radix;
};
inline xmm_constant_record xmm_constant_pairs;

inline fft_pair fft_mulconst_values;  ///< the small multiplier

struct norm_class_record {
  fft_class_table rounding, negated_rounding, inverse_base;
};
inline norm_class_record norm_class_constants;

inline constexpr fft_class_table class_reweight_factors = fft_make_class_table(FFT_CLASS_HALVED0, 1, 0.5);
inline constexpr fft_class_table class_unweight_factors = fft_make_class_table(FFT_CLASS_HALVED0, 1, 2);

// The table entry's geometry. Strides and pads are in bytes, and may be negative.

inline std::int32_t pass1_group_lines;  ///< lines of a row in one column group; 0 for a one-pass entry
inline std::int32_t loop_count_r12;     ///< two-pass: the number of rows
inline std::int32_t loop_count_r13;     ///< SSE2 two-pass: the padding at the end of a row, plus 1
inline std::int32_t pass2_loop_count;   ///< two-pass: the rows, without the real row 0 of a minus transform
inline std::uint32_t loop_count_r16;    ///< SSE2 two-pass: the rows of each section, packed

inline std::int32_t pass2_chunks_per_block;  ///< padded chunks of 128 lines in a row
inline std::int32_t pass2_block_stride;      ///< from row to row
inline std::int32_t pass1_groups_per_chunk;
inline std::int32_t fft_prefetch_wrap_offset;  ///< SSE2: the padding at the end of a row
inline std::int32_t norm_group_advance;        ///< the step between a column group's rows
inline std::int32_t norm_chunk_pad;            ///< padding between batches of rows in the scratch area
inline std::int32_t twopass_add_row_step, twopass_add_wrap_step;  ///< walk the class bytes row by row

// What the routines of one operation hand to each other

enum fft_operation : std::int32_t {
  FFT_OP_FFT_ONLY = 1,
  FFT_OP_SQUARE,
  FFT_OP_MULTIPLY,
  FFT_OP_MULTIPLY_TRANSFORMED,
};
inline fft_operation fft_op_code;

/// Zero-padded: the seven coefficients that the cyclic product wraps around, and a zero after them.
inline std::array<double, 8> zero_pad_products;
inline const double* zero_pad_products_ptr;

inline fft_pair sum_out_lanes;                  ///< the running sum of the outputs; x87 uses lane 0
inline fft_pair max_err_lanes;                  ///< the running round-off error
inline const std::uint8_t* fft_norm_class_ptr;  ///< runs through `word_class_bytes`
inline const double* fft_norm_weight_ptr;       ///< runs through `weight_table`

}  // namespace vok
