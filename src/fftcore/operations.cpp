// The operations on FFT numbers: each fills the operand cells, calls a routine and keeps the headers true.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <utility>

#include "fftcore/entry_params.h"
#include "fftcore/fft.h"
#include "fftcore/layout.h"
#include "fftcore/norm_constants.h"
#include "fftcore/pool.h"
#include "fftcore/setup_state.h"
#include "fftcore/weights.h"

namespace vok {
namespace {

std::int32_t adds(const double* x) { return fft_header(x).unnorm_adds; }

/// Runs a slot on two factors and checks the result: the sum of a cyclic product's words must be the
/// product of the sums of its factors' words.
void run_product(fft_procedure slot, const double* a, const double* b, fft_number dest, int transforms) {
  const double summands = static_cast<double>(adds(a)) * adds(b);
  // The reduction step works on words, so the next transform cannot begin early.
  if (fft_generic) fft_post_fft_flag = 0;
  fft_dest = dest;
  slot();

  fft_number_header& header = fft_header(dest);
  if (!std::isfinite(header.sum_outputs)) fft_error_flags |= FFT_ERR_ILLEGAL_SUM;
  // The tolerance is for normalised factors.
  if (summands != 1) {
    header.sum_outputs *= 1 / summands;
    header.sum_inputs *= 1 / summands;
  }
  if (std::fabs(header.sum_inputs - header.sum_outputs) > fft_sum_tolerance)
    fft_error_flags |= FFT_ERR_SUM_MISMATCH;
  header.unnorm_adds = 1;
  fft_count += transforms;
}

/// Runs the add or subtract routine at a position of `fft_arith_routines`.
void run_sum(int routine, fft_number operand1, fft_number operand2, fft_number dest) {
  const bool normalises = routine == FFT_ARITH_ADD_NORM || routine == FFT_ARITH_SUB_NORM;
  fft_header(dest).unnorm_adds = normalises ? 1 : adds(operand1) + adds(operand2);
  fft_header(dest).fft_state_word = FFT_STATE_WORDS;
  fft_operand1 = operand1;
  fft_operand2 = operand2;
  fft_dest = dest;
  fft_arith_routines[routine]();
}

bool must_normalise(const double* s1, const double* s2) { return adds(s1) + adds(s2) > fft_add_limit; }

/// Gives a cell another value for the length of a block.
class Override {
 public:
  Override(double& cell, double value) : cell_(cell), saved_(std::exchange(cell, value)) {}
  Override(const Override&) = delete;
  Override& operator=(const Override&) = delete;
  ~Override() { cell_ = saved_; }

