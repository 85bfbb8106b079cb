// Converts between big integers and FFT numbers.
//
// Word i holds a balanced digit, -2^(bits-1) <= d < 2^(bits-1), times its weight; the top word takes what is
// left. The digits, each at its start bit, add up to x / k modulo N: a normaliser multiplies every product
// by k, and so the product of two such numbers is again one.
#include <algorithm>
#include <cmath>
#include <span>

#include "fftcore/fft.h"
#include "fftcore/layout.h"
#include "fftcore/modulus.h"
#include "fftcore/setup_state.h"
#include "fftcore/weights.h"

namespace vok {
namespace {

constexpr std::uint64_t low_mask(int bits) { return (std::uint64_t{1} << bits) - 1; }

/// Reads a magnitude from its lowest bit up, and zeros beyond its end.
class BitReader {
 public:
  explicit BitReader(const bigint& source) : source_(source) {}

  /// At most a limb at a time.
  std::int64_t take(int bits) {
    const std::int64_t limb = position_ / kLimbBits;
    const std::uint64_t window = std::uint64_t{source_.limb(limb + 1)} << kLimbBits | source_.limb(limb);
    const std::uint64_t value = window >> position_ % kLimbBits & low_mask(bits);
    position_ += bits;
    return static_cast<std::int64_t>(value);
  }

 private:
  const bigint source_;
  std::uint64_t position_ = 0;
};

/// Adds up signed digits, from the lowest word up, in two's complement.
class DigitSum {
 public:
  /// Room for the digits of so many bits, and for the carry out of them.
  static std::int64_t room(std::int64_t bits) { return bits / kLimbBits + 4; }

  explicit DigitSum(bigint& out) : out_(out), next_(out.limbs) {}

  /// The digit may be any size, but its word has at most the bits of a limb.
  void append(std::int64_t digit, int bits) {
    carry_ += digit;
    pending_ |= (static_cast<std::uint64_t>(carry_) & low_mask(bits)) << pending_bits_;
    carry_ >>= bits;
    // Written whether or not the limb is full, because a branch would go either way at random.
    *next_ = static_cast<std::uint32_t>(pending_);
    const int full = (pending_bits_ + bits) / kLimbBits;
    next_ += full;
    pending_ >>= full * kLimbBits;
    pending_bits_ += bits - full * kLimbBits;
  }

  void finish() {
    // Three more limbs take the pending bits and the carry, and leave only its sign.
    for (int i = 0; i < 3; ++i) append(0, kLimbBits);
    const std::span<std::uint32_t> limbs(out_.limbs, next_);
    const bool negative = carry_ < 0;
    if (negative)
      for (std::uint32_t& limb : limbs) limb = ~limb;
    out_.sign_length = static_cast<std::int32_t>(limbs.size());
    out_.trim();
    if (!negative) return;
    bigint_add_small(1, out_);
    out_.negate();
  }

 private:
  bigint& out_;
  std::uint32_t* next_;
  std::int64_t carry_ = 0;
  std::uint64_t pending_ = 0;
  int pending_bits_ = 0;
};

/// Calls visit(i, word) for every word, lowest first.
template <class Double, class Visit>
void for_each_word(Double* x, Visit visit) {
  const auto len = static_cast<std::uint32_t>(fft_length);
  const auto [words, stride] = fft_word_runs();
  for (std::uint32_t first = 0; first < len; first += words) {
    Double* run = &fft_word_at(x, fft_word_offset(len, first));
    for (std::uint32_t i = 0; i < words; ++i) visit(first + i, fft_word_at(run, i * stride));
  }
}

void store_digits(const bigint& value, fft_number dest) {
  const auto top = static_cast<std::uint32_t>(fft_length - 1);
  BitReader reader(value);
  std::int64_t carry = 0;
  for_each_word(dest, [&](std::uint32_t i, double& word) {
    const int bits = i == top ? kLimbBits : fft_word_bits(i);
    std::int64_t digit = reader.take(bits) + carry;
    // A word of one bit cannot be balanced: it would pass a carry on for ever.
    carry = (digit >= std::int64_t{1} << (bits - 1)) & (bits >= 2) & (i != top);
    digit -= carry << bits;
    word = static_cast<double>(digit);
    if (!fft_rational && digit != 0) word *= fft_word_weight(i);
  });
}

/// The digit of word i. False when the word is NaN, infinite or too large to be an integer.
bool fft_word_value(double word, std::uint32_t i, std::int64_t& digit) {
  if (!fft_rational && word != 0) word *= fft_word_inverse_weight(i);
  if (!(std::fabs(word) < 0x1p53)) return false;
  digit = static_cast<std::int64_t>(word + std::copysign(0.5, word));
  return true;
}

}  // namespace

void fft_from_bigint(const bigint& x, fft_number dest) {
  bigint_temp_scope temps;
  bigint& stored = temps.push(std::max<std::int64_t>(x.length(), fft_modulus_room()));
  bigint_copy(x, stored);
  fft_reduce_in_place(stored);
  fft_divide_by_k(stored);
  store_digits(stored, dest);
  fft_header(dest).fft_state_word = FFT_STATE_WORDS;
  fft_header(dest).unnorm_adds = 1;
}

void fft_set_from_double(double value, fft_number dest) {
  std::uint32_t limbs[2];
  bigint number{0, limbs};
  bigint_set_double(value, number);
  fft_from_bigint(number, dest);
}

int fft_to_bigint(const double* x, bigint& out) {
  if (fft_header(x).fft_state_word != FFT_STATE_WORDS) return -1;

  // Every word counts, even where the value is short: after a subtraction without a normalisation, words
  // far above it may differ from 0 and cancel each other.
  bigint_temp_scope temps;
  const std::int64_t room_times_k = DigitSum::room(fft_word_start_bit(fft_length)) + 2;
  bigint& value = temps.push(std::max(room_times_k, fft_modulus_room()));
  DigitSum sum(value);
  bool sound = true;
  for_each_word(x, [&](std::uint32_t i, double word) {
    std::int64_t digit = 0;
    sound &= fft_word_value(word, i, digit);
    sum.append(digit, fft_word_bits(i));
  });
  if (!sound) return -1;
  sum.finish();

  bigint_mul_double(fft_k, value);
  fft_reduce_in_place(value);
  bigint_copy(value, out);
  return 0;
}

}  // namespace vok
