/*
 * Computes roots of unity in double-double and rounds them to a sine and a cotangent as the last
 * step, so that errors of the products stay far below a double's precision. Single angles take one
 * sincos each, and the triple derives its second and third angle by multiplication. The circle
 * does its sincos calls in the constructor, and afterwards makes each twiddle from one product of
 * two stored roots.
 */
#include "fftcore/twiddles.h"

#include <bit>
#include <cmath>

namespace vok {
namespace {

// Not 0, so that cosine / sine stays finite: at angle 0 the cotangent is 1 / 1e-200 = 1e200, and
// sine * cotangent still gives back the cosine 1.
constexpr double kSineOfZero = 1e-200;

/// Far above the error of a double-double sine, and far below the sine of the smallest angle in use.
constexpr double kNoise = 1e-20;

// A sine or cosine that should be 0 comes out as tiny noise of either sign, hence the comparison
// with kNoise. The replaced sine is positive, so at half a turn the cotangent takes the cosine's
// sign, -1e200. The division uses the sine already rounded to double, which makes the cotangent
// absorb that rounding.
fft_twiddle to_twiddle(const fft_root& root) {
  const double sine = std::fabs(to_double(root.sine)) < kNoise ? kSineOfZero : to_double(root.sine);
  return {sine, std::fabs(to_double(root.cosine)) < kNoise ? 0 : to_double(root.cosine / sine)};
}

// The complex product, which adds the two angles.
fft_root operator*(const fft_root& x, const fft_root& y) {
  return {x.cosine * y.cosine - x.sine * y.sine, x.sine * y.cosine + x.cosine * y.sine};
}

}  // namespace

fft_root fft_unit_root(std::uint32_t a, std::uint32_t b) {
  fft_root root;
  sincos(dd_real::_2pi * double(a) / double(b), root.sine, root.cosine);
  return root;
}

fft_twiddle fft_sin_cot(std::uint32_t a, std::uint32_t b) { return to_twiddle(fft_unit_root(a, b)); }

std::array<fft_twiddle, 3> fft_sin_cot3(std::uint32_t a, std::uint32_t b) {
  const fft_root root = fft_unit_root(a, b);
  const fft_root square = root * root;
  return {to_twiddle(root), to_twiddle(square), to_twiddle(square * root)};
}

// For b = 1000, bit_width is 10 and split_ 5: 32 fine roots for a = 0 to 31, and 32 coarse ones
// for 0, 32, ... 992. Halving the bits keeps both tables near the square root of b.
fft_twiddle_circle::fft_twiddle_circle(std::uint32_t b) : order_(b), split_(std::bit_width(b) / 2) {
  for (std::uint32_t a = 0; a < 1u << split_; ++a) fine_.push_back(fft_unit_root(a, b));
  for (std::uint32_t a = 0; a < b; a += 1u << split_) coarse_.push_back(fft_unit_root(a, b));
}

fft_twiddle fft_twiddle_circle::operator()(std::uint64_t a) const {
  // Reducing first keeps the coarse index inside its table. With b = 1000, a = 1234 becomes 234 =
  // 7 * 32 + 10, so coarse_[7] * fine_[10]. The mask works because the size of fine_ is a power of
  // two.
  a %= order_;
  return to_twiddle(coarse_[a >> split_] * fine_[a & (fine_.size() - 1)]);
}

}  // namespace vok
