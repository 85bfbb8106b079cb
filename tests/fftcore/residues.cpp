/*
 * Carries out whole Fermat tests and squaring chains and compares each final residue with GMP,
 * noting round-off and error flags on the way. A run sets up the transform, reads its properties
 * from the globals into a Verdict, then alternates between one squaring and a tally that empties
 * the error cells. It also finds the range of exponents that the selection gives to each table
 * entry, so that a caller can test at both ends.
 */
#include "residues.h"

#include <algorithm>

#include "fftcore/cpu.h"
#include "fftcore/fft.h"
#include "fftcore/routine_interface.h"
#include "fftcore/setup_state.h"

namespace vok::test {
namespace {

constexpr std::uint32_t kCarefulBits = 30, kMeasuredBits = 50, kCheckpointBits = 128;
constexpr std::uint32_t kLeastSpecialN = 350;
constexpr double kRoundoffLimit = 0.40;

/// Counts what a squaring leaves in the error cells, and clears them for the next.
void tally(Verdict& verdict, bool measured, bool careful) {
  if (fft_error_flags != 0) verdict.flagged = true;
  if (measured && !careful) verdict.roundoff = std::max(verdict.roundoff, fft_max_roundoff);
  if (measured && fft_max_roundoff > kRoundoffLimit) verdict.flagged = true;
  fft_error_flags = 0;
  fft_max_roundoff = 0;
}

// The unnamed setup parameter is there because the globals read below are valid only once a setup
// exists.
Verdict begin(Cpu cpu, const Number& number, const FftSetup&) {
  Verdict verdict{.number = number, .cpu = cpu};
  verdict.len = static_cast<std::uint32_t>(fft_length);
  verdict.zero_padded = fft_zero_padded;
  verdict.generic = fft_generic;
  fft_set_mul_by_const(3);
  return verdict;
}

// A careful squaring ignores `early` and leaves the post-FFT flag as the last plain one set it, so
// the plain squaring before it must have had `early` off.
void square(fft_number x, bool times_three, bool measured, bool careful, bool early) {
  fft_norm_variant = (measured ? FFT_NORM_ERRCHK : 0) | (times_three ? FFT_NORM_MULCONST : 0);
  if (careful) {
    fft_square_carefully(x);
  } else {
    if (!fft_generic) fft_post_fft_flag = early;
    fft_square(x);
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Cpu cpu) {
  return out << (cpu == Cpu::x87 ? "x87" : cpu == Cpu::sse2 ? "sse2" : "sse2+3dnow");
}

fft_processor processor_of(Cpu cpu) {
  if (cpu == Cpu::x87) return {.isa = fft_isa::x87, .prefetch = true};
  return {.isa = fft_isa::sse2, .prefetch = true, .three_d_now = cpu == Cpu::sse2_3dnow};
}

std::ostream& operator<<(std::ostream& out, const Verdict& verdict) {
  out << verdict.number << " on " << verdict.cpu << ", " << (verdict.zero_padded ? "zero-padded " : "")
      << (verdict.generic ? "generic " : "") << "length " << verdict.len << ": "
      << (verdict.right ? "right" : "WRONG") << (verdict.flagged ? ", flagged" : "") << ", round-off "
      << verdict.roundoff;
  return out;
}

Verdict fermat_test(Cpu cpu, const Number& number) {
  const FftSetup setup(processor_of(cpu), number);
  Verdict verdict = begin(cpu, number, setup);
  const mpz_class& modulus = setup.modulus();
  const mpz_class exponent = modulus - 1;
  const auto bits = static_cast<std::uint32_t>(bit_count(exponent));

  const fft_number x = setup.make(3);
  for (std::uint32_t bit = 1; bit < bits; ++bit) {
    // For 1000 bits, squarings 1 to 30 and 970 to 999 are careful. Those from 1 to 50 and 950 to
    // 999 are measured, and so is every 128th in between.
    const bool near_an_end = bit <= kMeasuredBits || bit + kMeasuredBits >= bits;
    const bool careful = bit <= kCarefulBits || bit + kCarefulBits >= bits;
    const bool next_is_careful = bit + 1 + kCarefulBits >= bits;
    const bool measured = near_an_end || bit % kCheckpointBits == 0;
    // The next transform starts early only from one plain squaring into another. With 1000 bits
    // that is 31 to 968, so 969 hands a finished number to the careful ones.
    square(x, mpz_tstbit(exponent.get_mpz_t(), bits - 1 - bit), measured, careful,
           bit >= kCarefulBits && !next_is_careful);
    tally(verdict, measured, careful);
  }
  mpz_class expected;
  mpz_powm(expected.get_mpz_t(), mpz_class(3).get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
  verdict.right = setup.value_of(x) == expected;
  return verdict;
}

Verdict squaring_chain(Cpu cpu, const Number& number, int squarings, std::uint32_t seed) {
  const FftSetup setup(processor_of(cpu), number);
  Verdict verdict = begin(cpu, number, setup);
  Random random(seed);
  mpz_class expected = random.below(setup.modulus());
  const fft_number x = setup.make(expected);
  // One bit more is drawn than the loop uses: the bit at index `squarings` is never looked at.
  const mpz_class bits = random.bits(squarings + 1);
  for (int i = 0; i < squarings; ++i) {
    const bool times_three = mpz_tstbit(bits.get_mpz_t(), i);
    square(x, times_three, true, false, i + 1 < squarings);
    tally(verdict, true, false);
    // The product is followed step by step in GMP but compared only at the end, since a wrong
    // squaring carries through to the last residue.
    expected = setup.reduce(expected * expected * (times_three ? 3 : 1));
  }
  verdict.right = setup.value_of(x) == expected;
  return verdict;
}

// Starts at the first n and looks for the last one with the same choice, by growing steps and then
// by halving. The next range begins right after it, until the selection fails or an entry is too
// long.
std::vector<Limits> limits_of_entries(Cpu cpu, double k, std::int32_t c, std::uint32_t longest) {
  const fft_processor processor = processor_of(cpu);
  const auto choose = [&](std::uint32_t n) { return fft_choose_entry({k, n, c}, processor); };
  const auto same = [](const fft_choice& a, const fft_choice& b) {
    return a.error == b.error && a.entry == b.entry && a.zero_padded == b.zero_padded;
  };
  std::vector<Limits> limits;
  for (std::uint32_t n = kLeastSpecialN;;) {
    const fft_choice choice = choose(n);
    if (choice.error != 0 || choice.entry->fft_len > longest) break;
    // The choice changes only where the bits per word pass a bound, and then for many n.
    std::uint32_t inside = n, beyond = n + 1, step = 1;
    // A step of an eighth of the length moves the bits per word by at most 1/8.
    const std::uint32_t longest_step = std::max<std::uint32_t>(1, choice.entry->fft_len / 8);
    while (same(choose(beyond), choice)) {
      inside = beyond;
      step = std::min(2 * step, longest_step);
      beyond += step;
    }
    // `inside` always has the same choice and `beyond` a different one. With a change at 360 and
    // the pair at 357 and 361, the middles 359 and 360 leave 359 as the highest n.
    while (beyond - inside > 1) {
      const std::uint32_t middle = inside + (beyond - inside) / 2;
      (same(choose(middle), choice) ? inside : beyond) = middle;
    }
    limits.push_back({choice.entry, choice.zero_padded, n, inside});
    n = beyond;
  }
  return limits;
}

}  // namespace vok::test
