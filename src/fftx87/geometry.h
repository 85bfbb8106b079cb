// Where the pairs of a two-pass number lie. Pair d holds the words d and d + len/2.
//
//            group 0  group 1
//   row 0    |      |      | ... chunk 0, 256 pairs | pad | ... chunk 1 | pad | ... | pad | tail |
//   row 1    |      |      | ...
//
// A pad and the tail are 64 bytes each, so that no two rows meet in the same cache set. Pass 2 transforms the
// rows, and pass 1 the columns, a group of four or eight of them at a time.
#pragma once

#include <cstddef>

#include "fftcore/routine_interface.h"
#include "fftx87/column.h"

namespace vok::x87 {

inline constexpr int kPairsPerLine = 2;
inline constexpr int kPairsPerChunk = 256;
inline constexpr int kPairsPerPad = 4;
inline constexpr int kScratchBandLog2 = 5;  ///< the scratch area may have a pad after every 32 rows

constexpr std::ptrdiff_t pairs_in(std::ptrdiff_t bytes) { return bytes / std::ptrdiff_t{sizeof(Pair)}; }

/// From the start of a row to its pair `column`.
constexpr std::ptrdiff_t column_offset(int column) { return column + column / kPairsPerChunk * kPairsPerPad; }

/// The geometry of the entry in force.
struct Geometry {
  int rows = loop_count_r12;
  int chunks = pass2_chunks_per_block;
  int groups_per_chunk = pass1_groups_per_chunk;
  int group_width = pass1_group_lines * kPairsPerLine;
  std::ptrdiff_t row_pitch = pairs_in(pass2_block_stride);

  int groups() const { return chunks * groups_per_chunk; }
  std::int32_t group_counter(int group) const { return fft_group_counter(group, chunks, groups_per_chunk); }

  Pair* row(fft_number x, int r) const { return as_pairs(x) + r * row_pitch; }
  Column group(fft_number x, int group) const {
    return {
        .first = as_pairs(x) + column_offset(group * group_width), .width = group_width, .pitch = row_pitch};
  }
  Column scratch() const {
    return {.first = as_pairs(fft_table_ptrs.pass1_scratch),
            .width = group_width,
            .pitch = pairs_in(norm_group_advance),
            .band_log2 = kScratchBandLog2,
            .gap = pairs_in(norm_chunk_pad)};
  }
};

}  // namespace vok::x87
