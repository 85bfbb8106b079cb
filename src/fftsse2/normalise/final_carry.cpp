// The end of a two-pass product. The carries that left the last column group are those of the chains' ends;
// each is added to the low words of the chain above it, and the top chain's carry wraps around to the bottom.
#include "fftsse2/normalise/final_carry.h"

#include <algorithm>

#include "fftsse2/normalise/layout.h"
#include "fftsse2/normalise/two_pass.h"
#include "fftsse2/normalise/zero_pad_fold.h"

namespace vok::sse2 {
namespace {

using namespace layout;

/// The biased carries into a half of the number, or out of it.
struct Halves {
  double lower, upper;
};

/// The carries out of a section that ends with this row.
Halves leaving(const Line& ends) { return {ends[1][1], ends[3][1]}; }

/// Calls join(row, starts) for each row, with the carries that belong at the starts of its chains.
template <class Join>
void for_each_row(const TwoPassNumber& number, const Line* ends, Halves entering, Join join) {
  for_each_section(number.sections, [&](int first, int count) {
    // Slot 1 follows slot 0 of the section's last row, and slot 3 slot 2.
    const Line& last = ends[first + count - 1];
    Line before = {broadcast(entering.lower), last[0], broadcast(entering.upper), last[2]};
    for (int row = first; row < first + count; ++row) {
      Line starts;
      for (int slot = 0; slot < kSlots; ++slot) starts[slot] = Pair{before[slot][1], ends[row][slot][0]};
      join(row, starts);
      before = ends[row];
    }
    entering = leaving(last);
  });
}

/// Adds the digits of a carry to the first words of two chains, without normalising the sums.
template <int kWords, class Chains>
void spread(Pair carry, Chains chains) {
#pragma GCC unroll 4
  for (int i = 0; i + 1 < kWords; ++i) {
    const Word<Pair> words = chains(i);
    words.add(take_digit(carry, words.width));
  }
  chains(kWords - 1).add(carry - kBias);
}

template <int kWords>
void join_weighted(const TwoPassNumber& number, const Line* ends) {
  const int slots = twopass_carry_work.upper_half_cleared ? kUpperSlot : kSlots;
  const Halves out = leaving(ends[number.rows - 1]);
  for_each_row(number, ends, {wrap_around(out.upper), out.lower}, [&](int row, const Line& starts) {
    for (int slot = 0; slot < slots; ++slot) spread<kWords>(starts[slot], number.chains(row, slot));
  });
}

/// Here the places of the upper slots hold the pending high parts of the lower.
void join_zero_padded(const TwoPassNumber& number, const Line* ends) {
  const FoldFactors factors = fold_factors(twopass_carry_work.multiplied);
  const Halves out = leaving(ends[number.rows - 1]);
  const auto bottom = [chains = number.chains(0, 0)](int i) { return lane_of(chains(i), 0); };
  const auto overflow = [chains = number.chains(0, kUpperSlot)](int i) {
    return lane_of(chains(i), 0).stored;
  };
  fold_zero_pad_top(out.lower, out.upper - kBias, factors,
                    {bottom(0), bottom(1), bottom(2), bottom(3), bottom(4), bottom(5), bottom(6)},
                    {overflow(0), overflow(1), overflow(2), overflow(3)});

  constexpr int kLastJoinWord = 4;
  for_each_row(number, ends, {kBias, kBias}, [&](int row, const Line& starts) {
    for (int slot = 0; slot < kUpperSlot; ++slot)
      ripple_with_pending(starts[slot], starts[kUpperSlot + slot] - kBias, factors.k,
                          number.chains(row, slot), kLastJoinWord);
  });
}

}  // namespace

[[gnu::flatten]] void sse2_twopass_final_carry() {
  const TwoPassNumber number{lines_of(fft_dest)};
  Line* const ends = lines_of(fft_table_ptrs.carry_array);
  if (fft_zero_padded)
    join_zero_padded(number, ends);
  else if (fft_wrap_constants.fft_wrap_active)
    join_weighted<4>(number, ends);  // a large k or c makes the words short and the carries long
  else
    join_weighted<2>(number, ends);
  std::fill_n(ends, number.rows, kNoCarries);
  twopass_carry_work = {};
}

void sse2_twopass_norm_exit() {
  fft_header(fft_dest).fft_state_word = fft_post_fft_flag;
  Tally{sum_out_lanes, max_err_lanes}.publish(fft_dest);
}

}  // namespace vok::sse2
