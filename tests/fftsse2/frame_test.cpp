// The order of work in a two-pass routine, where the chains of the other tests do not reach.
#include "support/fft_checks.h"

namespace vok::test {
namespace {

// Runs two-pass routines through the public calls and checks a deferred forward pass followed by a
// separate transform, and the class pointer that each call leaves behind. The post-FFT flag is
// global, so each test sets it just before one squaring and clears it right after.
TEST(Sse2TwoPass, ATransformOfAHalfTransformedNumberTakesItsSavedWordsAlong) {
  for (const char* name : {"fft_sse2_minus_10240_p8_l8", "fft_sse2_minus_196608_p10_l2"}) {
    const FftSetup setup(entry_named(name), {.form = Form::zero_padded, .k = 123456789012345, .c = 7});
    const mpz_class value = Random().below(setup.modulus()), square = setup.reduce(value * value);
    const fft_number x = setup.make(value), y = setup.make(0);
    fft_post_fft_flag = 1;
    fft_square(x);
    fft_post_fft_flag = 0;
    fft_forward(x, y);
    fft_multiply_transformed(y, y, y);
    EXPECT_TRUE(setup.holds(y, square * square, "the square of the transform"));
  }
}

// The plain squaring comes first to show the pointer set; otherwise the null after the forward
// pass could be a mere leftover.
TEST(Sse2TwoPass, TheClassPointerIsNullAfterForwardLevelsAlone) {
  const FftSetup setup(entry_named("fft_sse2_minus_196608_p10_l2"));
  const fft_number x = setup.make(3), y = setup.make(0);
  fft_square(x);
  EXPECT_NE(fft_norm_class_ptr, nullptr);
  fft_forward(x, y);
  EXPECT_EQ(fft_norm_class_ptr, nullptr) << "after the forward pass";
  fft_post_fft_flag = 1;
  fft_square(x);
  fft_post_fft_flag = 0;
  EXPECT_EQ(fft_norm_class_ptr, nullptr) << "after the deferred pass";
}

}  // namespace
}  // namespace vok::test
