// The course of every two-pass operation:
//
//   forward pass 1, group by group, unless the last product did it
//   pass 2
//   for each group: inverse pass 1, normalise, and with the post-FFT flag at once the next forward pass 1
//   the final carry, and with the flag forward pass 1 of the groups that had to wait for it
//
// With the flag a squaring thus walks the number twice, not three times.
#pragma once

#include <algorithm>

#include "fftx87/geometry.h"
#include "fftx87/level.h"
#include "fftx87/normalise/two_pass.h"
#include "fftx87/prefetch.h"
#include "fftx87/saved_words.h"
#include "fftx87/two_pass.h"

namespace vok::x87 {

template <class Prefetch>
class TwoPassFrame {
 public:
  TwoPassFrame(const TwoPassShape& shape, fft_operation operation)
      : shape_(shape), operands_(operands_of(operation)) {}

  void run() const {
    const ExtendedPrecision precision;
    if (operands_.transforms_forward() && fft_header(operands_.source).fft_state_word == FFT_STATE_WORDS) {
      save_words_if_zero_padded(operands_);
      forward_pass(operands_.source, geometry_.groups());
    }
    shape_.pass2(operands_);
    if (!operands_.is_product()) return x87_twopass_fft_only_exit();

    inverse_pass();
    x87_twopass_final_carry();
    if (fft_post_fft_flag) {
      if (fft_zero_padded) save_words_from_middle(operands_.dest, operands_.dest);
      forward_pass(operands_.dest, waiting_groups());
    }
    x87_twopass_norm_exit();
  }

 private:
  int waiting_groups() const { return kFinalCarryPairs / geometry_.group_width; }

  /// Where the levels between the first and the last work on a group that belongs at `home`.
  Column workplace(const Column& home) const { return shape_.through_scratch ? geometry_.scratch() : home; }

  /// For the group after `group`, over this many walks through the levels.
  LookAhead<Prefetch> look_ahead(fft_number x, int group, int walks) const {
    const bool is_last = group + 1 == geometry_.groups();
    return {geometry_.group(x, is_last ? group : group + 1), is_last ? 0 : geometry_.rows,
            walks * shape_.columns.level_count};
  }

  void forward_pass(fft_number source, int groups) const {
    for (int group = 0; group < groups; ++group) {
      LookAhead<Prefetch> next = look_ahead(source, group, 1);
      forward_levels(geometry_.group(source, group), geometry_.group(operands_.dest, group), next);
    }
  }

  void inverse_pass() const {
    start_normalising();
    for (int group = 0; group < geometry_.groups(); ++group) {
      const bool goes_on = fft_post_fft_flag && group >= waiting_groups();
      LookAhead<Prefetch> next = look_ahead(operands_.dest, group, goes_on ? 2 : 1);
      const Column home = geometry_.group(operands_.dest, group), work = workplace(home);
      inverse_levels(home, next);
      normalise_group(work, geometry_.group_counter(group));
      if (goes_on) {
        if (fft_zero_padded && group + 1 == geometry_.groups())
          save_words_below_middle(operands_.dest, &work.first->re,
                                  fft_wrap_constants.fft_high_word_scratch_offsets);
        forward_levels(work, home, next);
      } else if (shape_.through_scratch) {
        for (int row = 0; row < geometry_.rows; ++row) std::copy_n(work[row], work.width, home[row]);
      }
    }
  }

  /// The first level gathers the group from `from`, and the last one puts it at `home`.
  void forward_levels(Column from, const Column& home, LookAhead<Prefetch>& next) const {
    const auto levels = shape_.columns.levels();
    for (const Level& level : levels) {
      const Column to = &level == &levels.back() ? home : workplace(home);
      run_level(Direction::forward, level, geometry_.rows, plan_table(level), from, to);
      next.fetch_share();
      from = to;
    }
  }

  /// Leaves the group at its workplace.
  void inverse_levels(const Column& home, LookAhead<Prefetch>& next) const {
    const auto levels = shape_.columns.levels();
    const Column work = workplace(home);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
      const Column& from = level == levels.rbegin() ? home : work;
      run_level(Direction::inverse, *level, geometry_.rows, plan_table(*level), from, work);
      next.fetch_share();
    }
  }

  const TwoPassShape& shape_;
  const Operands operands_;
  const Geometry geometry_;
};

}  // namespace vok::x87
