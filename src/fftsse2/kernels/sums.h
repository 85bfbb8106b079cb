// The two ways to form a + b in a butterfly that also needs a - b, and who uses which.
//
//   direct    a + b             needs a copy of a, as an SSE2 instruction overwrites an operand
//   doubled   (a - b) + 2 b     needs a multiplication in its place, and rounds once more
//
// The results differ in the last bit, so the choice is part of a routine. It is made here and nowhere else.
#pragma once

#include "fftsse2/pair.h"

namespace vok::sse2 {

/// Defined out of sight: a compiler that knows it turns 2 b into b + b, and the adders are the bottleneck.
extern const Pair xmm_two;
inline constexpr Pair xmm_half = broadcast(0.5);

/// The set of a butterfly's sums that are direct. The others are doubled.
using Form = unsigned;

// The sums of a radix-4 butterfly, forward or inverse. Its first stage joins the even and the odd terms.
inline constexpr Form kEvenRe = 1, kEvenIm = 2, kEven = kEvenRe | kEvenIm;
inline constexpr Form kOdd = 4;
inline constexpr Form kOut0Re = 8, kOut0Im = 16, kOut0 = kOut0Re | kOut0Im;
inline constexpr Form kCrossRe = 32, kCrossIm = 64;  ///< in outputs 1 and 3
inline constexpr Form kDirect = 127, kDoubled = 0;
/// Not a sum: the inverse butterfly applies the sine of its last twiddle first.
inline constexpr Form kSineFirst = 128;

inline Pair sum_by_doubling(Pair difference, Pair b) { return difference + b * xmm_two; }

struct SumAndDifference {
  Pair sum, difference;
};

template <Form direct>
SumAndDifference butterfly(Pair a, Pair b) {
  const Pair difference = a - b;
  return {direct != 0 ? a + b : sum_by_doubling(difference, b), difference};
}

struct ThreeDNowSums {
  static constexpr Form other = kDoubled;  ///< the real, radix-3 and inverse radix-2 butterflies
  static constexpr Form radix2_forward = kDirect;
  // A forward radix-4 kernel has two butterflies; one that stands alone or scatters has a form of its own.
  static constexpr Form first = kEven, second = kDoubled, lone = kEven;
  static constexpr Form inverse = kOdd;
  // The butterflies that rotate all four values.
  static constexpr Form premultiplied = kDoubled, gather = kEvenRe, fine = kDoubled, rotated_inverse = kOdd;
  // The butterflies on either side of a product of different numbers, and of any product across the lanes.
  static constexpr Form product_first = kEven, product_second = kDoubled, product_inverse = kSineFirst;
  /// The real block's way back turns a difference by an eighth root, each part times the root first.
  static constexpr Form eighth_root_inverse = kDirect;
};

struct PrefetchSums : ThreeDNowSums {
  static constexpr Form first = kEven | kOut0, second = kOut0 | kCrossRe, lone = first | second;
  static constexpr Form inverse = kOdd | kOut0Im;
  static constexpr Form gather = kDirect, fine = kOut0 | kCrossIm;
};

struct DoubledSums : ThreeDNowSums {
  static constexpr Form radix2_forward = kDoubled, first = kDoubled, lone = kDoubled;
  static constexpr Form inverse = kDoubled, rotated_inverse = kDoubled, eighth_root_inverse = kDoubled;
};

struct DirectSums {
  static constexpr Form other = kDirect, radix2_forward = kDirect;
  static constexpr Form first = kDirect, second = kDirect, lone = kDirect, inverse = kDirect;
  static constexpr Form premultiplied = kDirect, rotated_inverse = kDirect;
  static constexpr Form product_first = kDirect, product_second = kDirect, product_inverse = kDirect;
  static constexpr Form eighth_root_inverse = kDirect;
};

}  // namespace vok::sse2
