// The one-pass routines, `fft_sse2_minus_32` to `fft_sse2_plus_8192`. A length is all that tells them apart.
#pragma once

#include "fftcore/routine_interface.h"

// clang-format off
#define VOK_SSE2_ONE_PASS_MINUS_LENGTHS(X)                                                           \
  X(32) X(48) X(64) X(80) X(96) X(112) X(128) X(160) X(192) X(224) X(256) X(320) X(384) X(448) X(512) \
  X(640) X(768) X(896) X(1024) X(1280) X(1536) X(1792) X(2048) X(2560) X(3072) X(3584) X(4096)       \
  X(5120) X(6144) X(7168) X(8192)
#define VOK_SSE2_ONE_PASS_PLUS_LENGTHS(X)                                                            \
  X(32) X(48) X(64) X(96) X(128) X(192) X(256) X(384) X(512) X(768) X(1024) X(1536) X(2048) X(3072)  \
  X(4096) X(6144) X(8192)
// clang-format on

namespace vok {

#define VOK_DECLARE_MINUS(length) extern const fft_routine fft_sse2_minus_##length;
#define VOK_DECLARE_PLUS(length) extern const fft_routine fft_sse2_plus_##length;
VOK_SSE2_ONE_PASS_MINUS_LENGTHS(VOK_DECLARE_MINUS)
VOK_SSE2_ONE_PASS_PLUS_LENGTHS(VOK_DECLARE_PLUS)
#undef VOK_DECLARE_MINUS
#undef VOK_DECLARE_PLUS

}  // namespace vok
