// Where word i of a number lies in memory, under the setup that stands.
//
// Each layout puts side by side the words that the first butterflies of its transform combine. With
// h = len/2, and a prime marking the upper half (3' is word h + 3):
//
//   x87        pairs of 16 bytes    | 0 0' | 1 1' | 2 2' | ...
//              two-pass: rows of 2^pass2_log2 pairs, with 64 bytes of padding after every 4096 and every row
//
//   SSE2       lines of 64 bytes    | 0 q 1 q+1 0' q' 1' q+1' | 2 q+2 3 q+3 ...       q = h/2
//   one-pass
//
//   SSE2       lines of 64 bytes    | 0 g q q+g 0' g' q' q+g' | 1 g+1 q+1 ...         g = 2^(pass2_log2 - 1)
//   two-pass   rows of g lines, with 128 bytes of padding after every 8192, and `fft_row_pad_bytes` more
//
// An SSE2 length of 5 or 7 times a power of two is cut into two or three sections, each with its own q.
#pragma once

#include <array>
#include <cstdint>

namespace vok {

// A chunk is 128 lines followed by padding, so that the lines of a column fall into different cache sets.
inline constexpr int kChunkLines = 128;
inline constexpr int kX87LineBytes = 32, kX87PadBytes = 64;
inline constexpr int kSse2LineBytes = 64, kSse2PadBytes = 128;

/// The byte offset of word i.
std::uint32_t fft_word_offset(std::uint32_t len, std::uint32_t i);

/// The bytes of a number's data area, padding included.
inline std::uint32_t fft_number_data_size(std::uint32_t len) { return fft_word_offset(len, len - 1) + 8; }

/// From every multiple of `words` on, so many words lie `stride` bytes apart.
struct fft_word_run {
  std::uint32_t words, stride;
};
fft_word_run fft_word_runs();

/// Where a normaliser meets a word of a product, as `fft_addin_block` and `fft_addin_offset` give it.
struct fft_group_position {
  std::int32_t block, offset;
};
fft_group_position fft_position_in_group(std::uint32_t i);

/// The bounds with which the SSE2 copy clears the lowest `count` words.
std::array<std::int32_t, 8> fft_build_copy_offsets(std::uint32_t count);

}  // namespace vok
