// The constant tables of the FFT routines: what each holds, and the call that builds them all in one block.
//
// B = 2^pass2_log2, G = the lines of a column group, and (S, T) is a twiddle (see twiddles.h). W is a word's
// weight, I its inverse and s the scale 2k / len (see weights.h). {a, b} is a pair of SSE2 lanes.
//
// Level tables (`pass1_level_tables`, `pass2_level_tables`, `pass2_shared_table`)
//   One entry for each complex unit of a level, in memory order (a minus transform's real unit takes
//   none). An entry is the twiddles of an angle, of twice it and of three times it. The angles are in
//   digit-reversed order, so that where the size is a power of two a shorter level reads a prefix.
//     x87                S1 T1 S2 T2 S3 T3
//     SSE2, duplicated   {S1,S1} {T1,T1} {S2,S2} {T2,T2} {S3,S3} {T3,T3}
//     SSE2, paired       the same with two consecutive entries side by side; a minus table leaves its very
//                        first lane 0, for the real unit. Used by one-pass `pass1_level_tables[0]` and by
//                        `pass2_level_tables[0]`.
//
// `pass2_block_tables`
//   One record for each row but the real row 0 of a minus transform. With z the row's own root (SSE2: a
//   root for each lane) and e(x) the root of x turns, a record is two lists of entries of four twiddles,
//   t = 0..3, each S T or {S,S'} {T,T'}:
//     x87    i = 0, 4, .. < B/4:   z^(i + t B/4)
//            r = 0..3:             z^r e(t/16)
//     SSE2   i = 0, R, .. < B/4:   z^(i + t B/4)                       R = 4, 8 or 16, by B
//            m = 0, 2, 1, 3 and i < R:   z^i e(t m/16 + (i mod 4) m/B)
//
// `plus_premultiplier_table`
//   The twiddles that turn a negacyclic product into a cyclic one, in the order in which the first
//   butterflies of pass 1 read them, three or four to a butterfly: S T, or {S,S'} {T,T'}. The lanes hold
//   consecutive angles in a one-pass table, and the same angle in a two-pass one.
//
// `weight_table`, `twopass_norm_group_table` and `word_class_bytes`
//   A one-pass table has a weight for each word and a class byte for each two, in the order of the data.
//   A two-pass word's weight is the product of its column's and of its chain's, halved where its class
//   byte says so; a chain is a run of consecutive words along a row.
//                       weights               group weights of a row    class bytes
//     x87 one-pass      sI W
//     SSE2 one-pass     {sI,sI'} {W,W'}
//     x87 two-pass      B columns: sI W       2 lanes: I W              [group][row][2G pairs]
//     SSE2 two-pass     B/2: {sI,sI} {W,W}    4 slots: {I,I'} {W,W'}    [group][row][G lines][slot]
//
// `carry_array` holds a carry for each chain, row by row: 0 for x87, and the rounding bias for SSE2.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vok {

/// What the tables depend on, besides the weights.
struct fft_table_shape {
  bool sse2;
  bool minus;  ///< c < 0, or zero-padded
  std::uint32_t length;
  std::uint32_t pass2_log2;  ///< 0 for a one-pass entry
  std::uint32_t group_lines;
  std::uint32_t scratch_bytes;
};

/// Fills a zeroed block that is aligned to 128 bytes, and sets `fft_table_ptrs` and the two class positions
/// of `fft_wrap_constants`. The weights and the word layout must be set up. Returns the bytes used, which
/// are the entry's `tables_bytes` + `extra_bytes`. May throw `std::bad_alloc`.
std::size_t fft_build_constant_tables(const fft_table_shape& shape, void* block);

}  // namespace vok
