// The vocabulary of the four tables: a row gives what was measured or chosen, and the rest follows by rule.
#pragma once

#include <bit>
#include <cstdint>

#include "fftcore/table_entry.h"

namespace vok {

// What a two-pass entry needs of the processor; combine them with |.
inline constexpr std::uint32_t kAny = 0, kPrefetch = FFT_ENTRY_NEEDS_PREFETCH, k3DNow = FFT_ENTRY_NEEDS_3DNOW;
constexpr std::uint32_t l2(std::uint32_t kilobytes) { return kilobytes << 16; }

/// The section lengths of an SSE2 layout, first section in the highest field. A count of 5m is split
/// m + 4m and a count of 7m is split m + 2m + 4m; any other is one section.
constexpr std::uint32_t pack_sections(std::uint32_t count) {
  const std::uint32_t m = 1u << std::countr_zero(count);
  if (count == 5 * m) return (m << 13) + m;
  if (count == 7 * m) return (m << 24) + (m << 12) + m;
  return count;
}

/// Makes the rows of one table.
struct fft_row_maker {
  fft_isa isa;
  fft_sign sign;
  const fft_norm_table *one_pass_norms, *two_pass_norms, *two_pass_3dnow_norms = nullptr;

  constexpr fft_table_entry one_pass(const fft_routine* routine, std::uint32_t len, std::uint32_t max_exp,
                                     std::uint32_t tables_bytes, std::uint32_t r15, std::uint32_t r16,
                                     std::uint32_t r17, std::uint32_t tail) const {
    const bool sse2 = isa == fft_isa::sse2;
    const std::uint32_t sections = sign == fft_sign::minus ? pack_sections(len / 8) : len / 8;
    return {.isa = isa,
            .sign = sign,
            .max_exp = max_exp,
            .fft_len = len,
            .tables_bytes = tables_bytes,
            .flags = 0,
            .extra_bytes = 0,
            .pass2_log2 = 0,
            .routine = routine,
            .norm_table = one_pass_norms,
            .r12 = static_cast<std::int32_t>(sse2 ? len / 8 : 1),
            .r13 = static_cast<std::int32_t>(sse2 ? sections : 1),
            .r14 = complex_blocks(len / (sse2 ? 16 : 8)),
            .loop_count_r15 = r15,
            .loop_count_r16 = r16,
            .loop_count_r17 = r17,
            .entry_tail_word = tail};
  }

  /// r13 is 1 plus the bytes of padding, possibly negative, at the end of an SSE2 row.
  constexpr fft_table_entry two_pass(const fft_routine* routine, std::uint32_t len, std::uint32_t max_exp,
                                     std::uint32_t tables_bytes, std::uint32_t extra_bytes,
                                     std::uint32_t pass2_log2, std::uint32_t lines, std::uint32_t needs,
                                     std::int32_t r13 = 1) const {
    const bool sse2 = isa == fft_isa::sse2;
    const std::uint32_t rows = len >> (pass2_log2 + (sse2 ? 2 : 1));
    return {.isa = isa,
            .sign = sign,
            .max_exp = max_exp,
            .fft_len = len,
            .tables_bytes = tables_bytes,
            .flags = needs | lines,
            .extra_bytes = extra_bytes,
            .pass2_log2 = pass2_log2,
            .routine = routine,
            .norm_table = needs & k3DNow ? two_pass_3dnow_norms : two_pass_norms,
            .r12 = static_cast<std::int32_t>(rows),
            .r13 = r13,
            .r14 = complex_blocks(rows),
            .loop_count_r15 = 1,
            .loop_count_r16 = sse2 ? pack_sections(rows) : 1,
            .loop_count_r17 = 1,
            .entry_tail_word = sse2};
  }

  /// The first block of a minus transform holds real data, and is not part of the loop.
  constexpr std::int32_t complex_blocks(std::uint32_t blocks) const {
    return static_cast<std::int32_t>(blocks) - (sign == fft_sign::minus);
  }
};

}  // namespace vok
