// Adding, subtracting and copying numbers that are not transformed. The operands may coincide, and neither
// the headers nor the padding are touched.
//
//   add      dest = operand2 + operand1
//   sub      dest = operand2 - operand1
//   addsub   dest = operand1 + operand2 and dest2 = operand1 - operand2
//   ..._norm the same, with one pass of carries
#pragma once

namespace vok::sse2 {

void sse2_onepass_add();
void sse2_onepass_sub();
void sse2_onepass_addsub();
void sse2_onepass_add_norm();
void sse2_onepass_sub_norm();
void sse2_onepass_addsub_norm();

void sse2_twopass_add();
void sse2_twopass_sub();
void sse2_twopass_addsub();
void sse2_twopass_add_norm();
void sse2_twopass_sub_norm();
void sse2_twopass_addsub_norm();

// dest = operand1, with the low words that `fft_copy_offsets` describes cleared. They lie in the lower half.
void sse2_onepass_copy_zero_low();
void sse2_twopass_copy_zero_low();

}  // namespace vok::sse2
