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

/// A zero-padded join ripples through three words, and leaves the rest in the fourth.
inline constexpr int kLastJoinWord = 3;

/// Where the carry out of one chain enters the next, a carry of k times a product's size. Three words would
/// leave the fourth up to ten times a digit, and such words in each chain multiply into the same outputs,
/// which then lack the bits for their round-off. So the joins without zero padding round four words and
/// leave the rest, now below a digit, in the fifth.
inline constexpr int kSettledJoinWords = 4;

inline Line outputs_of(Line line) {
  // Keeps the compiler from turning each shuffle into loads of its own, as loads are what is scarce.
  asm("" : "+x"(line[0]), "+x"(line[1]), "+x"(line[2]), "+x"(line[3]));
  return middles_exchanged(line);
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

struct Carries {
  Pair lower = kNoCarry, upper = kNoCarry;
};

template <Variant kVariant, class Sweep>
void normalise_line(WordStep<kVariant>& step, const Sweep& sweep, int line, Carries& carries) {
  const Line outputs = outputs_of(sweep.number.lines[line]);
  step.tally.count(outputs);
#pragma GCC unroll 4
  for (int slot = 0; slot < kSlots; ++slot) {
    Pair& carry = slot < kUpperSlot ? carries.lower : carries.upper;
    const Pair digits = step(outputs[slot], sweep.inverse_weight(line, slot), sweep.width(line, slot), carry);
    if (has(kVariant, kGeneric) && slot >= kUpperSlot)
      sweep.number.lines[line][slot] = Pair{};
    else
      sweep.store(line, slot, digits);
  }
}

/// Goes through kParts runs of lines at once. A function of its own, so that it has all the registers.
template <Variant kVariant, std::size_t kParts>
[[gnu::noinline, gnu::flatten]] void normalise_lines(int first, int count, Tally& tally,
                                                     std::array<Carries, kParts>& state) {
  const OnePassNumber number{lines_of(fft_dest)};
  const Sweep<has(kVariant, kRational)> sweep{number};
  WordStep<kVariant> step{tally};
  std::array<Carries, kParts> carries = state;
  for (int line = first; line < first + count; ++line) {
#pragma GCC unroll 2
    for (int part = 0; part < int{kParts}; ++part)
      normalise_line(step, sweep, line + part * count, carries[part]);
  }
  state = carries;
  tally = step.tally;
}

/// Two pairs of chains leave the plain step waiting for its carries a third of the time. So it cuts the
/// chains of a long section in the middle, and goes through both parts at once.
template <Variant kVariant>
Carries normalise_section(const OnePassNumber& number, int first, int count, Tally& tally, Carries entering) {
  constexpr int kFewestLinesToCut = 16;
  if (has(kVariant, kErrchk | kMulconst) || count < kFewestLinesToCut) {
    std::array whole{entering};
    normalise_lines<kVariant>(first, count, tally, whole);
    return whole[0];
  }
  std::array parts{entering, Carries{}};
  normalise_lines<kVariant>(first, count / 2, tally, parts);
  const int middle = first + count / 2;
  ripple(parts[0].lower, number.chains(middle, 0), 0, kSettledJoinWords);
  if (!has(kVariant, kGeneric))
    ripple(parts[0].upper, number.chains(middle, kUpperSlot), 0, kSettledJoinWords);
  return parts[1];
}

/// Joins a carry to the first chain of the half that begins with `slot`. A first section of two lines has
/// chains of four words, so there the rest goes on into the second chain.
inline void join_at_start(const OnePassNumber& number, double carry, int slot) {
  const int words = 2 * static_cast<int>(number.sections % (1 << kSectionCountBits));
  ripple(carry, followed_by(number.chain(0, slot, 0), words, number.chain(0, slot, 1)), 0, kSettledJoinWords);
}

// The tails take the carries that leave the two halves, in lane 0.

inline void norm_n2_common_tail(const OnePassNumber& number, Carries out) {
  join_at_start(number, number.wrap_top_carry(out.upper[0]), 0);
  join_at_start(number, out.lower[0], kUpperSlot);
}

/// The upper half stays clear, and k is 1.
inline void norm_n2_generic_tail(const OnePassNumber& number, Carries out) {
  join_at_start(number, wrap_around(out.upper[0]), 0);
}

/// After a section, its first chain's carry joins its second chain. A chain of four words has no fifth, so
/// what is left of it goes on with the second chain's own carry, into the next section.
inline void join_in_section(const OnePassNumber& number, int first, int count, int slot, Pair& carries) {
  const auto chain = number.chain(first, slot, 1);
  if (2 * count > kSettledJoinWords)
    ripple(carries[0], chain, 0, kSettledJoinWords);
  else
    carries[1] += ripple_through(carries[0], chain, 0, 2 * count) - kBias;
}

template <Variant kVariant>
Tally normalise_weighted(const OnePassNumber& number, Tally tally) {
  constexpr bool kKeepsUpper = !has(kVariant, kGeneric);
  if (kKeepsUpper) apply_addin(fft_dest, tally);
  Carries carries;

  for_each_section(number.sections, [&](int first, int count) {
    carries = normalise_section<kVariant>(number, first, count, tally, carries);
    join_in_section(number, first, count, 0, carries.lower);
    if (kKeepsUpper) join_in_section(number, first, count, kUpperSlot, carries.upper);
    carries = {into_next_section(carries.lower, kBias), into_next_section(carries.upper, kBias)};
  });

  kKeepsUpper ? norm_n2_common_tail(number, carries) : norm_n2_generic_tail(number, carries);
  return tally;
}

/// Takes the biased carry and the pending high part that leave the lower half.
void norm_n2_zpad_tail(double carry, double pending, bool mulconst);

template <Variant kVariant>
Tally normalise_zero_padded(const OnePassNumber& number, Tally tally) {
  const Sweep<has(kVariant, kRational)> sweep{number};
  ZeroPaddedStep<kVariant> step{tally};
  Pair carry = kNoCarry, pending{};

  for_each_section(number.sections, [&](int first, int count) {
    for (int line = first; line < first + count; ++line) {
      const Line outputs = outputs_of(number.lines[line]);
      step.tally.count(outputs);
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

  norm_n2_zpad_tail(carry[0], pending[0], has(kVariant, kMulconst));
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
