// The frame of the one-pass normalisers: one sweep over the whole product, in place.
//
// The inverse transform leaves two consecutive words in each slot, where a number at rest has them in the
// same lane of two slots. The sweep exchanges them as it loads, and so has two chains in each pair.
//
//   outputs    | 0  1 | 8  9 |    ->    at rest    | 0  8 | 1  9 |
#pragma once

#include "fftsse2/normalise/layout.h"
#include "fftsse2/normalise/word_step.h"
#include "fftsse2/normalise/zero_pad_fold.h"

namespace vok::sse2::one_pass {

using namespace layout;

/// A join ripples through three words, and leaves the rest in the fourth.
inline constexpr int kLastJoinWord = 3;

inline Line outputs_of(const Line& line) {
  return {low_lanes(line[0], line[1]), high_lanes(line[0], line[1]), low_lanes(line[2], line[3]),
          high_lanes(line[2], line[3])};
}

/// The sizes and weights that the sweep needs. Rational words have them all alike, and read no table.
template <bool kIsRational>
struct Sweep {
  const OnePassNumber& number;
  const Width<Pair> common_width = width_of(0);
  const Pair scale = number.weights[0][0].inverse;

  Width<Pair> width(int line, int slot) const {
    return kIsRational ? common_width : width_of(number.classes[line][slot]);
  }
  Pair inverse_weight(int line, int slot) const {
    return kIsRational ? scale : number.weights[line][slot].inverse;
  }
  void store(int line, int slot, Pair digits) const {
    number.lines[line][slot] = kIsRational ? digits : digits * number.weights[line][slot].forward;
  }
};

/// After a section, lane 1's chain goes on in lane 0 of the next, whose own lane 1 starts afresh.
inline Pair into_next_section(Pair carries, double nothing) { return Pair{carries[1], nothing}; }

template <Variant kVariant>
Tally normalise_weighted(const OnePassNumber& number, Tally tally) {
  constexpr bool kKeepsUpper = !has(kVariant, kGeneric);
  if (kKeepsUpper) apply_addin(fft_dest, tally);
  const Sweep<has(kVariant, kRational)> sweep{number};
  WordStep<kVariant> step{tally};
  Pair lower = kNoCarry, upper = kNoCarry;

  for_each_section(number.sections, [&](int first, int count) {
    for (int line = first; line < first + count; ++line) {
      const Line outputs = outputs_of(number.lines[line]);
      const auto digits = [&](int slot, Pair& carry) {
        return step(outputs[slot], sweep.inverse_weight(line, slot), sweep.width(line, slot), carry);
      };
#pragma GCC unroll 2
      for (int slot = 0; slot < kUpperSlot; ++slot) {
        sweep.store(line, slot, digits(slot, lower));
        const Pair upper_digits = digits(kUpperSlot + slot, upper);
        if (kKeepsUpper)
          sweep.store(line, kUpperSlot + slot, upper_digits);
        else
          number.lines[line][kUpperSlot + slot] = Pair{};
      }
    }
    ripple(lower[0], number.chain(first, 0, 1), 0, kLastJoinWord);
    if (kKeepsUpper) ripple(upper[0], number.chain(first, kUpperSlot, 1), 0, kLastJoinWord);
    lower = into_next_section(lower, kBias);
    upper = into_next_section(upper, kBias);
  });

  ripple(number.wrap_top_carry(upper[0]), number.chain(0, 0, 0), 0, kLastJoinWord);
  if (kKeepsUpper) ripple(lower[0], number.chain(0, kUpperSlot, 0), 0, kLastJoinWord);
  return step.tally;
}

/// Takes the biased carry and the pending high part that leave the lower half.
void finish_zero_padded(double carry, double pending, bool mulconst);

template <Variant kVariant>
Tally normalise_zero_padded(const OnePassNumber& number, Tally tally) {
  const Sweep<has(kVariant, kRational)> sweep{number};
  ZeroPaddedStep<kVariant> step{tally};
  Pair carry = kNoCarry, pending{};

  for_each_section(number.sections, [&](int first, int count) {
    for (int line = first; line < first + count; ++line) {
      const Line outputs = outputs_of(number.lines[line]);
#pragma GCC unroll 2
      for (int slot = 0; slot < kUpperSlot; ++slot) {
        sweep.store(line, slot,
                    step(outputs[slot], outputs[kUpperSlot + slot], sweep.inverse_weight(line, slot),
                         sweep.width(line, slot), carry, pending));
        number.lines[line][kUpperSlot + slot] = Pair{};
      }
    }
    const fft_split_multiplier<Pair>& k = step.factors.k;
    ripple_with_pending(carry[0], pending[0], {k.high[0], k.low[0], k.top[0], k.middle[0]},
                        number.chain(first, 0, 1), kLastJoinWord);
    carry = into_next_section(carry, kBias);
    pending = into_next_section(pending, 0);
  });

  finish_zero_padded(carry[0], pending[0], has(kVariant, kMulconst));
  return step.tally;
}

template <Variant kVariant>
[[gnu::flatten]] void normalise() {
  const OnePassNumber number{lines_of(fft_dest)};
  const Tally tally{sum_out_lanes, broadcast(fft_max_roundoff)};
  if constexpr (has(kVariant, kZpad))
    normalise_zero_padded<kVariant>(number, tally).publish(fft_dest);
  else
    normalise_weighted<kVariant>(number, tally).publish(fft_dest);
}

}  // namespace vok::sse2::one_pass
