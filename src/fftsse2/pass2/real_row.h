// Pass 2 on row 0 of a minus transform, whose n lines hold the real block that the columns end in:
//
//   even[i] even[i+n]   odd[i] odd[i+n]   |   z[i].re z[i+n].re   z[i].im z[i+n].im
//
// The first step does a level of radix 2 within each line, and makes two neighbouring lines the two lanes.
// That leaves exactly what the first level of a one-pass transform leaves, with its real half in the even
// lines and its complex half in the odd lines; so the rest is the line plan of that transform.
#pragma once

#include "fftsse2/line_sweeps.h"
#include "fftsse2/pass2/row_look_ahead.h"

namespace vok::sse2 {

struct Interleaved {
  std::size_t half;

  static constexpr std::ptrdiff_t offset(std::size_t lines) { return padded(2 * lines); }
  constexpr std::ptrdiff_t at(std::size_t line) const {
    return line < half ? offset(line) : offset(line - half) + 1;
  }
};

/// Radix 2 on the three sequences, from two lines to a real and a complex one.
template <Form form>
void radix2_rot8(const Line* x, Line* y) {
  const auto [even, re, odd, im] = load_packed(x[0], x[1]);
  const auto [sum, difference] = butterfly<form>(even.re, even.im);
  y[0].set(sum, difference, odd.re, odd.im);
  store(y[1], odd4_forward<form>({re.re, im.re}, {re.im, im.im}));
}

template <class V>
[[gnu::flatten, gnu::noinline]] void real_row_first_step(const Line* source, Line* dest, std::size_t lines) {
  constexpr Address lead = 512;
  for (std::size_t line = 0; line < lines; line += 2) {
    V::Hints::line_pair(address_of(dest + padded(line)) + lead);
    radix2_rot8<V::Sums::other>(source + padded(line), dest + padded(line));
  }
}

template <class V>
[[gnu::flatten, gnu::noinline]] void real_row_last_step(Line* row, std::size_t lines) {
  constexpr Form form = V::Sums::other;
  for (std::size_t line = 0; line < lines / 2; line += 2) {
    Line *low = row + padded(line), *high = row + padded(line + lines / 2);
    const auto inputs = [&](int which) {
      return Quad{low[0].split(which), high[0].split(which), low[1].split(which), high[1].split(which)};
    };
    const auto restore = [](Line* to, const Quad& z) {
      const auto [sum, difference] = butterfly<form>(z.z0.re, z.z0.im);
      const auto [first, second] = odd4_inverse<form, V::Sums::eighth_root_inverse>(z.z2, z.z3);
      store_packed(to[0], to[1], {{sum, difference}, {first.re, second.re}, z.z1, {first.im, second.im}});
    };
    const Quad a = inputs(0), b = inputs(1);
    restore(low, a);
    restore(high, b);
  }
}

/// The whole next row, a line pair for each pair of lines of the product, the slowest loop.
struct NextRowByPairs {
  const Line* next;

  template <class Hints>
  void at_set(std::size_t pair) {
    Hints::line_pair(address_of(next + padded(2 * pair)));
  }
};

/// The forward levels after the first step. A row that shares out its look-ahead asks for its share of the
/// next row in the first of them, and for nothing in its product.
template <class V, int n>
void real_row_forward_levels(Line* row, const double* const* tables, const Line* next_row) {
  constexpr Interleaved layout{n / 2};
  if constexpr (ahead_by_stages(n)) {
    constexpr const Steps& steps = kLinePlan<Sign::minus, n>.forward;
    // Each step of the level numbers its sets from 0, and asks at every other one.
    static_assert(sets_of_level(steps, first_inner_level(steps)) == 2 * kRealRowAhead.requests());
    touch_words<typename V::Hints>(address_of(next_row), kRealRowAhead.pages, kRealRowAhead.page_count);
    AheadStream stream(next_row, kRealRowAhead);
    sweep_inner_levels<V, Sign::minus, n, true>(row, layout, tables, StreamAhead{&stream});
  } else {
    sweep_inner_levels<V, Sign::minus, n, true>(row, layout, tables);
  }
}

template <class V, int n>
void transform_real_row(fft_operation op, const Operands& numbers, const Line* next_row) {
  constexpr Interleaved layout{n / 2};
  Line* row = lines_of(numbers.dest);
  const double* const* tables = fft_table_ptrs.pass2_level_tables.data();

  if (op != FFT_OP_MULTIPLY_TRANSFORMED) {
    real_row_first_step<V>(lines_of(numbers.source), row, n);
    real_row_forward_levels<V, n>(row, tables, next_row);
  }
  with_operation(op, [&](auto constant) {
    const twiddle_entry* w = twiddles_of(tables[0]);
    if constexpr (ahead_by_stages(n))
      sweep_pointwise<V, Sign::minus, constant()>(numbers, layout, n, w, NoAhead{});
    else
      sweep_pointwise<V, Sign::minus, constant()>(numbers, layout, n, w, NextRowByPairs{next_row});
  });
  if (op != FFT_OP_FFT_ONLY) {
    sweep_inner_levels<V, Sign::minus, n, false>(row, layout, tables);
    real_row_last_step<V>(row, n);
  }
}

}  // namespace vok::sse2
