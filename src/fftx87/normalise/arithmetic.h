// Add, subtract and copy on stored words, for either layout.
//
// A layout offers:
//   for_each_pair(visit)   visit(offset, scales) for every pair, lowest word first
//   first_scales()         the scales of pair 0
//   keep_top_remainder(x, carry)   the k > 1 step of `split_top_carry`
#pragma once

#include <cstddef>

#include "fftcore/norm_table.h"
#include "fftx87/normalise/carry.h"

namespace vok::x87 {

/// Stores the words of one result as they come.
template <class Layout>
struct PlainResult {
  Pair* pairs;

  void put(std::ptrdiff_t at, Complex words, const auto&) const { store(pairs[at], words); }
  void finish() const {}
};

/// Normalises them. The last carries of a sum are tiny, so they need no rounding where they enter.
template <class Layout>
struct NormalisedResult {
  Pair* pairs;
  Real low = biased(0), high = biased(0);

  void put(std::ptrdiff_t at, Complex words, const auto& scales) {
    low += digit_of(words.re, scales, 0);
    high += digit_of(words.im, scales, 1);
    store_digit(pairs[at], 0, scales, low);
    store_digit(pairs[at], 1, scales, high);
  }
  void finish() const {
    Real top = unbiased(high);
    Layout::keep_top_remainder(&pairs->re, fft_wrap_constants.fft_high_word_offsets, top);
    add_digit(*pairs, 0, Layout::first_scales(), top * x87_constants.minus_c);
    add_digit(*pairs, 1, Layout::first_scales(), unbiased(low));
  }
};

template <class Layout, template <class> class Result>
struct Arithmetic {
  static void add() {
    combine([](Complex a, Complex b) { return a + b; });
  }
  static void subtract() {
    combine([](Complex a, Complex b) { return b - a; });
  }

  [[gnu::flatten]] static void add_and_subtract() {
    const ExtendedPrecision precision;
    const Pair *a = as_pairs(fft_operand1), *b = as_pairs(fft_operand2);
    Result<Layout> sums{as_pairs(fft_dest)}, differences{as_pairs(fft_dest2)};
    Layout::for_each_pair([&](std::ptrdiff_t at, const auto& scales) {
      const Pair x = a[at], y = b[at];
      sums.put(at, load(x) + load(y), scales);
      differences.put(at, load(x) - load(y), scales);
    });
    differences.finish();
    sums.finish();
  }

 private:
  [[gnu::flatten]] static void combine(auto operation) {
    const ExtendedPrecision precision;
    const Pair *a = as_pairs(fft_operand1), *b = as_pairs(fft_operand2);
    Result<Layout> result{as_pairs(fft_dest)};
    Layout::for_each_pair([&](std::ptrdiff_t at, const auto& scales) {
      result.put(at, operation(load(a[at]), load(b[at])), scales);
    });
    result.finish();
  }
};

template <class Layout>
void copy_zero_low() {
  const Pair* source = as_pairs(fft_operand1);
  Pair* dest = as_pairs(fft_dest);
  Layout::for_each_pair([=, to_clear = fft_word_count](std::ptrdiff_t at, const auto&) mutable {
    dest[at] = {to_clear-- > 0 ? 0 : source[at].re, source[at].im};
  });
}

/// The arithmetic at the head of a table of normalisers, in its order: the sum normalised and plain, the
/// difference normalised and plain, both at once normalised and plain, and the copy that clears the low
/// words; the same seven for either layout.
template <class Layout>
constexpr Routines<7> arithmetic_of() {
  using Plain = Arithmetic<Layout, PlainResult>;
  using Normalising = Arithmetic<Layout, NormalisedResult>;
  return {Normalising::add,
          Plain::add,
          Normalising::subtract,
          Plain::subtract,
          Normalising::add_and_subtract,
          Plain::add_and_subtract,
          copy_zero_low<Layout>};
}

}  // namespace vok::x87