 private:
  double& cell_;
  double saved_;
};

/// A product on the way to a result, of which one factor need not be random: the reciprocal of 3 * 2^n + 3
/// has the digits 0x55555 throughout. Such digits add up to sqrt(len) times as much as random ones, and the
/// rounding errors of the sum check grow with them.
void multiply_inner(fft_number src, fft_number dest, std::int32_t normaliser) {
  const Override no_addin(fft_addin_value, 0);
  const Override wider_tolerance(fft_sum_tolerance, fft_sum_tolerance * std::sqrt(fft_length));
  fft_normalise_routine = fft_norm_routines[normaliser];
  fft_multiply(src, dest);
}

void square_directly(fft_number x) {
  fft_normalise_routine = fft_norm_routines[fft_norm_variant];
  run_product(fft_slot_square, x, x, x, 2);
  if (fft_generic) fft_generic_reduce_step(x);
}

/// Modulo a high power of two, a test passes through 3^(2^j - 1), whose low j bits are those of 1/3.
bool powers_turn_periodic() { return fft_generic && fft_generic_modulus->low64() == 0; }

std::mt19937 careful_generator;

fft_number draw_residue(fft_number r) {
  const auto limbs =
      fft_generic ? fft_generic_modulus->length() : static_cast<std::int32_t>(fft_log2_kn / kLimbBits) + 1;
  bigint_temp_scope temps;
  bigint& value = temps.push(limbs);
  value.sign_length = limbs;
  std::generate_n(value.limbs, limbs, std::ref(careful_generator));
  value.trim();
  fft_from_bigint(value, r);
  return r;
}

/// Drawn once for each setup. Generic reduction holds three more numbers already, and its squarings cost far
/// more than a draw, so there it is drawn into `spare` each time.
fft_number random_residue(fft_number spare) {
  if (fft_generic) return draw_residue(spare);
  if (!fft_careful_random) fft_careful_random = draw_residue(fft_require_number());
  return fft_careful_random;
}

}  // namespace

void fft_forward(fft_number src, fft_number dest) {
  fft_header(dest).unnorm_adds = adds(src);
  fft_operand1 = src;
  fft_dest = dest;
  fft_slot_fft_only();
  fft_count += 1;
}

void fft_square(fft_number x) { powers_turn_periodic() ? fft_square_carefully(x) : square_directly(x); }

void fft_multiply(fft_number src, fft_number dest) {
  fft_operand1 = src;
  run_product(fft_slot_multiply, src, dest, dest, 2);
}

void fft_multiply_transformed(fft_number src1, fft_number src2, fft_number dest) {
  fft_normalise_routine = fft_norm_routines[fft_norm_variant];
  fft_operand1 = src1;
  fft_operand2 = src2;
  run_product(fft_slot_multiply_transformed, src1, src2, dest, 1);
  if (fft_generic) fft_generic_reduce_step(dest);
}

// generic_reduction.h draws what happens here.
void fft_generic_reduce_step(fft_number x) {
  const fft_scratch_number t;
  const std::int32_t check = fft_norm_variant & FFT_NORM_ERRCHK;
  fft_copy(x, t, fft_generic_zero_words);
  multiply_inner(fft_generic_recip_fft, t, FFT_NORM_GENERIC + check);
  multiply_inner(fft_generic_modulus_fft, t, check);
  fft_sub(x, t, x);
}

// x^2 = (x + r)^2 - r^2 - 2xr. With a random r, each product has a factor whose digits are random, which is
// what the capacities of the transforms assume.
void fft_square_carefully(fft_number x) {
  const fft_scratch_number p, q;
  const fft_number r = random_residue(q);
  fft_post_fft_flag = 0;

  // Always normalised: a plain sum would keep any pattern in the digits of x.
  run_sum(FFT_ARITH_ADD_NORM, x, r, p);
  fft_forward(r, q);
  multiply_inner(q, x, fft_norm_variant);
  if (fft_generic) fft_generic_reduce_step(x);
  {
    const Override no_addin(fft_addin_value, 0);
    fft_multiply_transformed(q, q, q);
  }
  square_directly(p);
  run_sum(FFT_ARITH_SUB, q, p, p);
  run_sum(FFT_ARITH_ADD, x, x, x);
  fft_sub(p, x, x);
}

void fft_seed_careful_squaring(std::uint32_t seed) { careful_generator.seed(seed); }

void fft_add(fft_number s1, fft_number s2, fft_number d) {
  run_sum(must_normalise(s1, s2) ? FFT_ARITH_ADD_NORM : FFT_ARITH_ADD, s1, s2, d);
}

void fft_sub(fft_number s1, fft_number s2, fft_number d) {
  run_sum(must_normalise(s1, s2) ? FFT_ARITH_SUB_NORM : FFT_ARITH_SUB, s2, s1, d);
}

void fft_copy(fft_number src, fft_number dest, std::uint32_t count) {
  fft_number_header& header = fft_header(dest);
  if (count == 0) {
    const std::int32_t alloc_flag = header.alloc_flag;
    header = fft_header(src);
    header.alloc_flag = alloc_flag;
    std::memmove(dest, src, header.data_bytes);
    return;
  }
  if (fft_sse2 && count != fft_copy_offsets_count) {
    fft_copy_offsets = fft_build_copy_offsets(count);
    fft_copy_offsets_count = count;
  }
  fft_word_count = static_cast<std::int32_t>(count);
  fft_operand1 = src;
  fft_dest = dest;
  fft_arith_routines[FFT_ARITH_COPY_ZERO_LOW]();
  header.unnorm_adds = adds(src);
  header.fft_state_word = FFT_STATE_WORDS;
}

void fft_set_mul_by_const(std::int32_t a) {
  const double multiplier = a;
  fft_load_mul_by_const({.a = multiplier,
                         .minus_c = -multiplier * fft_c,
                         .k = fft_split_at_word_base(multiplier * fft_k, fft_bits_per_word_int)});
}

void fft_set_addin(std::uint32_t i, std::int32_t value) {
  const fft_group_position position = fft_position_in_group(i);
  fft_addin_block = position.block;
  fft_addin_offset = position.offset;
  // In the scale of an inverse transform's outputs.
  fft_addin_value = fft_word_weight(i) * value * fft_length * 0.5 / fft_k;
}

}  // namespace vok
