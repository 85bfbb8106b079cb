// The entries of `carry_array`: where the carries of a row wait, unbiased, between two column groups.
#pragma once

#include <cstdint>

#include "fftx87/normalise/pair_steps.h"

namespace vok::x87 {

struct RowCarries {
  double low, high;

  void resume(Running& running) const {
    running.low = biased(low);
    running.high = biased(high);
  }
  void suspend(const Running& running) {
    low = static_cast<double>(unbiased(running.low));
    high = static_cast<double>(unbiased(running.high));
  }
};

/// With |c| in the millions the carry of k L - c H can pass 2^53, so it waits as an integer.
struct ZeroPaddedRowCarries {
  std::int64_t result;
  double l;  ///< of L, which still lacks its factor k

  void resume(Running& running) const {
    running.low = biased(result);
    running.high = l;
  }
  void suspend(const Running& running) {
    // A cast would switch the unit to truncation and back.
    asm("fistpll %0" : "=m"(result) : "t"(unbiased(running.low)) : "st");
    l = static_cast<double>(running.high);
  }
};

template <class Carries>
Carries* row_carries() {
  static_assert(sizeof(Carries) == sizeof(Pair));
  return reinterpret_cast<Carries*>(fft_table_ptrs.carry_array);
}

}  // namespace vok::x87
