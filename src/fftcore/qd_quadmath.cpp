// The few parts of QD that are not in its headers, for Windows, where there is no compiled QD to link.
// The compiler's quadruple precision has 113 bits against the 106 of a double-double.
#include <qd/dd_real.h>
#include <quadmath.h>

namespace {

__float128 widen(const dd_real& x) { return static_cast<__float128>(x._hi()) + x._lo(); }

dd_real narrow(__float128 x) {
  const auto high = static_cast<double>(x);
  return {high, static_cast<double>(x - high)};
}

}  // namespace

const dd_real dd_real::_2pi = narrow(8 * atanq(1));
const dd_real dd_real::_log2 = narrow(logq(2));

dd_real exp(const dd_real& x) { return narrow(expq(widen(x))); }

dd_real log(const dd_real& x) { return narrow(logq(widen(x))); }

void sincos(const dd_real& angle, dd_real& sine, dd_real& cosine) {
  __float128 wide_sine, wide_cosine;
  sincosq(widen(angle), &wide_sine, &wide_cosine);
  sine = narrow(wide_sine);
  cosine = narrow(wide_cosine);
}
