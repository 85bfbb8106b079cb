// The levels of a transform over a number of rows, as data, and the one rule that yields them.
//
// The same plans serve the columns of a two-pass transform, and the lines of a one-pass transform or of the
// real row of pass 2. A minus column of 10 rows, for example:
//
//              forward: 5 points   join, distance 2        radix 2, distance 1
//   rows 0-1     real block     -> real block           -> row 0 real, row 1 complex
//   rows 2-9     complex block  -> 4 complex blocks     -> 8 complex rows
//
// The inverse takes the levels in the opposite order, at half the distances.
#pragma once

#include <array>
#include <bit>
#include <variant>

#include "fftsse2/kernels/complex_kernels.h"
#include "fftsse2/kernels/outer_real_kernels.h"
#include "fftsse2/kernels/premultiplied_kernels.h"
#include "fftsse2/kernels/real_kernels.h"
#include "fftsse2/sign.h"

namespace vok::sse2 {

using Kernel =
    std::variant<radix5_real_forward, radix6_real_forward, radix7_real_forward, radix8_real_forward,
                 radix3_premultiplied_forward, radix4_premultiplied_forward, real4_forward,
                 real4_even_odd_forward, real2_even_odd_forward, real4_even_odd_radix4_forward,
                 radix4_twiddle_forward, radix4_twiddle_forward_scatter, radix4_twiddle_forward_tworow,
                 radix2_twiddle_forward, radix2_twiddle_forward_inline, real2_inverse,
                 real2_inverse_transposing, real4_inverse, real4_inverse_tworow, real4_even_odd_inverse,
                 real4_even_odd_inverse_fourrow, radix2_twiddle_inverse_inline, radix2_twiddle_inverse,
                 radix4_twiddle_inverse, radix4_twiddle_inverse_fourrow, radix5_real_inverse,
                 radix6_real_inverse, radix7_real_inverse, radix8_real_inverse, radix3_premultiplied_inverse,
                 radix4_premultiplied_inverse>;

/// The level on the words. Its table is that of the premultipliers.
inline constexpr int kOuterLevel = -1;

/// One kernel over consecutive blocks. A block is `distance` sets, each of rows that are `distance` apart.
struct Step {
  Kernel kernel;
  int level;  ///< counted from the last forward level; also the number of its table
  int first_row;
  int distance;
  int blocks;
  int first_triple;  ///< in the level's table
};

class Steps {
 public:
  static constexpr int kMaxSteps = 12;

  constexpr void push_back(const Step& step) { steps_[size_++] = step; }
  constexpr int size() const { return size_; }
  constexpr const Step& operator[](int i) const { return steps_[i]; }
  constexpr const Step* begin() const { return steps_.data(); }
  constexpr const Step* end() const { return begin() + size_; }

 private:
  std::array<Step, kMaxSteps> steps_{};
  int size_ = 0;
};

struct Plan {
  Steps forward, inverse;
};

enum class Walk {
  columns,
  scratch_columns,  ///< whose last level scatters
  lines,            ///< whose last level works across the lanes, and is not in the plan
};

class Planner {
 public:
  constexpr Planner(Sign sign, int rows, Walk walk)
      : minus_(sign == Sign::minus),
        rows_(rows),
        odd_factor_(rows >> std::countr_zero(unsigned(rows))),
        walk_(walk) {
    add_outer_level(true);
    add_levels(odd_factor_ == 1 ? rows / 2 : odd_factor_ == 3 ? rows / 3 * 2 : rows / odd_factor_ * 4, true);
    add_outer_level(false);
  }

  constexpr const Plan& plan() const { return plan_; }

 private:
  /// Lays the steps of one level side by side.
  struct Level {
    Steps& steps;
    int number, rows;
    int row = 0, triple = 0;

    template <class K>
    constexpr void one_block(K kernel, int distance, int triples = K::twiddles_per_block / kTriple) {
      steps.push_back({kernel, number, row, distance, 1, triple});
      row += K::rows * distance;
      triple += triples;
    }

    template <class K>
    constexpr void the_rest(K kernel, int distance) {
      steps.push_back({kernel, number, row, distance, (rows - row) / (K::rows * distance), triple});
    }
  };

