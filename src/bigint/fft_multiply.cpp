// Random pieces largely cancel in a convolution, but those of a periodic number, such as a
// reciprocal, do not: n / 2 pieces of w bits can add up to n / 2 * 2^(2w - 2). The pieces are
// therefore narrowed until even that sum leaves a double enough bits below the point.
#include "bigint/fft_multiply.h"

#include <bit>
#include <cmath>
#include <new>

#include "bigint/aligned_memory.h"
#include "bigint/magnitude.h"
#include "bigint/real_fft.h"

namespace vok {
namespace {

constexpr int kWidestPiece = 16;
/// Sums up to 2^47 were measured to keep the round-off below 0.1; docs/architecture.md has the table.
constexpr int kLargestSumBits = 47;

size_t piece_count(int32_t limbs, int piece_bits) { return (bits_in(limbs) + piece_bits - 1) / piece_bits; }

/// The transform of a number's pieces.
class Spectrum {
 public:
  Spectrum(const bigint& number, bigint_fft_shape shape)
      : shape_(shape),
        data_(static_cast<double*>(aligned_malloc(shape.length * sizeof(double), alignof(double)))) {
    if (!data_) throw std::bad_alloc();
    bigint_fft_from_limbs(number, shape.piece_bits, points());
    bigint_fft_forward(points());
  }

  std::span<double> points() const { return {data_.get(), shape_.length}; }

  double invert_into(int32_t limbs, bigint& number) {
    bigint_fft_inverse(points());
    return bigint_fft_to_limbs(points(), shape_.piece_bits, limbs, number);
  }

 private:
  bigint_fft_shape shape_;
  aligned_ptr<double[]> data_;
};

}  // namespace

bigint_fft_shape bigint_fft_choose_shape(int32_t a_limbs, int32_t b_limbs) {
  for (int bits = kWidestPiece;; --bits) {
    const size_t length = std::bit_ceil(piece_count(a_limbs, bits) + piece_count(b_limbs, bits));
    if (std::countr_zero(length / 2) + 2 * (bits - 1) <= kLargestSumBits) return {length, bits};
  }
}

void bigint_fft_from_limbs(const bigint& number, int piece_bits, std::span<double> pieces) {
  const size_t count = piece_count(number.sign_length, piece_bits);
  const int32_t base = 1 << piece_bits;
  uint64_t pending = 0;
  int pending_bits = 0;
  int32_t next_limb = 0, carry = 0;
  for (size_t i = 0; i < count; ++i) {
    if (pending_bits < piece_bits) {
      pending |= uint64_t{number.limb(next_limb++)} << pending_bits;
      pending_bits += kLimbBits;
    }
    const int32_t piece = static_cast<int32_t>(pending & (base - 1)) + carry;
    pending >>= piece_bits;
    pending_bits -= piece_bits;
    carry = (piece + base / 2) >> piece_bits;
    pieces[i] = piece - carry * base;
  }
  pieces[count - 1] += carry * base;
  std::ranges::fill(pieces.subspan(count), 0.0);
}

double bigint_fft_to_limbs(std::span<const double> pieces, int piece_bits, int32_t count, bigint& number) {
  // Adding 3 * 2^51 pushes the fraction out of the significand, which rounds to nearest.
  constexpr double kBias = 0x3p51;
  const double scale = 2 / static_cast<double>(pieces.size());
  const int64_t piece_mask = (1 << piece_bits) - 1;
  double roundoff = 0;
  int64_t carry = 0;
  uint64_t pending = 0;
  int pending_bits = 0;
  size_t next_piece = 0;
  for (int32_t i = 0; i < count; ++i) {
    for (; pending_bits < kLimbBits; pending_bits += piece_bits) {
      const double value = pieces[next_piece++] * scale;
      const double rounded = (value + kBias) - kBias;
      roundoff = std::max(roundoff, std::fabs(value - rounded));
      carry += static_cast<int64_t>(rounded);
      pending |= static_cast<uint64_t>(carry & piece_mask) << pending_bits;
      carry >>= piece_bits;
    }
    number.limbs[i] = static_cast<uint32_t>(pending);
    pending >>= kLimbBits;
    pending_bits -= kLimbBits;
  }
  number.sign_length = count;
  number.trim();
  return roundoff;
}

double bigint_mul_fft(const bigint& a, bigint& b) {
  const bigint_fft_shape shape = bigint_fft_choose_shape(a.sign_length, b.sign_length);
  Spectrum product(b, shape);
  bigint_fft_mul_points(Spectrum(a, shape).points(), product.points());
  return product.invert_into(a.sign_length + b.sign_length, b);
}

double bigint_square_fft(bigint& b) {
  Spectrum square(b, bigint_fft_choose_shape(b.sign_length, b.sign_length));
  bigint_fft_square_points(square.points());
  return square.invert_into(2 * b.sign_length, b);
}

}  // namespace vok
