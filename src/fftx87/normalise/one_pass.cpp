// Normalises a one-pass number: one sweep over the pairs, then a tail that settles the two last carries.
//
//   lane 0:  word 0      ->  ...  ->  word len/2 - 1   -> into word len/2
//   lane 1:  word len/2  ->  ...  ->  word len - 1     -> times -c into word 0
#include "fftx87/normalise/arithmetic.h"
#include "fftx87/normalise/norm_tables.h"
#include "fftx87/normalise/pair_steps.h"
#include "fftx87/normalise/zero_padded_top.h"

namespace vok::x87 {
namespace {

// The arithmetic routines and the sweep both walk the pairs through this, so they meet the same
// scales in the same order. Pair j holds words j and len/2 + j, whose weights lie side by side.
struct OnePassLayout {
  static void for_each_pair(auto visit) {
    OnePassScales scales = first_scales();
    const std::uint8_t* classes = fft_table_ptrs.word_class_bytes;
    for (std::ptrdiff_t at = 0, pairs = fft_length / 2; at < pairs; ++at, scales.lanes += 2) {
      scales.classes = classes[at];
      visit(at, scales);
    }
  }

  static OnePassScales first_scales() { return one_pass_scales(0); }

  /// k spans at most three words.
  static void keep_top_remainder(double* base, const std::int32_t* offsets, Real& carry) {
    // Without a split the whole carry stays in `carry`, for the caller to multiply by -c.
    if (!fft_wrap_constants.fft_k_split_active) return;
    const double* top = fft_wrap_constants.fft_wrap_top;
    // The remainder is peeled from the top word down: its integer part goes there, and `top[1]`
    // turns the fraction left over into units of the next word. The quotient is rounded to
    // nearest, so r may be negative: for k = 5 and a total of 13, q = 3 and r = -2.
    const Real remainder = split_top_carry(carry), first = rounded(remainder);
    const Real rest = (remainder - first) * top[1], second = rounded(rest);
    add_to_word(fft_word_at(base, offsets[0]), first * top[0]);
    add_to_word(fft_word_at(base, offsets[1]), second * top[2]);
    add_to_word(fft_word_at(base, offsets[2]), (rest - second) * top[3]);
  }
};

/// A carry into the start of a lane dies away within four words.
void settle(Pair* pairs, int lane, Real carry) {
  constexpr int kLast = 3;
  // The carry must arrive biased, since the bias is what rounds each word as it is added. The last
  // word takes what is left without being normalised, so no carry leaves it.
  for (int j = 0; j < kLast; ++j) carry_through(pairs[j], lane, one_pass_scales(j), carry);
  add_digit(pairs[kLast], lane, one_pass_scales(kLast), unbiased(carry));
}

// The generic sweep has cleared lane 1, so nothing is carried into it, and the carry out of lane 0
// is dropped.
void norm_n0_generic_tail(Pair* pairs, Real top) { settle(pairs, 0, biased(top * x87_constants.minus_c)); }

void norm_n0_common_tail(Pair* pairs, Real middle, Real top) {
  // This must come first: it takes out of `top` the part that stays in the high words, and leaves
  // the quotient that wraps around as -c q.
  OnePassLayout::keep_top_remainder(&pairs->re, fft_wrap_constants.fft_high_word_offsets, top);
  settle(pairs, 0, biased(top * x87_constants.minus_c));
  settle(pairs, 1, biased(middle));
}

void norm_n0_zpad_tail(Pair* pairs, Real carry, Real l_carry) {
  finish_zero_padded_top(pairs, one_pass_scales, carry, l_carry, false);
}

void norm_n0_zpad_mulconst_tail(Pair* pairs, Real carry, Real l_carry) {
  finish_zero_padded_top(pairs, one_pass_scales, carry, l_carry, true);
}

template <Variant kVariant>
[[gnu::noinline, gnu::flatten]] Running sweep(Pair* pairs, Real sum) {
  // Zero-padded, `high` is the carry of L, which `fold_pair` keeps unbiased, so it starts at a
  // plain 0. The error starts from the stored maximum and so can only grow here.
  Running running{
      .low = biased(0), .high = has(kVariant, kZpad) ? 0 : biased(0), .sum = sum, .error = fft_max_roundoff};
  const RationalScales rational{entries_of<Weight>(fft_table_ptrs.weight_table)};
  OnePassLayout::for_each_pair([&](std::ptrdiff_t at, const OnePassScales& scales) {
    if constexpr (has(kVariant, kRational))
      normalise_pair<kVariant>(pairs[at], rational, running);
    else
      normalise_pair<kVariant>(pairs[at], scales, running);
  });
  if constexpr (has(kVariant, kErrchk)) fft_max_roundoff = static_cast<double>(running.error);
  fft_header(&pairs->re).sum_outputs = static_cast<double>(running.sum * x87_constants.output_sum_scale);
  // The sum and the error are stored by now, so just the two carries go back to the tail.
  return {running.low, running.high, 0, 0};
}

template <Variant kVariant>
void normalise() {
  Pair* pairs = as_pairs(fft_dest);
  if constexpr (!has(kVariant, kGeneric | kZpad)) {
    // The add-in enters the data before the sweep reads it. An add-in of 5 starts the sum at -5,
    // which cancels the 5 that is read with its word.
    const Running end = sweep<kVariant>(pairs, -add_addin(pairs));
    norm_n0_common_tail(pairs, unbiased(end.low), unbiased(end.high));
  } else if constexpr (has(kVariant, kGeneric)) {
    norm_n0_generic_tail(pairs, unbiased(sweep<kVariant>(pairs, 0).high));
  } else {
    // `end.low` loses its bias here, but `end.high` has none to lose.
    const Running end = sweep<kVariant>(pairs, unwrap_products(pairs, kWrappedProducts));
    (has(kVariant, kMulconst) ? norm_n0_zpad_mulconst_tail : norm_n0_zpad_tail)(pairs, unbiased(end.low),
                                                                                end.high);
  }
}

constexpr fft_norm_table kTable = norm_table_of(
    arithmetic_of<OnePassLayout>(), []<Variant kVariant>() -> fft_procedure { return normalise<kVariant>; });

}  // namespace
}  // namespace vok::x87

constinit const vok::fft_norm_table vok::norm_table_x87_onepass = x87::kTable;
