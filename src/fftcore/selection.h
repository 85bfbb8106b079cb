// Chooses the table entry for a number k * 2^n + c: the shortest transform that is safe on this processor.
#pragma once

#include <cstdint>

#include "fftcore/table_entry.h"

namespace vok {

/// The largest multiplier that a normalisation may apply.
inline constexpr std::int32_t fft_small_mul_max = 3;
/// A product without wrap-around has smaller coefficients, so each word can carry this much more.
inline constexpr double kZeroPaddedExtraBits = 0.3;

/// The bits of each word's capacity that the weights of k and c use up when the product wraps around.
double fft_wrap_cost(double k, std::int32_t c);

/// As much of a processor as the choice depends on.
struct fft_processor {
  fft_isa isa;
  bool prefetch = false;
  bool three_d_now = false;
  int l2_cache_kb = -1;  ///< negative when unknown
  int l2_assoc = -1;
};

struct fft_request {
  double k;
  std::uint32_t n;
  std::int32_t c;
  std::uint32_t forced_len = 0;  ///< not 0: the first usable entry of this length, fitting or not
  double safety_margin = 0;      ///< bits per word to stay below an entry's capacity
};

struct fft_choice {
  int error = 0;  ///< a result code
  const fft_table_entry* entry = nullptr;
  bool zero_padded = false;
};

fft_choice fft_choose_entry(const fft_request& request, const fft_processor& processor,
                            const fft_catalogue& catalogue = fft_set_table_addresses());

/// The safety margin of every setup.
inline double fft_safety_margin = 0;

/// More bits per word to spare for one number alone, k * 2^n + c, such as one whose errors came back.
struct fft_number_margin {
  double k = 0;
  std::uint32_t n = 0;
  std::int32_t c = 0;
  double bits = 0;
};
inline fft_number_margin fft_raised_margin;

/// The safety margin of k * 2^n + c, with what `fft_raised_margin` adds to it.
inline double fft_margin_of(double k, std::uint32_t n, std::int32_t c) {
  const fft_number_margin& raised = fft_raised_margin;
  return fft_safety_margin + (raised.k == k && raised.n == n && raised.c == c ? raised.bits : 0);
}

/// The processor that `cpu_flags` and the cache cells describe.
fft_processor fft_current_processor();

/// The least safety margin above `margin`, in steps of a quarter bit up to `most`, at which the choice for
/// k * 2^n + c on the current processor is another entry or form than `entry` and `zero_padded`, so that a
/// number whose errors recur can go on with more room in each word. Negative when there is none.
double fft_margin_for_another_entry(double k, std::uint32_t n, std::int32_t c, const fft_table_entry* entry,
                                    bool zero_padded, double margin, double most);

/// The choice for the processor that `cpu_flags` and the cache cells describe. `extra_bits` lets each word
/// carry that much more than `fft_safety_margin` allows.
fft_choice fft_select_entry(double k, std::uint32_t n, std::int32_t c, std::uint32_t forced_len,
                            double extra_bits = 0);

}  // namespace vok
