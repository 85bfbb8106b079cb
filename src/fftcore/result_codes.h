// Why a setup fails. Users see these numbers in the error message.
#pragma once

namespace vok {

enum : int {
  FFT_RESULT_WRONG_VERSION = 1001,  ///< the routines are not those that the core was written for
  FFT_RESULT_TOO_LARGE = 1002,      ///< no FFT length fits
  FFT_RESULT_BAD_NUMBER = 1003,     ///< k is below 1 or not whole, b is 0, or N is below 2
  FFT_RESULT_K_TOO_LARGE = 1004,
  FFT_RESULT_NO_MEMORY = 1005,
};

}  // namespace vok
