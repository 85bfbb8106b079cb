/*
 * Runs FFT routines on numbers whose values GMP works out as well, and returns a gtest result that
 * describes the first mismatch. A test picks table entries, derives a modulus near an entry's
 * capacity and builds an FftSetup, which configures the core's global state until its destructor
 * tears it down. Numbers made under a setup start out full of marks, pass through the routines and
 * are converted back for comparison. The checks steer the core through globals such as
 * fft_norm_variant and fft_post_fft_flag, so setups follow one another and never overlap.
 */
#include "support/fft_checks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <stdexcept>

#include "fftcore/cpu.h"
#include "fftcore/selection.h"
#include "fftcore/weights.h"

// Passes a failure on to the caller.
#define VOK_REQUIRE(check) \
  if (testing::AssertionResult verdict = (check); !verdict) return verdict

namespace vok::test {
namespace {

using testing::AssertionResult;
using testing::AssertionSuccess;

std::string table_and_length(const fft_table_entry& entry) {
  return std::string(entry.isa == fft_isa::x87 ? "x87" : "sse2") +
         (entry.sign == fft_sign::minus ? "_minus_" : "_plus_") + std::to_string(entry.fft_len);
}

// Reads the globals of the current setup, so it needs one that is still alive. Callers stream the
// details onto the result.
AssertionResult failure(const Number& number, std::string_view step) {
  return testing::AssertionFailure() << entry_name(*fft_current_entry) << ", " << number << ", "
                                     << fft_length_text() << ", " << step << ": ";
}

template <class Double>
std::span<Double> data_area(Double* x) {
  // Covers the padding too, so it is longer than fft_length.
  return {x, fft_header(x).data_bytes / sizeof(double)};
}

/// A signalling NaN, which any arithmetic changes, and which differs from number to number.
std::uint64_t mark_of(const double* x) {
  // The shift binds before the OR and drops the three low address bits, which are zero for an
  // aligned double. A number at 0x1000 gets the mark 0x7FF4000000000200.
  return 0x7FF4'0000'0000'0000 | reinterpret_cast<std::uintptr_t>(x) >> 3;
}

fft_number marked_number() {
  const fft_number x = fft_alloc_number();
  if (!x) throw std::bad_alloc();
  // Data words are marked as well as padding, so a word that a routine forgets to write can be
  // noticed later.
  std::ranges::fill(data_area(x), std::bit_cast<double>(mark_of(x)));
  return x;
}

/// A whole copy takes the padding along, so this one puts the destination's own marks back.
void copy_words(fft_number src, fft_number dest) {
  fft_copy(src, dest);
  std::ranges::replace_if(
      data_area(dest), [](double word) { return std::isnan(word); }, std::bit_cast<double>(mark_of(dest)));
}

bool padding_is_intact(const double* x) {
  // Compares bits, because a NaN is unequal even to itself, and because a mark that went through
  // arithmetic or came from another number is still a NaN.
  const auto marks = std::ranges::count_if(
      data_area(x), [mark = mark_of(x)](double word) { return std::bit_cast<std::uint64_t>(word) == mark; });
  // An area of 100 words at length 80 must hold exactly 20 marks: 19 mean that padding was
  // overwritten, 21 that a data word never was.
  return marks == std::ssize(data_area(x)) - fft_length;
}

bool same_words(const double* x, const double* y) {
  // Two NaNs count as equal, since the marks of two numbers differ by address.
  return std::ranges::equal(data_area(x), data_area(y),
                            [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
}

AssertionResult is_sound(const Number& number, const double* x, std::string_view step) {
  if (fft_error_flags != 0)
    return failure(number, step) << "error flags " << fft_error_flags << ", sum of inputs "
                                 << fft_header(x).sum_inputs << ", of outputs " << fft_header(x).sum_outputs
                                 << ", round-off " << fft_max_roundoff;
  // Written as a negation so that a NaN round-off fails too.
  if (!(fft_max_roundoff <= 0.40)) return failure(number, step) << "round-off " << fft_max_roundoff;
  if (!padding_is_intact(x)) return failure(number, step) << "padding was written, or a word was not";
  return AssertionSuccess();
}

/// Two dense factors, and their products. The second is the first times a power of two, which gives it
/// digits of its own, while its product with the first follows from the square by a shift.
struct DenseCase {
  explicit DenseCase(const FftSetup& setup) {
    // x * (x * 2^s) = x^2 * 2^s, so the one large multiplication is x * x. A modulus of 3000 bits
    // gives s = 1000.
    const auto shift = static_cast<mp_bitcnt_t>(bit_count(setup.modulus()) / 3);
    x = Random().below(setup.modulus());
    xx = setup.reduce(x * x);
    y = setup.reduce(x << shift);
    xy = setup.reduce(xx << shift);
  }
  mpz_class x, y, xx, xy;
};

AssertionResult check_slots(const FftSetup& setup, const Number& number, const DenseCase& dense) {
  const fft_number a = setup.make(dense.x), b = setup.make(dense.y), t = marked_number();
  // Asks for the round-off to be measured; the test for 0 below proves that it was.
  fft_norm_variant = FFT_NORM_ERRCHK;
  // Keeps the transform of x in t for both multiplications below, while a must still hold x for
  // the squaring.
  fft_forward(a, t);
  fft_square(a);
  VOK_REQUIRE(setup.holds(a, dense.xx, "square"));
  if (fft_max_roundoff == 0) return failure(number, "square") << "no round-off was measured";

  // a now takes y, and multiplying by t must give x * y while leaving t usable for the last slot.
  copy_words(b, a);
  fft_multiply(t, a);
  VOK_REQUIRE(setup.holds(a, dense.xy, "forward transform and multiply"));

  // The same product from the last slot. As it is left half transformed, the two are compared by squares.
  const fft_number c = marked_number();
  fft_forward(b, b);
  // Set for this one call only. Left on, it would leave the squarings below half transformed,
  // without words to compare.
  fft_post_fft_flag = 1;
  fft_multiply_transformed(t, b, c);
  fft_post_fft_flag = 0;
  // Only a two-pass entry stops halfway, so only there are the states checked.
  if (fft_current_entry->two_pass() && (fft_header(t).fft_state_word != FFT_STATE_TRANSFORMED ||
                                        fft_header(c).fft_state_word != FFT_STATE_PASS1_DONE))
    return failure(number, "multiply transformed") << "wrong state word";
  fft_square(a);
  // c resumes from its half-transformed state and a starts from plain words, yet both squares must
  // agree word for word.
  fft_square(c);
  for (const fft_number x : {a, b, c, t}) VOK_REQUIRE(is_sound(number, x, "multiply transformed"));
  if (!same_words(a, c))
    return failure(number, "multiply transformed, with the post-FFT flag") << "wrong words";
  return AssertionSuccess();
}

AssertionResult check_copies(const FftSetup& setup, const Number& number, const mpz_class& value) {
  const auto len = static_cast<std::uint32_t>(fft_length);
  const fft_number src = setup.make(value), dest = marked_number();
  // Tries counts on either side of a quarter of the length and up to half of it. For length 80
  // they are 1, 2, 7, 19, 21, 37 and 40.
  for (const std::uint32_t count : {1u, 2u, 7u, len / 4 - 1, len / 4 + 1, len / 2 - 3, len / 2}) {
    const std::string step = "copy with " + std::to_string(count) + " words cleared";
    fft_copy(src, dest, count);
    VOK_REQUIRE(is_sound(number, dest, step));
    for (std::uint32_t i = 0; i < len; ++i) {
      // Words are numbered by their place in the value; fft_word_offset finds where each lies in
      // memory.
      const std::uint32_t offset = fft_word_offset(len, i);
      if (fft_word_at(dest, offset) != (i < count ? 0 : fft_word_at(src, offset)))
        return failure(number, step) << "word " << i << " is wrong";
    }
  }
  // dest still has its first half cleared, so the whole copy must restore those words to pass.
  copy_words(src, dest);
  return setup.holds(dest, value, "whole copy");
}

/// Whether the words are as small as a normalisation leaves them. The few that take the last carries may
/// not be.
bool is_normalised(const double* x) {
  int oversized = 0;
  for (std::int32_t i = 0; i < fft_length; ++i) {
    const double digit = fft_word_at(x, fft_word_offset(fft_length, i)) * fft_word_inverse_weight(i);
    // Normalised digits are balanced around zero, so one of 20 bits should stay near 2^19 in size.
    // The limit adds a quarter: 1.25 * 2^19 = 655360. The inverse weight is applied first, as
    // stored words are weighted.
    oversized += std::fabs(digit) > std::ldexp(1.25, fft_word_bits(i) - 1);
  }
  return oversized <= 4;
}

}  // namespace

std::string entry_name(const fft_table_entry& entry) {
  std::string name = "fft_" + table_and_length(entry);
  if (entry.two_pass())
    name += "_p" + std::to_string(entry.pass2_log2) + "_l" + std::to_string(entry.lines());
  // A suffix appears only where the entry has that property, which keeps plain names short.
  if (entry.min_l2_kb() != 0) name += "_c" + std::to_string(entry.min_l2_kb());
  if (entry.needs_prefetch()) name += "_pf";
  if (entry.needs_3dnow()) name += "_3dn";
  return name;
}

const fft_table_entry& entry_named(std::string_view name) {
  for (const fft_table table :
       {fft_table_x87_minus, fft_table_x87_plus, fft_table_sse2_minus, fft_table_sse2_plus})
    for (const fft_table_entry& entry : table)
      if (entry_name(entry) == name) return entry;
  throw std::invalid_argument("no entry is named " + std::string(name));
}

Entries entries_of(fft_table table, const EntryFilter& filter) {
  Entries entries;
  // An empty filter accepts all entries. The list points into the table and copies nothing.
  for (const fft_table_entry& entry : table)
    if (!filter || filter(entry)) entries.push_back(&entry);
  return entries;
}

std::vector<Entries> lengths_of(fft_table table, const EntryFilter& filter) {
  std::vector<Entries> groups;
  for (const fft_table_entry* entry : entries_of(table, filter)) {
    // Compares with the last group only, so entries of one length must be adjacent in the table. A
    // group gets its first entry at once, and front() therefore always exists here and in
    // length_name.
    if (groups.empty() || groups.back().front()->fft_len != entry->fft_len) groups.emplace_back();
    groups.back().push_back(entry);
  }
  return groups;
}

std::string length_name(const testing::TestParamInfo<Entries>& info) {
  return table_and_length(*info.param.front());
}

AssertionResult check_entries(const Entries& variants) {
  // The first entry stands for all, so the list must not be empty, and its entries must share sign
  // and length.
  const Number number = number_near_capacity(*variants.front());
  // The temporary setup is torn down at the end of this statement; the case keeps only GMP values,
  // which outlive it.
  const DenseCase dense(FftSetup(*variants.front(), number));
  for (const fft_table_entry* entry : variants)
    VOK_REQUIRE(check_slots(FftSetup(*entry, number), number, dense));
  return AssertionSuccess();
}

std::ostream& operator<<(std::ostream& out, const Number& number) {
  return out << fft_number_text(number.k, number.b, number.n, number.c);
}

Number number_near_capacity(const fft_table_entry& entry, const Kind& kind) {
  const std::int32_t c = kind.c != 0 ? kind.c : entry.sign == fft_sign::minus ? -1 : 1;
  const double len = entry.fft_len, log2_k = std::log2(kind.k);
  double word_bits = entry.max_exp / len - kind.spare_bits - 1.0 / 32;
  // Wrapping k and c around costs capacity, whereas the other two forms gain some bits per word. A
  // rational generic number gives that gain back below.
  word_bits += kind.form == Form::wrapped ? -fft_wrap_cost(kind.k, c) : kZeroPaddedExtraBits;
  if (kind.rational && kind.form == Form::generic) word_bits -= kZeroPaddedExtraBits;

  // An odd total cannot be shared out evenly among the words.
  const double bits = kind.rational ? std::floor(word_bits) * len : 2 * std::floor(word_bits * len / 2) - 1;
  // From 1625 bits, a wrapped number with k = 12345 gets n = 1625 - 13 = 1612. A zero-padded one
  // gets half, 812 after the cast. A generic one counts n in powers of 3: for k = 1, (1541 / 2 -
  // 1) / 1.585 gives 485.
  const double n = kind.form == Form::wrapped       ? bits - std::floor(log2_k)
                   : kind.form == Form::zero_padded ? bits / 2
                                                    : ((bits - 84) / 2 - log2_k - 1) / std::log2(3);
  return {kind.k, kind.form == Form::generic ? 3u : 2u, static_cast<std::uint32_t>(n), c};
}

FftSetup::FftSetup(std::int32_t cpu_features, const Number& number)
    : number_(number), modulus_(kbnc(number.k, number.b, number.n, number.c)) {
  // The processor globals must be set before set_up, because fft_setup selects an entry by them.
  cpu_flags = cpu_features;
  cpu_l2_cache_kb = CPU_UNKNOWN;
  set_up(0);
}

FftSetup::FftSetup(const fft_processor& processor, const Number& number, std::uint32_t forced_len)
    : number_(number), modulus_(kbnc(number.k, number.b, number.n, number.c)) {
  cpu_flags = (processor.isa == fft_isa::sse2 ? CPU_SSE | CPU_SSE2 : 0) |
              (processor.prefetch ? CPU_PREFETCH : 0) | (processor.three_d_now ? CPU_3DNOW : 0);
  cpu_l2_cache_kb = processor.l2_cache_kb;
  cpu_l2_assoc = processor.l2_assoc;
  set_up(forced_len);
}

void FftSetup::set_up(std::uint32_t forced_len) const {
  // Thrown from a constructor, this keeps the destructor from running, so fft_teardown follows
  // only a setup that succeeded.
  if (const int error = fft_setup(number_.k, number_.b, number_.n, number_.c, forced_len))
    throw std::runtime_error(testing::PrintToString(number_) + ": setup error " + std::to_string(error));
}

FftSetup::FftSetup(const fft_table_entry& entry, const Number& number, Form form)
    : number_(number), modulus_(kbnc(number.k, number.b, number.n, number.c)) {
  // Only a wrapped number with c > 0 takes a plus entry. A zero-padded one with c = 7 still needs
  // a minus entry.
  if ((entry.sign == fft_sign::minus) != (number.c < 0 || form != Form::wrapped))
    throw std::invalid_argument(entry_name(entry) + " has the wrong sign for " +
                                testing::PrintToString(number));
  // The generic setup gets the modulus itself. The other takes k, n and c but no base, so those
  // forms go with b = 2.
  const int error = form == Form::generic
                        ? fft_setup_generic_entry(entry, *to_bigint(modulus_))
                        : fft_setup_entry(entry, form == Form::zero_padded, number.k, number.n, number.c);
  if (error != 0) throw std::runtime_error(entry_name(entry) + ": setup error " + std::to_string(error));
}

mpz_class FftSetup::reduce(mpz_class value) const {
  // Folding leaves a quotient of a few limbs, for which GMP's division takes linear time.
  constexpr int kSlackBits = 256;
  const mpz_class k(number_.k);
  // The slack exceeds the bits of k, a double's integer, so q is never 0 and each round shortens
  // the value.
  while (number_.b == 2 && number_.n > kSlackBits && bit_count(value) > number_.n + kSlackBits) {
    const mpz_class q = (value >> number_.n) / k;
    value -= q * k << number_.n;
    // Together with the line above this subtracts q * (k * 2^n + c), a multiple of N. For N =
    // 2^1000 - 1 and a value of 2000 bits, the upper half is added to the lower, and one round
    // leaves at most 1001 bits.
    value -= q * number_.c;
  }
  return mod(value, modulus_);
}

fft_number FftSetup::make(const mpz_class& value) const {
  const fft_number x = marked_number();
  fft_from_bigint(*to_bigint(value), x);
  return x;
}

mpz_class FftSetup::value_of(const double* x) const {
  // Starts as 0, with room for as many limbs as the modulus has, for the conversion to fill.
  const bigint_ptr out = to_bigint(0, limb_count(modulus_));
  return fft_to_bigint(x, *out) == 0 ? to_mpz(*out) : -1;
}

AssertionResult FftSetup::holds(const double* x, const mpz_class& expected, std::string_view step) const {
  VOK_REQUIRE(is_sound(number_, x, step));
  const mpz_class value = value_of(x);
  if (value < 0) return failure(number_, step) << "not a number, or state " << fft_header(x).fft_state_word;
  if (value == expected) return AssertionSuccess();
  // Callers may pass an unreduced or negative value such as v - u. It is reduced only when the
  // direct comparison fails, which spares the usual case a division.
  const mpz_class difference = value - reduce(expected);
  if (difference == 0) return AssertionSuccess();
  // The range hints at which words went wrong: a difference of 40, binary 101000, is reported as
  // bits 3 to 5.
  return failure(number_, step) << "wrong value, by bits " << mpz_scan1(difference.get_mpz_t(), 0) << " to "
                                << bit_count(difference) - 1 << "; round-off " << fft_max_roundoff;
}

AssertionResult FftSetup::check_chain(const Chain& chain) const {
  mpz_class expected = Random(chain.seed).below(modulus_);
  const fft_number x = make(expected);
  // The shift applies to the whole product, so the addend is k * addin * 2^start, where start is
  // the first bit of the chosen word.
  const mpz_class addin = mpz_class(number_.k) * chain.addin << fft_word_start_bit(chain.addin_word);
  fft_seed_careful_squaring(chain.seed);
  fft_set_mul_by_const(3);
  fft_set_addin(chain.addin_word, chain.addin);
  for (int i = 0; i < chain.squarings; ++i) {
    fft_norm_variant = i % 4;
    // The last squaring runs without the flag, so the chain ends in full words that can be
    // compared.
    fft_post_fft_flag = chain.post_fft && i + 1 < chain.squarings;
    chain.careful ? fft_square_carefully(x) : fft_square(x);
    // The addend goes in before the multiplication by 3: a value of 5 and an addend of 2 give (25
    // + 2) * 3 = 81.
    expected = reduce((expected * expected + addin) * (fft_norm_variant & FFT_NORM_MULCONST ? 3 : 1));

    const std::string step = "squaring " + std::to_string(i) + " in mode " + std::to_string(i % 4);
    // A half-transformed number has no words to convert, so only its flags, round-off and padding
    // are checked. A wrong value carries on into the next squarings and shows at the end.
    const bool has_words = !fft_post_fft_flag || !fft_current_entry->two_pass();
    VOK_REQUIRE(has_words ? holds(x, expected, step) : is_sound(number_, x, step));
  }
  // The addend is global and would otherwise enter later squarings under this setup.
  fft_set_addin(0, 0);
  fft_free_number(x);
  return AssertionSuccess();
}

AssertionResult FftSetup::check_sums_and_copies() const {
  Random random;
  const mpz_class u = random.below(modulus_), v = random.below(modulus_);
  const fft_number a = make(u), b = make(v), first = marked_number(), second = marked_number();
  // Indexed by routine / 2, as each operation has a normalising routine and then a plain one.
  // Subtraction takes the first operand from the second.
  const mpz_class results[] = {u + v, v - u, u + v};
  for (int routine = FFT_ARITH_ADD_NORM; routine <= FFT_ARITH_ADDSUB; ++routine) {
    for (const bool in_place : {false, true}) {
      const std::string step =
          "arithmetic routine " + std::to_string(routine) + (in_place ? " in place" : "");
      const bool normalises = routine % 2 == 0, both = routine >= FFT_ARITH_ADDSUB_NORM;
      // In place, first must hold u as an operand. Otherwise it starts as v, so a routine that
      // leaves it alone is caught.
      copy_words(in_place ? a : b, first);
      copy_words(b, second);
      fft_operand1 = in_place ? first : a;
      fft_operand2 = in_place ? second : b;
      fft_dest = first;
      fft_dest2 = second;
      fft_arith_routines[routine]();
      const mpz_class& result = results[routine / 2];
      VOK_REQUIRE(holds(first, result, step));
      // A routine with one result must leave the second destination at v; the combined ones put u
      // - v there.
      VOK_REQUIRE(holds(second, both ? mpz_class(u - v) : v, step + ", second destination"));
      if (!normalises || in_place) continue;

      if (!is_normalised(first) || !is_normalised(second)) return failure(number_, step) << "not normalised";
      fft_norm_variant = FFT_NORM_ERRCHK;
      // Overwrites first, so it comes after all checks of the sum; the next round copies fresh
      // operands in.
      fft_square(first);
      VOK_REQUIRE(holds(first, result * result, step + ", squared"));
    }
  }
  return check_copies(*this, number_, u);
}

}  // namespace vok::test
