// Roots of unity as the constant tables hold them: a sine and a cotangent, so that a rotation is
// S * (x T - y) + i S * (y T + x). A sine of 0 is stored as 1e-200, with a cotangent of 1e200 or -1e200.
//
// S is the double nearest to the sine, and T the one nearest to cosine / S: S * T carries one rounding only.
#pragma once

#include <qd/dd_real.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vok {

struct fft_twiddle {
  double sine, cotangent;
};

/// A point of the unit circle.
struct fft_root {
  dd_real cosine, sine;
};

/// The root, and the twiddle, of the angle 2 pi a / b.
fft_root fft_unit_root(std::uint32_t a, std::uint32_t b);
fft_twiddle fft_sin_cot(std::uint32_t a, std::uint32_t b);

/// The twiddles of that angle, of twice it and of three times it.
std::array<fft_twiddle, 3> fft_sin_cot3(std::uint32_t a, std::uint32_t b);

/// `fft_sin_cot` for very many angles with one b. Each is the product of two tabled roots, which costs a
/// tenth of a sine and cosine.
class fft_twiddle_circle {
 public:
  explicit fft_twiddle_circle(std::uint32_t b);
  fft_twiddle operator()(std::uint64_t a) const;

 private:
  std::uint32_t order_;
  int split_;
  std::vector<fft_root> fine_, coarse_;  ///< of the a below 2^split, and of the multiples of 2^split
};

}  // namespace vok
