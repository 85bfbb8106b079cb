// The loops that run a kernel along a run of lines: a one-pass number, or a row of a two-pass one.
//
// The distances are constants, so a loop needs one pointer. It is not inlined and takes its extent at run
// time, so that all lengths share it. A `Layout` says where a line lies:
//
//   static constexpr offset(lines)   from the start of a block to a line in it
//   at(line)                         from the start of the data to the start of a block
#pragma once

#include <type_traits>
#include <utility>

#include "fftcore/operands.h"
#include "fftsse2/kernels/real_pointwise.h"
#include "fftsse2/plan.h"
#include "fftsse2/variant.h"

namespace vok::sse2 {

template <class Layout, int rows, int distance>
LineSet<rows> line_set(Line* first) {
  return make_set<rows>(distance, [first](int row) { return first + Layout::offset(row * distance); });
}

/// What a loop asks of other data meanwhile, given the number of each of its sets: here nothing.
struct NoAhead {
  template <class Hints>
  void at_set(std::size_t) {}
};

/// The sets of `blocks` blocks from `first_line` on whose first line is `residue` modulo `interleave`, in the
/// order of their lines. Each requests the lines of the next set of the same walk: in the same block, or in
/// the next one where the block has no more.
/// Its callers are flattened, which inlines it; forcing it inline as well made the one-pass sweeps take twice
/// as long.
template <class V, class K, int distance, int interleave, class Layout, class Ahead = NoAhead>
inline void sweep_sets(Line* data, Layout layout, std::size_t first_line, int blocks, std::size_t residue,
                       const twiddle_entry* w, Ahead ahead = {}) {
  static_assert(interleave == 1 || K::twiddles_per_set == 0, "a walk that skips sets skips their twiddles");
  constexpr std::size_t span = K::rows * distance;
  constexpr std::ptrdiff_t ahead_lines = Layout::offset(distance > interleave ? interleave : span);
  std::size_t number = 0;
  for (std::size_t line = first_line, end = line + blocks * span; line != end; line += span) {
    Line* block = data + layout.at(line);
    for (std::size_t i = residue; i < distance; i += interleave, w += K::twiddles_per_set) {
      const auto set = line_set<Layout, K::rows, distance>(block + Layout::offset(i));
      V::Hints::visits(set);
      request_next_lines<typename V::Hints, K::next_line_rows>(set, ahead_lines);
      ahead.template at_set<typename V::Hints>(number++);
      K::template run<typename V::Sums>(set, set, w);
    }
    w += K::twiddles_per_block;
  }
}

/// Runs a kernel in place over `blocks` blocks.
template <class V, class K, int distance, class Layout>
[[gnu::flatten, gnu::noinline]] void sweep(Line* data, Layout layout, int first_line, int blocks,
                                           const twiddle_entry* w) {
  sweep_sets<V, K, distance, 1>(data, layout, first_line, blocks, 0, w);
}

/// The same, asking `ahead` for more at each set.
template <class V, class K, int distance, class Layout, class Ahead>
[[gnu::flatten, gnu::noinline]] void sweep_asking(Line* data, Layout layout, int first_line, int blocks,
                                                  const twiddle_entry* w, Ahead ahead) {
  sweep_sets<V, K, distance, 1>(data, layout, first_line, blocks, 0, w, ahead);
}

template <Sign sign, int lines>
inline constexpr Plan kLinePlan = make_plan(sign, lines, Walk::lines);

template <std::size_t index>
using KernelAt = std::variant_alternative_t<index, Kernel>;

/// The level of the first steps of a direction that are not on the words.
constexpr int first_inner_level(const Steps& steps) {
  for (const Step& step : steps)
    if (step.level != kOuterLevel) return step.level;
  return kOuterLevel;
}

/// The sets of a level, over all of its steps: a block has `distance` of them.
constexpr int sets_of_level(const Steps& steps, int level) {
  int sets = 0;
  for (const Step& step : steps)
    if (step.level == level) sets += step.blocks * step.distance;
  return sets;
}

/// Runs the steps of one direction of a plan, all but the outer level. The steps of the first level that it
/// runs ask `first_level` for more at each of their sets.
template <class V, Sign sign, int lines, bool forward, class Layout, class Ahead = NoAhead>
void sweep_inner_levels(Line* data, Layout layout, const double* const* tables, Ahead first_level = {}) {
  static constexpr Steps steps = forward ? kLinePlan<sign, lines>.forward : kLinePlan<sign, lines>.inverse;
  const auto run = [&]<int i>() {
    constexpr Step step = steps[i];
    using K = KernelAt<step.kernel.index()>;
    if constexpr (step.level != kOuterLevel) {
      const twiddle_entry* w = twiddles_of(tables[step.level]) + kTriple * step.first_triple;
      if constexpr (std::is_same_v<Ahead, NoAhead> || step.level != first_inner_level(steps))
        sweep<V, K, step.distance>(data, layout, step.first_row, step.blocks, w);
      else
        sweep_asking<V, K, step.distance>(data, layout, step.first_row, step.blocks, w, first_level);
    }
  };
  [&]<int... i>(std::integer_sequence<int, i...>) { (run.template operator()<i>(), ...); }
  (std::make_integer_sequence<int, steps.size()>{});
}

/// Calls `action` with the operation as a constant, so that each has code of its own.
void with_operation(fft_operation op, auto action) {
  if (op == FFT_OP_FFT_ONLY) return action(std::integral_constant<fft_operation, FFT_OP_FFT_ONLY>{});
  if (op == FFT_OP_SQUARE) return action(std::integral_constant<fft_operation, FFT_OP_SQUARE>{});
  if (op == FFT_OP_MULTIPLY) return action(std::integral_constant<fft_operation, FFT_OP_MULTIPLY>{});
  action(std::integral_constant<fft_operation, FFT_OP_MULTIPLY_TRANSFORMED>{});
}

/// The last level, the product and the first inverse level, over all the line pairs of a line plan, asking
/// `ahead` for more at each pair.
template <class V, Sign sign, fft_operation op, class Layout, class Ahead>
[[gnu::flatten, gnu::noinline]] void sweep_pointwise(const Operands& numbers, Layout layout, int lines,
                                                     const twiddle_entry* w, Ahead ahead) {
  using Sums = typename V::Sums;
  Line *source = lines_of(numbers.source), *factor = lines_of(numbers.factor), *dest = lines_of(numbers.dest);
  const auto pair = [](Line* first) { return line_set<Layout, 2, 1>(first); };
  std::size_t line = 0;
  if constexpr (sign == Sign::minus) {
    ahead.template at_set<typename V::Hints>(0);
    real_pointwise<Sums, op>(pair(source), pair(factor), pair(dest), w, fft_header(numbers.dest).sum_inputs);
    line = 2;
    w += kTriple;
  }
  for (; line != std::size_t(lines); line += 2, w += kTriple) {
    const std::ptrdiff_t at = layout.at(line);
    ahead.template at_set<typename V::Hints>(line / 2);
    if constexpr (op != FFT_OP_MULTIPLY_TRANSFORMED)
      request_next_lines<typename V::Hints, 0b11>(pair(dest + at), Layout::offset(2));
    pointwise_across_lanes<Sums, op>(pair(source + at), pair(factor + at), pair(dest + at), w);
  }
}

}  // namespace vok::sse2
