// The course of every two-pass operation:
//
//   forward pass 1, group by group, unless the last product did it
//   pass 2
//   for each group: inverse pass 1, normalise, and with the post-FFT flag at once the next forward pass 1
//   the final carry, and with the flag forward pass 1 of the groups that had to wait for it
//
// With the flag a squaring thus walks the number twice, not three times. Where a group goes through the
// scratch area, a forward pass copies it there before its first level, and its last level writes it home; an
// inverse pass takes it from home in its first level, and after the normaliser copies it back unless the
// forward levels follow at once.
#include "fftx87/two_pass.h"

#include <algorithm>

#include "fftx87/geometry.h"
#include "fftx87/level.h"
#include "fftx87/normalise/two_pass.h"
#include "fftx87/saved_words.h"

namespace vok::x87 {
namespace {

class Frame {
 public:
  Frame(const TwoPassShape& shape, LookAhead* look_ahead) : shape_(shape), look_ahead_(look_ahead) {}

  void run() const {
    if (transforms_forward() && fft_header(operands_.source).fft_state_word == FFT_STATE_WORDS) {
      save_words_if_zero_padded(operands_);
      forward_pass(operands_.source, geometry_.groups());
    }
    shape_.pass2(operands_);
    if (!is_product()) return x87_twopass_fft_only_exit();

    inverse_pass();
    x87_twopass_final_carry();
    if (fft_post_fft_flag) {
      if (fft_zero_padded) save_words_from_middle(operands_.dest, operands_.dest);
      forward_pass(operands_.dest, waiting_groups());
    }
    x87_twopass_norm_exit();
  }

 private:
  /// A column group of the destination, in a pass over the first `groups`.
  struct Group {
    Column home;
    Column work;             ///< where the levels between the first and the last have it
    std::ptrdiff_t to_next;  ///< in pairs; the last of a pass looks ahead as if it ended its row
  };

  Group group_at(int index, int groups) const {
    const Column home = geometry_.group(operands_.dest, index);
    const int column = index * home.width;
    return {.home = home,
            .work = shape_.storage == Storage::scratch ? geometry_.scratch() : home,
            .to_next = index + 1 == groups ? home.width + 2 * kPairsPerPad
                                           : column_offset(column + home.width) - column_offset(column)};
  }

  int waiting_groups() const { return kFinalCarryPairs / geometry_.group_width; }

  /// Through the scratch area a group is first copied there, and its levels read only the copy.
  void forward_pass(fft_number source, int groups) const {
    for (int index = 0; index < groups; ++index) {
      const Group group = group_at(index, groups);
      Column from = geometry_.group(source, index);
      if (shape_.storage == Storage::scratch) {
        copy_rows(from, group.work);
        from = group.work;
      }
      forward_levels(from, group);
    }
  }

  void inverse_pass() const {
    start_normalising();
    for (int index = 0, groups = geometry_.groups(); index < groups; ++index) {
      const Group group = group_at(index, groups);
      inverse_levels(group);
      normalise_group(group.work, geometry_.group_counter(index));
      if (fft_post_fft_flag && index >= waiting_groups()) {
        if (fft_zero_padded && index + 1 == groups)
          save_words_below_middle(operands_.dest, &group.work.first->re,
                                  fft_wrap_constants.fft_high_word_scratch_offsets);
        forward_levels(group.work, group);
      } else if (shape_.storage == Storage::scratch) {
        copy_rows(group.work, group.home);
      }
    }
  }

  /// Row by row, in order.
  void copy_rows(const Column& from, const Column& to) const {
    for (int row = 0; row < geometry_.rows; ++row) std::copy_n(from[row], geometry_.group_width, to[row]);
  }

  /// The first level reads the group at `from`, and the last one puts it at home.
  void forward_levels(Column from, const Group& group) const {
    if (look_ahead_) look_ahead_->begin_group(Direction::forward, group.home, group.to_next);
    const auto levels = shape_.columns.levels();
    for (const Level& level : levels) {
      const Column& to = &level == &levels.back() ? group.home : group.work;
      run_level(Direction::forward, level, geometry_.rows, plan_table(level), from, to, look_ahead_);
      from = to;
    }
  }

  /// Leaves the group at `work`.
  void inverse_levels(const Group& group) const {
    if (look_ahead_) look_ahead_->begin_group(Direction::inverse, group.home, group.to_next);
    const auto levels = shape_.columns.levels();
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
      const Column& from = level == levels.rbegin() ? group.home : group.work;
      run_level(Direction::inverse, *level, geometry_.rows, plan_table(*level), from, group.work,
                look_ahead_);
    }
  }

  const TwoPassShape& shape_;
  LookAhead* const look_ahead_;
  const Operands operands_ = operands_of(fft_op_code);
  const Geometry geometry_;
};

}  // namespace

void run_two_pass(const TwoPassShape& shape, LookAhead* look_ahead) {
  const ExtendedPrecision precision;
  Frame(shape, look_ahead).run();
}

}  // namespace vok::x87
