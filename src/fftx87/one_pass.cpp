/*
 * Runs a whole transform or product over a single column: the outer levels forward, the innermost
 * level with the point-wise product, then the same outer levels in reverse order and the
 * normalisation. The operation in `fft_op_code` decides which of these parts run.
 */
#include "fftx87/one_pass.h"

#include "fftx87/level.h"
#include "fftx87/pointwise.h"
#include "fftx87/saved_words.h"

namespace vok::x87 {
namespace {

Column column_of(fft_number x) { return {.first = as_pairs(x), .width = 1, .pitch = 1}; }

void innermost_level(const Plan& plan, const Operands& operands) {
  // With 40 elements, a minus transform has one real block in pairs 0 to 3 and nine complex ones
  // from pair 4 on, with entries 0 to 8.
  const int real_blocks = plan.sign == minus ? 1 : 0;
  if (real_blocks) pointwise_real_block(operands);
  pointwise_complex_blocks(operands, 4 * real_blocks, plan.elements / 4 - real_blocks,
                           entries_of<Twiddles>(plan_table(plan.levels().back())));
}

}  // namespace

void run_one_pass(const Plan& plan) {
  const ExtendedPrecision precision;
  const Operands operands = operands_of(fft_op_code);
  const Column dest = column_of(operands.dest);
  const auto outer_levels = plan.levels().first(plan.level_count - 1);

  if (transforms_forward()) {
    // Has to come before the first level, which overwrites the words when source and destination
    // are the same, as in a square.
    save_words_if_zero_padded(operands);
    Column from = column_of(operands.source);
    for (const Level level : outer_levels) {
      run_level(Direction::forward, level, plan.elements, plan_table(level), from, dest);
      from = dest;
    }
  }
  innermost_level(plan, operands);
  if (!is_product()) return;
  for (auto level = outer_levels.rbegin(); level != outer_levels.rend(); ++level)
    run_level(Direction::inverse, *level, plan.elements, plan_table(*level), dest, dest);
  fft_normalise_routine();
}

}  // namespace vok::x87
