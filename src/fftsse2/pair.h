// Two doubles in one SSE2 register. The operators + - * work lane by lane, also with a plain double on
// one side; p[0] is the lane at the lower address.
#pragma once

#include "fftcore/routine_constants.h"

namespace vok::sse2 {

using Pair = fft_pair;

/// The address must be a multiple of 16.
inline Pair load(const double* from) { return *reinterpret_cast<const Pair*>(from); }
inline void store(double* to, Pair value) { *reinterpret_cast<Pair*>(to) = value; }

constexpr Pair broadcast(double value) { return Pair{value, value}; }

/// (a[0], b[0])
inline Pair low_lanes(Pair a, Pair b) { return __builtin_shufflevector(a, b, 0, 2); }
/// (a[1], b[1])
inline Pair high_lanes(Pair a, Pair b) { return __builtin_shufflevector(a, b, 1, 3); }

}  // namespace vok::sse2
