// The judge of the transforms: spectra and convolutions as plain sums, and the order in which they are
// stored.
#pragma once

#include <bit>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace vok::test {

using Value = std::complex<double>;
using Sequence = std::vector<Value>;

inline Value root_of_unity(double turns) { return std::polar(1.0, 2 * std::numbers::pi * turns); }

inline int reversed(int value, int bits) {
  int result = 0;
  for (int i = 0; i < bits; ++i) result = 2 * result + (value >> i & 1);
  return result;
}

/// The place of `position` in digit-reversed order, among `count` = odd * 2^bits.
inline int digit_reversed(int position, int count) {
  const int bits = std::countr_zero(unsigned(count));
  return reversed(position, bits) * (count >> bits) + (position >> bits);
}

/// Gives the sum of x[j] e^(2 pi i j (k + twist) / size) for any k.
class DirectDft {
 public:
  explicit DirectDft(Sequence x, double twist = 0) : x_(std::move(x)), roots_(x_.size()) {
    for (std::size_t j = 0; j < x_.size(); ++j) {
      x_[j] *= root_of_unity(j * twist / x_.size());
      roots_[j] = root_of_unity(double(j) / x_.size());
    }
  }

  Value operator[](std::size_t k) const {
    Value sum;
    for (std::size_t j = 0, jk = 0; j < x_.size(); ++j, jk += jk + k < x_.size() ? k : k - x_.size())
      sum += x_[j] * roots_[jk];
    return sum;
  }

 private:
  Sequence x_, roots_;
};

/// Term n of the product of x and y, where what wraps around is turned by `twist`.
inline Value convolution(const Sequence& x, const Sequence& y, double twist, std::size_t n) {
  Value plain, wrapped;
  for (std::size_t j = 0; j <= n; ++j) plain += x[j] * y[n - j];
  for (std::size_t j = n + 1; j < x.size(); ++j) wrapped += x[j] * y[n + x.size() - j];
  return plain + wrapped * root_of_unity(twist);
}

/// One of each conjugate pair among the frequencies of `count` real values, without the two real terms.
inline std::vector<int> complex_frequencies(int count) {
  if (count == 2) return {};
  const int odd = count >> std::countr_zero(unsigned(count));
  const int radix = odd == 1 ? 2 : odd, step = odd == 1 ? 4 : odd;
  std::vector<int> list = complex_frequencies(count / radix);
  for (int& k : list) k *= radix;
  for (int r = 1; r <= radix / 2; ++r)
    for (int t = 0; t < count / step; ++t) list.push_back(r + step * digit_reversed(t, count / step));
  return list;
}

/// A complex term of a stored spectrum, by the numbers of its two doubles.
struct Term {
  int frequency, re, im;
};

/// The transformed form of `length` real words. Doubles 0 and 1 are the terms 0 and length / 2.
inline std::vector<Term> real_spectrum_terms(int length) {
  std::vector<Term> terms;
  int at = 2;
  for (const int k : complex_frequencies(16)) {
    terms.push_back({k * length / 16, at, at + 1});
    at += 2;
  }
  for (const int first : complex_frequencies(length / 8)) {
    for (const int eighths : {0, 4, 2, 6}) {
      for (int lane = 0; lane < 2; ++lane)
        terms.push_back({first + (eighths + lane) * length / 8, at + lane, at + lane + 2});
      at += 4;
    }
  }
  return terms;
}

/// Small whole numbers, so that an error of any size that matters stands out.
inline double random_word() {
  static std::mt19937 engine;
  return int(engine() % 201) - 100;
}

}  // namespace vok::test
