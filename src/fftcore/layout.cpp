// The word layouts that layout.h draws.
#include "fftcore/layout.h"

#include <algorithm>
#include <bit>

#include "fftcore/setup_state.h"

namespace vok {
namespace {

constexpr int kWordBytes = sizeof(double);

struct Place {
  std::uint32_t half, line;
};

/// Lays 2 * count items into `count` lines (or rows). Each section takes twice its length in items: the
/// first half of them goes to half 0 of its lines, the second to half 1.
Place place_in_sections(std::uint32_t item, std::uint32_t count) {
  const std::uint32_t unit = 1u << std::countr_zero(count), odd = count / unit;
  std::uint32_t first = 0, size = count;
  if (odd == 5 || odd == 7) {
    for (size = unit; item >= 2 * (first + size); size *= odd == 5 ? 4 : 2) first += size;
  }
  const std::uint32_t within = item - 2 * first;
  return within < size ? Place{0, first + within} : Place{1, first + within - size};
}

std::uint32_t x87_offset(std::uint32_t d, std::uint32_t upper) {
  const std::uint32_t unpadded = kWordBytes * (2 * d + upper);
  if (fft_pass2_log2 == 0) return unpadded;
  // Both paddings add up: with fft_pass2_log2 = 8, pair 256 would start at byte 4096 and moves up
  // by 64 for the chunk and 64 for the row, to 4224.
  return unpadded + kX87PadBytes * (unpadded / (kChunkLines * kX87LineBytes) + (d >> fft_pass2_log2));
}

std::uint32_t sse2_one_pass_offset(std::uint32_t len, std::uint32_t d, std::uint32_t upper) {
  const auto [half, line] = place_in_sections(d / 2, len / 8);
  return kSse2LineBytes * line + kWordBytes * (half + 2 * (d % 2) + 4 * upper);
}

std::uint32_t sse2_two_pass_offset(std::uint32_t len, std::uint32_t d, std::uint32_t upper) {
  const std::uint32_t row_lines = 1u << (fft_pass2_log2 - 1);
  // The low fft_pass2_log2 - 1 bits of d choose the line within a row, the next bit the lane, and
  // the bits above it the row and its half.
  const auto [half, row] = place_in_sections(d >> fft_pass2_log2, len >> (fft_pass2_log2 + 2));
  const std::uint32_t line = row * row_lines + (d & (row_lines - 1)), lane = (d & row_lines) != 0;
  return kSse2LineBytes * line + kWordBytes * (lane + 2 * half + 4 * upper) +
         kSse2PadBytes * (line / kChunkLines) + static_cast<std::int32_t>(row) * fft_row_pad_bytes;
}

/// The scratch area holds a group's rows back to back, with padding after each batch of rows.
std::int32_t scratch_row_offset(std::int32_t row) {
  if (fft_sse2) return row * kSse2LineBytes * fft_pass1_grouping + row / 8 * norm_chunk_pad;
  return row * kX87LineBytes * fft_pass1_grouping + row / 32 * norm_chunk_pad;
}

}  // namespace

std::uint32_t fft_word_offset(std::uint32_t len, std::uint32_t i) {
  // Words i and i + len/2 share d, which keeps them 8 bytes apart on x87 and 32 on SSE2.
  const std::uint32_t upper = i >= len / 2, d = i - upper * (len / 2);
  if (!fft_sse2) return x87_offset(d, upper);
  return fft_pass2_log2 == 0 ? sse2_one_pass_offset(len, d, upper) : sse2_two_pass_offset(len, d, upper);
}

fft_word_run fft_word_runs() {
  if (fft_pass2_log2 == 0) return {1, 0};
  return fft_sse2 ? fft_word_run{kChunkLines, kSse2LineBytes} : fft_word_run{2 * kChunkLines, 2 * kWordBytes};
}

fft_group_position fft_position_in_group(std::uint32_t i) {
  auto offset = static_cast<std::int32_t>(fft_word_offset(fft_length, i));
  if (fft_pass2_log2 == 0) {
    // An SSE2 inverse transform leaves the middle two of every four doubles exchanged.
    constexpr int kExchange[] = {0, kWordBytes, -kWordBytes, 0};
    return {0, offset + (fft_sse2 ? kExchange[offset / kWordBytes % 4] : 0)};
  }
  const int row_lines = 1 << (fft_pass2_log2 - 1), lines = fft_pass1_grouping;
  const int line = static_cast<int>(fft_sse2 ? i : i / 2) % row_lines, group = line / lines;
  offset -= group * lines * (fft_sse2 ? kSse2LineBytes : kX87LineBytes);
  offset -= line / kChunkLines * (fft_sse2 ? kSse2PadBytes : kX87PadBytes);
  if (fft_extra_bytes != 0)
    offset = scratch_row_offset(offset / pass2_block_stride) + offset % pass2_block_stride;
  return {fft_group_counter(group, row_lines / kChunkLines, kChunkLines / lines), offset};
}

std::array<std::int32_t, 8> fft_build_copy_offsets(std::uint32_t count) {
  std::array<std::int32_t, 8> bounds{};
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto offset = static_cast<std::int32_t>(fft_word_offset(fft_length, i));
    // Each column of a line gets the end of the last line where it holds a word below `count`, or
    // 0 if it holds none. Higher words of a column lie in later lines, so one bound is enough.
    std::int32_t& bound = bounds[offset % kSse2LineBytes / kWordBytes];
    bound = std::max(bound, (offset / kSse2LineBytes + 1) * kSse2LineBytes);
  }
  return bounds;
}

}  // namespace vok
