// The catalogue of transforms: four tables, by instruction set and by the sign of c.
//
// A table ascends by length. Where a length has several variants, the most demanding comes first, and the
// selection takes the first that the processor can run.
#pragma once

#include <cstdint>
#include <span>

#include "fftcore/routine_interface.h"

namespace vok {

enum class fft_isa : std::uint8_t { x87, sse2 };

// The high bits of an entry's flags. Below them lie the L2 cache in KB (14 bits) and the lines (16 bits).
inline constexpr std::uint32_t FFT_ENTRY_NEEDS_3DNOW = 1u << 30;
inline constexpr std::uint32_t FFT_ENTRY_NEEDS_PREFETCH = 1u << 31;

struct fft_table_entry {
  fft_isa isa;
  fft_sign sign;
  std::uint32_t max_exp;       ///< the most bits, log2 k + n, that it carries
  std::uint32_t fft_len;       ///< in doubles
  std::uint32_t tables_bytes;  ///< of constant tables
  std::uint32_t flags;
  std::uint32_t extra_bytes;  ///< of scratch area; 0 when pass 1 works in place
  std::uint32_t pass2_log2;   ///< 0: one pass. Else a row has 2 (x87) or 4 (SSE2) times 2^pass2_log2 doubles.
  const fft_routine* routine;
  const fft_norm_table* norm_table;
  // What the routines' loops count. Most of it follows from the length, and their plans derive it again.
  std::int32_t r12, r13, r14;
  /// One-pass: the blocks of the levels, from the second innermost outwards. SSE2 packs several into each.
  std::uint32_t loop_count_r15, loop_count_r16, loop_count_r17, entry_tail_word;

  constexpr bool two_pass() const { return pass2_log2 != 0; }
  /// Lines of a row in one column group of pass 1.
  constexpr int lines() const { return static_cast<int>(flags & 0xFFFF); }
  constexpr int min_l2_kb() const { return static_cast<int>(flags >> 16 & 0x3FFF); }
  constexpr bool needs_3dnow() const { return (flags & FFT_ENTRY_NEEDS_3DNOW) != 0; }
  constexpr bool needs_prefetch() const { return (flags & FFT_ENTRY_NEEDS_PREFETCH) != 0; }
};

using fft_table = std::span<const fft_table_entry>;

extern const fft_table fft_table_x87_minus, fft_table_x87_plus, fft_table_sse2_minus, fft_table_sse2_plus;

/// The routines as the selection sees them.
struct fft_catalogue {
  int version;  ///< 100 * major + minor
  fft_table x87_minus, x87_plus, sse2_minus, sse2_plus;

  fft_table table(fft_isa isa, fft_sign sign) const {
    if (isa == fft_isa::x87) return sign == fft_sign::minus ? x87_minus : x87_plus;
    return sign == fft_sign::minus ? sse2_minus : sse2_plus;
  }
};

inline fft_catalogue fft_set_table_addresses() {
  return {2414, fft_table_x87_minus, fft_table_x87_plus, fft_table_sse2_minus, fft_table_sse2_plus};
}

}  // namespace vok
