// The n reals are transformed as n / 2 complex points by a split-radix FFT, put into natural order,
// and then untangled into the spectrum of the reals.
//
// Each level m = 4, 8, ..., n has its own quarter wave of cosines, so that it reads its roots of
// unity in sequence, and the table of a long transform begins with that of every shorter one:
//
//   index   1   2 3   4 .. 7   ...   n/4 .. n/2 - 1
//   level   4    8      16                 n              entry m/4 + k is cos(2 pi k / m)
#include "bigint/real_fft.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace vok {
namespace {

struct Complex {
  double re, im;
};

Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }
Complex conjugate(Complex z) { return {z.re, -z.im}; }
Complex halve(Complex z) { return {0.5 * z.re, 0.5 * z.im}; }

/// The sign of the exponent.
enum Direction { kForward = 1, kInverse = -1 };

template <Direction kSign>
Complex quarter_turn(Complex z) {
  return kSign == kForward ? Complex{-z.im, z.re} : Complex{z.im, -z.re};
}

/// Doubles seen as complex points.
struct Points {
  double* data;

  Complex operator[](size_t i) const { return {data[2 * i], data[2 * i + 1]}; }
  void set(size_t i, Complex z) const {
    data[2 * i] = z.re;
    data[2 * i + 1] = z.im;
  }
  Points from(size_t i) const { return {data + 2 * i}; }
};

std::vector<double> bigint_fft_w;     // The cosines drawn above.
std::vector<uint32_t> bigint_fft_ip;  // Bit reversals of half an index.
size_t bigint_fft_table_len = 0;

/// e^(+-2 pi i k / m), for k below 3m/4 and no multiple of m/4.
template <Direction kSign>
Complex root(size_t m, size_t k) {
  const size_t q = m / 4;
  const double* const cosine = bigint_fft_w.data() + q;
  const Complex w = k < q       ? Complex{cosine[k], cosine[q - k]}
                    : k < 2 * q ? Complex{-cosine[2 * q - k], cosine[k - q]}
                                : Complex{-cosine[k - 2 * q], -cosine[3 * q - k]};
  return kSign == kForward ? w : conjugate(w);
}

/// Reduces a transform of m points to one of the first half, for the even frequencies, and one of
/// each remaining quarter, for the frequencies 4k + 1 and 4k + 3.
template <Direction kSign>
[[gnu::always_inline]] inline void split(Points z, size_t m) {
  const size_t q = m / 4;
  for (size_t k = 0; k < q; ++k) {
    const Complex a = z[k], b = z[k + q], c = z[k + 2 * q], d = z[k + 3 * q];
    const Complex straight = a - c, turned = quarter_turn<kSign>(b - d);
    Complex first = straight + turned, third = straight - turned;
    if (k != 0) {
      first = first * root<kSign>(m, k);
      third = third * root<kSign>(m, 3 * k);
    }
    z.set(k, a + c);
    z.set(k + q, b + d);
    z.set(k + 2 * q, first);
    z.set(k + 3 * q, third);
  }
}

/// The shortest transforms have their length built in, which unrolls their recursion.
template <Direction kSign, size_t kPoints>
void transform_leaf(Points z) {
  if constexpr (kPoints == 2) {
    const Complex a = z[0], b = z[1];
    z.set(0, a + b);
    z.set(1, a - b);
  } else if constexpr (kPoints > 2) {
    split<kSign>(z, kPoints);
    transform_leaf<kSign, kPoints / 2>(z);
    transform_leaf<kSign, kPoints / 4>(z.from(kPoints / 2));
    transform_leaf<kSign, kPoints / 4>(z.from(kPoints / 4 * 3));
  }
}

/// Leaves the frequencies in bit-reversed order. Going depth first keeps the data in the cache.
template <Direction kSign>
void transform(Points z, size_t m) {
  if (m == 2) return transform_leaf<kSign, 2>(z);
  if (m == 4) return transform_leaf<kSign, 4>(z);
  if (m == 8) return transform_leaf<kSign, 8>(z);
  if (m == 16) return transform_leaf<kSign, 16>(z);
  split<kSign>(z, m);
  transform<kSign>(z, m / 2);
  transform<kSign>(z.from(m / 2), m / 4);
  transform<kSign>(z.from(m / 4 * 3), m / 4);
}