  constexpr void add_outer_level(bool forward) {
    Level level{forward ? plan_.forward : plan_.inverse, kOuterLevel, rows_};
    const auto add = [&]<class Forward, class Inverse>(Forward there, Inverse back) {
      forward ? level.the_rest(there, rows_ / Forward::rows) : level.the_rest(back, rows_ / Inverse::rows);
    };
    if (!minus_ && odd_factor_ == 3)
      return add(radix3_premultiplied_forward{}, radix3_premultiplied_inverse{});
    if (!minus_) return add(radix4_premultiplied_forward{}, radix4_premultiplied_inverse{});
    if (odd_factor_ == 3) return add(radix6_real_forward{}, radix6_real_inverse{});
    if (odd_factor_ == 5) return add(radix5_real_forward{}, radix5_real_inverse{});
    if (odd_factor_ == 7) return add(radix7_real_forward{}, radix7_real_inverse{});
    add(radix8_real_forward{}, radix8_real_inverse{});
  }

  /// Cuts complex blocks of `span` rows down to the end. One level of radix 2 makes up for an odd number of
  /// halvings: it is the first in a plus transform, and the one after the join in a minus transform.
  constexpr void add_levels(int span, bool joins) {
    const int lane_levels = walk_ == Walk::lines ? 1 : 0;
    const int halvings = std::countr_zero(unsigned(span)) - lane_levels;
    if (halvings == 0) return;
    const int radix = halvings % 2 == 0 || (minus_ && joins && halvings > 1) ? 4 : 2;
    const int distance = span / radix, number = (halvings - 1) / 2 + lane_levels;
    const int factor = joins ? odd_factor_ : 1;
    Level forward{plan_.forward, number, rows_}, inverse{plan_.inverse, number, rows_};
    radix == 4 ? add_forward4(forward, distance, factor) : add_forward2(forward, distance, factor);
    add_levels(distance, false);
    radix == 4 ? add_inverse4(inverse, distance / 2, factor) : add_inverse2(inverse, distance / 2);
  }

  // `factor` is the odd factor of the outer level where that comes directly before, and otherwise 1.

  constexpr void add_forward4(Level& level, int distance, int factor) const {
    if (minus_ && factor == 1) level.one_block(real4_even_odd_radix4_forward{}, distance);
    if (minus_ && factor == 3) level.one_block(real4_even_odd_forward{}, distance);
    if (minus_ && factor > 3) level.one_block(real4_forward{}, distance);
    if (factor == (minus_ ? 7 : 3)) level.one_block(radix4_twiddle_forward_tworow{}, distance);
    if (walk_ == Walk::scratch_columns && distance == 1)
      return level.the_rest(radix4_twiddle_forward_scatter{}, 1);
    level.the_rest(radix4_twiddle_forward{}, distance);
  }

  constexpr void add_forward2(Level& level, int distance, int factor) const {
    // The real kernel's eighth root is a constant; the table has a triple for it all the same.
    if (minus_ && factor == 1) level.one_block(real2_even_odd_forward{}, distance, 1);
    if (minus_ && factor == 3) level.one_block(real2_inverse{}, distance);
    if (!minus_ && factor == 3) level.one_block(radix2_twiddle_forward_inline{}, distance / 2);
    level.the_rest(radix2_twiddle_forward{}, distance);
  }

  // A distance of 0 stands for the two values in one line.

  constexpr void add_inverse4(Level& level, int distance, int factor) const {
    if (distance == 0) {
      if (minus_)
        factor > 3 ? level.one_block(real4_inverse{}, 1) : level.one_block(real4_even_odd_inverse{}, 1);
      return level.the_rest(radix4_twiddle_inverse{}, 1);
    }
    if (minus_ && factor > 3) level.one_block(real4_inverse_tworow{}, distance);
    if (minus_ && factor <= 3) level.one_block(real4_even_odd_inverse_fourrow{}, distance);
    level.the_rest(radix4_twiddle_inverse_fourrow{}, distance);
  }

  constexpr void add_inverse2(Level& level, int distance) const {
    if (distance == 0) {
      if (minus_) level.one_block(real2_inverse{}, 1);
      return level.the_rest(radix2_twiddle_inverse_inline{}, 1);
    }
    if (minus_) level.one_block(real2_inverse_transposing{}, distance);
    level.the_rest(radix2_twiddle_inverse{}, distance);
  }

  bool minus_;
  int rows_, odd_factor_;
  Walk walk_;
  Plan plan_;
};

/// `rows` is 1, 3, 5 or 7 times a power of two; a plus transform has only the first two.
constexpr Plan make_plan(Sign sign, int rows, Walk walk) { return Planner(sign, rows, walk).plan(); }

}  // namespace vok::sse2
