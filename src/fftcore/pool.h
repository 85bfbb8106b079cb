// The pool that FFT numbers come from. It owns them all, and reuses the last one handed back first.
#pragma once

#include <new>

#include "fftcore/fft.h"

namespace vok {

/// Releases every number, whether handed back or not.
void fft_release_pool();

/// As fft_alloc_number, but throws std::bad_alloc without memory.
inline fft_number fft_require_number() {
  const fft_number x = fft_alloc_number();
  if (!x) throw std::bad_alloc();
  return x;
}

/// A number for the length of a block.
class fft_scratch_number {
 public:
  fft_scratch_number() = default;
  fft_scratch_number(const fft_scratch_number&) = delete;
  fft_scratch_number& operator=(const fft_scratch_number&) = delete;
  ~fft_scratch_number() { fft_free_number(number_); }

  operator fft_number() const { return number_; }

 private:
  fft_number number_ = fft_require_number();
};

}  // namespace vok
