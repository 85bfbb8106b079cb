/*
 * Runs a Fermat test on a candidate, either through the FFT or with big integers alone. Both FFT
 * routes hand a setup step to `TestUntilNoRestart`, which repeats setup and test together until
 * the test ends with something other than a restart. The number under test is shared through
 * `gNumber`.
 */
#include "driver/candidates.h"

#include <new>

#include "driver/number.h"
#include "driver/text.h"
#include "fftcore/fft.h"

namespace vok {
namespace {

constexpr std::uint32_t kFermatBase = 3;

template <class Setup>
int TestUntilNoRestart(Setup set_up, bool& is_prime, const RecordVerdict& record = {}) {
  try {
    int result = kTestRestart;
    while (result == kTestRestart) {
      if (const int code = set_up(); code != 0) return code;
      result = RunProbablePrimeTest(kFermatBase, is_prime, record);
    }
    return result;
  } catch (const std::bad_alloc&) {
    fft_teardown();
    return FFT_RESULT_NO_MEMORY;
  }
}

}  // namespace

int TestKBNC(double k, std::uint32_t b, std::uint32_t n, std::int32_t c, bool& is_prime,
             const RecordVerdict& record) {
  const auto set_up = [&] {
    // The setup comes first because it refuses a number that would take hours to build.
    const int code = fft_setup(k, b, n, c);
    if (code == 0 && !gNumber) gNumber = fft_number_value(k, b, n, c);
    return code;
  };
  // `set_up` builds the number only when `gNumber` is empty. A value left from earlier would be
  // tested in place of this one, while a restart reuses the number already built.
  gNumber.reset();
  const int result = TestUntilNoRestart(set_up, is_prime, record);
  gNumber.reset();
  return result;
}

int TestGeneralNumber(const std::string& text, bool& is_prime) {
  const auto set_up = [&] {
    // `gNumber` must hold a value before the call, since it is dereferenced without a check.
    const int code = fft_setup_generic(*gNumber);
    gNumberText = text;
    return code;
  };
  return TestUntilNoRestart(set_up, is_prime);
}

bool SmallNumberIsProbablePrime() {
  const bigint& number = *gNumber;
  if (number.is_zero() || number.equals(1)) return false;
  // 3 needs its own answer, because 3^2 mod 3 is 0 and not 1.
  if (number.equals(kFermatBase)) return true;

  bigint_temp_scope temporaries;
  bigint& exponent = temporaries.push_copy(number);
  bigint& power = temporaries.push(number.length());
  bigint_add_small(-1, exponent);
  bigint_set_uint(kFermatBase, power);
  bigint_powmod(power, exponent, number);
  // For 7, 3^6 = 729 leaves 1. So does 3^90 for 91 = 7 * 13, which is why the verdict is only
  // "probable".
  return power.equals(1);
}

std::string DescribeSetupFailure(int code) {
  const auto words = [code] {
    switch (code) {
      case FFT_RESULT_TOO_LARGE:
        return "the number is too large";
      case FFT_RESULT_BAD_NUMBER:
        return "k or the base is 0, or the number is below 2";
      case FFT_RESULT_K_TOO_LARGE:
        return "k is too large";
      case FFT_RESULT_NO_MEMORY:
        return "out of memory";
      default:
        return "the FFT cannot be set up";
    }
  };
  return Format("%s (error %d)", words(), code);
}

}  // namespace vok
