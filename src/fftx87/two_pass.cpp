#include "fftx87/two_pass.h"

#include "fftx87/two_pass_frame.h"

namespace vok::x87 {

void run_two_pass(const TwoPassShape& shape, fft_operation operation) {
  TwoPassFrame<NoPrefetch>(shape, operation).run();
}

void run_two_pass_with_prefetch(const TwoPassShape& shape, fft_operation operation) {
  TwoPassFrame<PrefetchT1>(shape, operation).run();
}

}  // namespace vok::x87
