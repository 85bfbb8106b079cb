// What pass 1 of a prefetching twin asks for, a few lines before each set of rows that it combines.
//
//   rows of 256 pairs               the next group, in some rows of the set
//   longer rows, in place           the lines of this group that the level reads next
//   longer rows, through scratch    the next group, in one walk down the rows of the destination
#pragma once

#include <algorithm>
#include <cstddef>

#include "fftx87/geometry.h"
#include "fftx87/level.h"
#include "fftx87/plan.h"

namespace vok::x87 {

class LookAhead : public SetObserver {
 public:
  /// Comes before the levels of the group that belongs at `home`. The next one lies `to_next` pairs on.
  virtual void begin_group(Direction, const Column& /*home*/, std::ptrdiff_t /*to_next*/) {}
};

template <class Prefetch>
class NextGroupLookAhead final : public LookAhead {
  void before(const ElementSet& set) override {
    constexpr int kMostRows = 3;
    const int width = set.column.width;
    for (int j = 0; j < std::min(set.radix, 2 * kMostRows); j += 2)
      for (int pair = 0; pair < width; pair += kPairsPerLine) Prefetch::line(set[j], width + pair);
  }
};

/// A group has two lines. The butterflies on either are preceded by hints for the other, in two rows.
template <class Prefetch>
class OtherLineLookAhead final : public LookAhead {
  void before(const ElementSet& set) override {
    const std::ptrdiff_t to_next_set = (set.next_first() - set.first) * set.column.pitch;
    for (const std::ptrdiff_t ahead : {std::ptrdiff_t{kPairsPerLine}, to_next_set})
      for (int j = 0; j < 2; ++j) Prefetch::line(set[j], ahead);
  }
};

/// The inverse levels walk the rows below `inverse_end`, and the forward levels those from `forward_start`
/// on. So a group that goes through both with the post-FFT flag asks for all of the next one.
struct WalkSplit {
  Sign sign;
  int rows, inverse_end, forward_start;
};

inline constexpr WalkSplit kWalkSplits[] = {
    {minus, 80, 35, 35},    {minus, 96, 48, 48},    {minus, 112, 55, 55},   {minus, 128, 64, 64},
    {minus, 160, 71, 71},   {minus, 192, 79, 79},   {minus, 224, 87, 87},   {minus, 256, 96, 96},
    {minus, 320, 160, 160}, {minus, 384, 184, 184}, {minus, 448, 224, 224}, {minus, 512, 256, 256},
    {plus, 96, 46, 44},     {plus, 128, 64, 64},    {plus, 192, 80, 80},    {plus, 256, 128, 128},
    {plus, 384, 184, 176},  {plus, 512, 256, 256},
};

template <class Prefetch>
class RowWalkLookAhead final : public LookAhead {
 public:
  explicit RowWalkLookAhead(const Plan& plan)
      : split_(*std::ranges::find_if(
            kWalkSplits,
            [&](WalkSplit split) { return split.sign == plan.sign && split.rows == plan.elements; })),
        work_(plan.elements * (plan.level_count - 1)) {}

 private:
  void begin_group(Direction direction, const Column& home, std::ptrdiff_t to_next) override {
    const bool forward = direction == Direction::forward;
    row_ = home[forward ? split_.forward_start : 0];
    rows_ = forward ? split_.rows - split_.forward_start : split_.inverse_end;
    pitch_ = home.pitch;
    to_next_ = to_next;
    walked_ = work_done_ = 0;
  }

  /// The walk keeps pace with the levels. That of stride 1 has the rows themselves to read or write.
  void before(const ElementSet& set) override {
    if (set.stride == 1) return;
    for (work_done_ += set.radix; (walked_ + 1) * work_ <= work_done_ * rows_; ++walked_) {
      const Pair* row = row_ + walked_ * pitch_;
      Prefetch::touch(row + kPairsPerLine);
      Prefetch::line(row, to_next_);
      Prefetch::line(row, to_next_ + kPairsPerLine);
    }
  }

  const WalkSplit split_;
  const int work_;  ///< how many elements the levels of one walk combine, and how many they have so far
  int work_done_ = 0;
  const Pair* row_ = nullptr;
  std::ptrdiff_t pitch_ = 0, to_next_ = 0;
  int rows_ = 0, walked_ = 0;
};

}  // namespace vok::x87
