// What the user sees of one run of a test: its first lines, the progress line and the result line.
#pragma once

#include <cstdint>
#include <string>

namespace vok {

class Progress {
 public:
  /// Starts the stop-watches.
  Progress();

  /// Says that the test starts, or at which bit it resumes, and reserves the progress line.
  void Announce(bool resumed, std::uint32_t bit);

  /// Follows every squaring; `next_bit` is the bit after the one just done.
  void CountSquaring(std::uint32_t next_bit);

  /// Puts the result, which has no '\n', and the time of the test in the place of the progress line.
  void ShowResult(const std::string& result);

 private:
  void ShowProgress(std::uint32_t bit);

  std::uint32_t squarings_ = 0;  ///< that the progress clock has timed
  double lowest_roundoff_ = 1, highest_roundoff_ = 0;
};

}  // namespace vok
