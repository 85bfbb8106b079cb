// A transform short enough to be done in one piece.
//
// It is a column transform with the lines for rows, whose lanes hold consecutive words. At rest a line has
// them in neighbouring slots instead, so that the normaliser can run a carry along each lane. With j = 2 line
// and a length of 2^k or 3 * 2^k, the low half of a line holds these words, and the high half those len/2 on:
//
//   at rest                       j   j + len/4   |   j + 1       j + 1 + len/4
//   in and after the transform    j   j + 1       |   j + len/4   j + 1 + len/4
//
// The first level exchanges the middle words as it reads, and the normaliser exchanges them back.
#pragma once

#include "fftsse2/line_sweeps.h"
#include "fftsse2/zero_pad.h"

namespace vok::sse2 {

/// The data stay in the cache from one operation to the next, and no form of a sum is prescribed.
struct OnePassVariant : Policies<DirectSums, NoHints> {};

struct Contiguous {
  static constexpr std::ptrdiff_t offset(std::size_t lines) { return lines; }
  static constexpr std::ptrdiff_t at(std::size_t line) { return line; }
};

/// Presents lines at rest as the transform wants them.
template <int rows>
struct WordsAtRest {
  LineSet<rows> set;

  Line operator[](int row) const { return middles_exchanged(set[row]); }
};

template <class K>
[[gnu::flatten, gnu::noinline]] void sweep_first_level(Line* source, Line* dest, int distance,
                                                       const twiddle_entry* w) {
  const auto set = [distance](Line* first) {
    return make_set<K::rows>(distance, [=](int row) { return first + row * distance; });
  };
  for (std::ptrdiff_t i = 0; i < distance; ++i, w += K::twiddles_per_set)
    K::template run<OnePassVariant::Sums>(WordsAtRest<K::rows>{set(source + i)}, set(dest + i), w);
}

/// Takes the products that wrapped around out of words 0 to 6, and returns their sums for the sum check.
/// `section` is the number of lines after which the words go on in the next slot.
inline Pair unwrap_zero_pad_products(Line* data, int section) {
  Pair removed{};
  for (int i = 0; i < 4; ++i) {
    const Pair wrapped =
        Pair{zero_pad_products[2 * i], i < 3 ? zero_pad_products[2 * i + 1] : 0} * xmm_constant_pairs.unscale;
    data[i % section].slot[i / section] -= wrapped;
    removed += wrapped;
  }
  return removed;
}

template <Sign sign, int length, fft_operation op>
void run_one_pass() {
  using V = OnePassVariant;
  constexpr int lines = length / kLineDoubles;
  constexpr const Plan& plan = kLinePlan<sign, lines>;
  constexpr Step first = plan.forward[0], last = plan.inverse[plan.inverse.size() - 1];
  const Operands numbers = operands_of(op);
  Line* data = lines_of(numbers.dest);
  const double* const* tables = fft_table_ptrs.pass1_level_tables.data();
  const twiddle_entry* premultipliers = twiddles_of(fft_table_ptrs.plus_premultiplier_table);
  const bool zero_padded = sign == Sign::minus && fft_zero_padded;

  if constexpr (op != FFT_OP_MULTIPLY_TRANSFORMED) {
    if (zero_padded) save_middle_words(numbers.dest, numbers.source, kOnePassUpperWords);
    sweep_first_level<KernelAt<first.kernel.index()>>(lines_of(numbers.source), data, first.distance,
                                                      premultipliers);
    sweep_inner_levels<V, sign, lines, true>(data, Contiguous{}, tables);
  }
  sweep_pointwise<V, sign, op>(numbers, Contiguous{}, lines, twiddles_of(tables[0]), NoAhead{});
  if constexpr (op != FFT_OP_FFT_ONLY) {
    if (zero_padded) form_zero_pad_products(numbers.source, numbers.factor);
    sweep_inner_levels<V, sign, lines, false>(data, Contiguous{}, tables);
    sweep<V, KernelAt<last.kernel.index()>, last.distance>(data, Contiguous{}, 0, 1, premultipliers);
    constexpr int section = lines % 5 == 0 ? lines / 5 : lines % 7 == 0 ? lines / 7 : lines;
    sum_out_lanes = zero_padded ? unwrap_zero_pad_products(data, section) : Pair{};
    fft_normalise_routine();
  }
}

template <Sign sign, int length>
inline constexpr fft_routine kOnePass = {
    run_one_pass<sign, length, FFT_OP_FFT_ONLY>, run_one_pass<sign, length, FFT_OP_SQUARE>,
    run_one_pass<sign, length, FFT_OP_MULTIPLY>, run_one_pass<sign, length, FFT_OP_MULTIPLY_TRANSFORMED>};

}  // namespace vok::sse2
