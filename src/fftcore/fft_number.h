// A number in FFT form: a pointer to its first data word, with a header directly below.
//
//   -96     -88                    -32                       0
//   | spare | seven saved words    | flags, sums and counts  | data_bytes bytes of words and padding ...
#pragma once

#include <cstddef>
#include <cstdint>

namespace vok {

using fft_number = double*;

/// Values of `fft_state_word`. One-pass routines neither read nor write it.
enum : std::int32_t {
  FFT_STATE_WORDS = 0,
  FFT_STATE_PASS1_DONE = 1,  ///< what a two-pass product leaves while `fft_post_fft_flag` is set
  FFT_STATE_TRANSFORMED = 3,
};

struct fft_number_header {
  double spare;
  /// The words len/2 - 3 to len/2 + 3 of a zero-padded number, saved before its forward transform.
  double zero_pad_saved_words[7];
  std::int32_t alloc_flag;  ///< 1 once the pool has allocated a block for the number
  std::int32_t fft_state_word;
  double sum_outputs;  ///< of the last product's words, without the add-in
  double sum_inputs;   ///< the product of its operands' zero-frequency terms, in the same scale
  std::int32_t data_bytes;
  std::int32_t unnorm_adds;  ///< the count of normalised numbers summed into each word

  /// The saved word len/2 + distance, for a distance of -3 to 3.
  double& saved_word(int distance) { return zero_pad_saved_words[saved_index(distance)]; }
  double saved_word(int distance) const { return zero_pad_saved_words[saved_index(distance)]; }

 private:
  static constexpr int saved_index(int distance) { return distance < 0 ? 3 + distance : 6 - distance; }
};
static_assert(sizeof(fft_number_header) == 96);

inline fft_number_header& fft_header(double* x) { return reinterpret_cast<fft_number_header*>(x)[-1]; }
inline const fft_number_header& fft_header(const double* x) {
  return reinterpret_cast<const fft_number_header*>(x)[-1];
}

/// The word that lies `bytes` bytes into a data area.
template <class Double>
Double& fft_word_at(Double* data, std::ptrdiff_t bytes) {
  return data[bytes / std::ptrdiff_t{sizeof(double)}];
}

}  // namespace vok