void reverse_bit_order(Points z, size_t m) {
  const size_t half_values = bigint_fft_ip.size();
  const int half_bits = std::countr_zero(half_values);
  const int unused_bits = 2 * half_bits - std::countr_zero(m);
  for (size_t i = 0; i < m; ++i) {
    const size_t low = bigint_fft_ip[i & (half_values - 1)], high = bigint_fft_ip[i >> half_bits];
    const size_t j = (low << half_bits | high) >> unused_bits;
    if (i < j) {
      const Complex saved = z[i];
      z.set(i, z[j]);
      z.set(j, saved);
    }
  }
}

/// Forward: separates the spectra of the even and the odd reals, which the m points mix, and joins
/// them into that of all reals. The inverse direction undoes this. Point m/2 is its own image.
template <Direction kSign>
void untangle(Points z, size_t m) {
  for (size_t k = 1; k < m / 2; ++k) {
    const Complex point = z[k], mirror = conjugate(z[m - k]);
    const Complex even = halve(point + mirror);
    const Complex odd = quarter_turn<kSign>(halve(mirror - point)) * root<kSign>(2 * m, k);
    z.set(k, even + odd);
    z.set(m - k, conjugate(even - odd));
  }
}

std::vector<double> make_cosines(size_t n) {
  std::vector<double> table(n / 2);
  const size_t q = n / 4;
  const double step = 2 * std::numbers::pi / static_cast<double>(n);
  // Angles stay within an eighth of a turn, where their own rounding matters least.
  for (size_t k = 0; k < q; ++k) {
    table[q + k] =
        2 * k <= q ? std::cos(step * static_cast<double>(k)) : std::sin(step * static_cast<double>(q - k));
  }
  for (size_t i = q - 1; i > 0; --i) table[i] = table[2 * i];
  return table;
}

std::vector<uint32_t> make_reversals(size_t points) {
  const int bits = (std::countr_zero(points) + 1) / 2;
  std::vector<uint32_t> table(size_t{1} << bits);
  for (uint32_t i = 1; i < table.size(); ++i) table[i] = table[i / 2] / 2 | (i & 1) << (bits - 1);
  return table;
}

}  // namespace

void bigint_fft_prepare_tables(size_t n) {
  if (bigint_fft_table_len >= n) return;
  bigint_fft_release_tables();
  bigint_fft_w = make_cosines(n);
  bigint_fft_ip = make_reversals(n / 2);
  bigint_fft_table_len = n;
}

void bigint_fft_release_tables() {
  bigint_fft_w = std::vector<double>();
  bigint_fft_ip = std::vector<uint32_t>();
  bigint_fft_table_len = 0;
}

void bigint_fft_forward(std::span<double> data) {
  bigint_fft_prepare_tables(data.size());
  const Points z{data.data()};
  const size_t m = data.size() / 2;
  transform<kForward>(z, m);
  reverse_bit_order(z, m);
  untangle<kForward>(z, m);
  z.set(0, {z[0].re + z[0].im, z[0].re - z[0].im});
}

void bigint_fft_inverse(std::span<double> data) {
  bigint_fft_prepare_tables(data.size());
  const Points z{data.data()};
  const size_t m = data.size() / 2;
  z.set(0, halve({z[0].re + z[0].im, z[0].re - z[0].im}));
  untangle<kInverse>(z, m);
  transform<kInverse>(z, m);
  reverse_bit_order(z, m);
}

void bigint_fft_square_points(std::span<double> y) { bigint_fft_mul_points(y, y); }

void bigint_fft_mul_points(std::span<const double> x, std::span<double> y) {
  y[0] *= x[0];
  y[1] *= x[1];
  const Points product{y.data()};
  for (size_t k = 1; k < y.size() / 2; ++k) product.set(k, Complex{x[2 * k], x[2 * k + 1]} * product[k]);
}

}  // namespace vok
