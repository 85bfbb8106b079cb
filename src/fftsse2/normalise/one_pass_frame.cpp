#include "fftsse2/normalise/one_pass_frame.h"

namespace vok::sse2::one_pass {

[[gnu::flatten]] void norm_n2_zpad_tail(double carry, double pending, bool mulconst) {
  const OnePassNumber number{lines_of(fft_dest)};
  // Lengths 80 and 112 begin with a section of two lines, so that words 4 to 6 belong to its second chain.
  const bool short_chains = fft_length == 80 || fft_length == 112;
  const auto from_0 = number.chain(0, 0, 0);
  const auto from_4 = short_chains ? number.chain(0, 0, 1) : number.chain(2, 0, 0);
  const auto upper = number.chain(0, kUpperSlot, 0);
  fold_zero_pad_top(carry, pending, fold_factors(mulconst),
                    {from_0(0), from_0(1), from_0(2), from_0(3), from_4(0), from_4(1), from_4(2)},
                    {upper(0).stored, upper(1).stored, upper(2).stored, upper(3).stored});
}

}  // namespace vok::sse2::one_pass
