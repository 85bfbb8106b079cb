// Pass 2 of a two-pass transform: each row in turn is transformed, multiplied and transformed back.
//
// A routine does what `fft_op_code` says, on rows that lie `pass2_block_stride` bytes apart. Its first level
// reads the source; all else is in the destination. Nothing is scaled, and no pad is read or written.
#pragma once

#include "fftcore/operands.h"
#include "fftsse2/variant.h"

namespace vok::sse2 {

using Pass2Routine = void (*)(const Operands&);

/// Defined in rows.h, and compiled once for each variant.
template <class V, int row_doubles>
struct Pass2 {
  /// For a minus transform: the real row 0, then `pass2_loop_count` complex rows. A product also yields
  /// `sum_inputs` and, when zero-padded, `zero_pad_products`.
  static void first(const Operands& numbers);
  /// For a plus transform: `pass2_loop_count` complex rows.
  static void blocks(const Operands& numbers);
};

inline constexpr Pass2Routine pass2_sse2_1024_pf_first = Pass2<PrefetchVariant, 1024>::first;
inline constexpr Pass2Routine pass2_sse2_1024_pf_blocks = Pass2<PrefetchVariant, 1024>::blocks;
inline constexpr Pass2Routine pass2_sse2_1024_3dn_first = Pass2<ThreeDNowVariant, 1024>::first;
inline constexpr Pass2Routine pass2_sse2_1024_3dn_blocks = Pass2<ThreeDNowVariant, 1024>::blocks;
inline constexpr Pass2Routine pass2_sse2_4096_pf_first = Pass2<PrefetchVariant, 4096>::first;
inline constexpr Pass2Routine pass2_sse2_4096_pf_blocks = Pass2<PrefetchVariant, 4096>::blocks;
inline constexpr Pass2Routine pass2_sse2_4096_3dn_first = Pass2<ThreeDNowVariant, 4096>::first;
inline constexpr Pass2Routine pass2_sse2_4096_3dn_blocks = Pass2<ThreeDNowVariant, 4096>::blocks;
inline constexpr Pass2Routine pass2_sse2_8192_pf_first = Pass2<PrefetchVariant, 8192>::first;
inline constexpr Pass2Routine pass2_sse2_8192_pf_blocks = Pass2<PrefetchVariant, 8192>::blocks;
inline constexpr Pass2Routine pass2_sse2_8192_3dn_first = Pass2<ThreeDNowVariant, 8192>::first;
inline constexpr Pass2Routine pass2_sse2_8192_3dn_blocks = Pass2<ThreeDNowVariant, 8192>::blocks;
inline constexpr Pass2Routine pass2_sse2_16384_pf_first = Pass2<PrefetchVariant, 16384>::first;
inline constexpr Pass2Routine pass2_sse2_16384_pf_blocks = Pass2<PrefetchVariant, 16384>::blocks;
inline constexpr Pass2Routine pass2_sse2_16384_3dn_first = Pass2<ThreeDNowVariant, 16384>::first;
inline constexpr Pass2Routine pass2_sse2_16384_3dn_blocks = Pass2<ThreeDNowVariant, 16384>::blocks;
inline constexpr Pass2Routine pass2_sse2_32768_pf_first = Pass2<PrefetchVariant, 32768>::first;
inline constexpr Pass2Routine pass2_sse2_32768_pf_blocks = Pass2<PrefetchVariant, 32768>::blocks;
inline constexpr Pass2Routine pass2_sse2_32768_3dn_first = Pass2<ThreeDNowVariant, 32768>::first;
inline constexpr Pass2Routine pass2_sse2_32768_3dn_blocks = Pass2<ThreeDNowVariant, 32768>::blocks;

// The same arithmetic without any look-ahead. No table entry uses these.

struct PlainMergedVariant : Policies<PrefetchSums, NoHints> {};
/// Its rows of 32768 doubles take their inner levels in pairs, each pair by segments.
struct ThreeDNowMergedVariant : Policies<ThreeDNowSums, NextLineHints<>> {
  static constexpr bool pairs_inner_levels = true;
};

inline constexpr Pass2Routine pass2_sse2_8192_plain_merged_unref = Pass2<PlainMergedVariant, 8192>::first;
inline constexpr Pass2Routine pass2_sse2_8192_3dn_merged_unref = Pass2<ThreeDNowMergedVariant, 8192>::first;
inline constexpr Pass2Routine pass2_sse2_16384_plain_merged_unref = Pass2<PlainMergedVariant, 16384>::first;
inline constexpr Pass2Routine pass2_sse2_16384_3dn_merged_unref = Pass2<ThreeDNowMergedVariant, 16384>::first;
inline constexpr Pass2Routine pass2_sse2_32768_plain_merged_unref = Pass2<PlainMergedVariant, 32768>::first;
inline constexpr Pass2Routine pass2_sse2_32768_3dn_merged_unref = Pass2<ThreeDNowMergedVariant, 32768>::first;

}  // namespace vok::sse2
