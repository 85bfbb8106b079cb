// The types of the constants that a setup computes for the FFT routines.
//
// A word has b bits (small) or b + 1 bits (big). Below, D = 2^b and E = 2^(b+1).
#pragma once

#include <cstdint>

namespace vok {

/// Two doubles in one aligned 16-byte unit: the two SSE2 lanes.
using fft_pair = double __attribute__((vector_size(16)));

// Adding one of these pushes the fraction out of the significand, which rounds to nearest.
inline constexpr double kDoubleRoundBias = 3 * 0x1p51;
inline constexpr float kExtendedRoundBias = 3 * 0x1p62f;

/// A multiplier cut into pieces whose products with a word are exact: it is low + high.
template <class T>
struct fft_split_multiplier {
  T high;    ///< the largest multiple of E in it; top + middle
  T low;     ///< below E
  T top;     ///< the largest multiple of E * E in it
  T middle;  ///< a multiple of E below E * E
};

/// sinN is sin(N t) and cosN is cos(N t), where t is a full turn divided by the radix.
template <class T>
struct fft_radix_constants {
  struct {
    T sin1, sin2_by_sin1, cos1, cos2_by_cos1, sin2, minus_sin1_by_sin2, cos2, cos1_by_cos2;
  } radix5;
  struct {
    T sin1, half_sin1, half_by_sin1;
  } radix3;
  struct {
    T sin2, sin3_by_sin2, sin1_by_sin3, cos1, cos2_by_cos1, cos3_by_cos2, cos2, cos3, cos1_by_cos3;
  } radix7;
};

/// The bits of a class byte, which describes two words. The byte is a multiple of 16.
enum : std::uint8_t {
  FFT_CLASS_BIG0 = 0x10,
  FFT_CLASS_BIG1 = 0x20,
  FFT_CLASS_HALVED0 = 0x40,  ///< two-pass: the word's two table weights multiply to twice its weight
  FFT_CLASS_HALVED1 = 0x80,
};

/// One pair of values for each class byte, which is also the pair's byte offset in the table.
struct fft_class_table {
  fft_pair entries[16];

  const fft_pair& operator[](std::uint8_t class_byte) const {
    return *reinterpret_cast<const fft_pair*>(reinterpret_cast<const char*>(entries) + class_byte);
  }
};

/// The table whose lane 0 is `set` where a class byte has `bit0`, else `clear`; lane 1 goes by the next bit.
constexpr fft_class_table fft_make_class_table(std::uint8_t bit0, double clear, double set) {
  fft_class_table table{};
  for (int i = 0; i < 16; ++i)
    table.entries[i] = fft_pair{16 * i & bit0 ? set : clear, 8 * i & bit0 ? set : clear};
  return table;
}

/// What a setup computes once, and `fft_load_entry_params` spreads over the routines' cells.
struct fft_norm_constants {
  double minus_c;
  float x87_round_bias, big_round_bias;   ///< 3 * 2^62, and that times E
  double xmm_round_bias, xmm_split_bias;  ///< 3 * 2^51, and that times E
  double sqrt_half;
  double output_sum_scale;  ///< 2 / len
  double unscale;  ///< len / 2k, or len / 2 when zero-padded: undoes the scale of the inverse weights
  fft_split_multiplier<double> k;
  // Each for (small, small), (big, small), (small, big) and (big, big).
  double inverse_base[4][2];  ///< 1/D or 1/E
  double rounding[4][2];      ///< bias * (D - 1) or bias * (E - 1)
  double negated_rounding[4][2];
  fft_radix_constants<double> radix;
};
static_assert(sizeof(fft_norm_constants) == 440);

}  // namespace vok
