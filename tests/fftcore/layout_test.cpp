/*
 * Checks where the words of a number lie in memory, first against known byte offsets and then by
 * properties that hold for a whole table. Constructing an FftSetup makes its entry the current
 * one, and the layout functions answer for that entry, so the setup has to come first and stay
 * alive during the queries.
 */
#include "fftcore/layout.h"

#include <gtest/gtest.h>

#include "support/fft_checks.h"

namespace vok::test {
namespace {

TEST(Layout, PutsWordsAtTheirKnownOffsets) {
  // In the x87 layout of length 32, word 15 is at 15 * 16 = 240 and word 16 at 8, between the
  // first two words of the lower half.
  const struct {
    const char* entry;
    std::uint32_t word, offset;
  } cases[] = {
      {"fft_x87_minus_32", 15, 240},
      {"fft_x87_minus_32", 16, 8},
      {"fft_x87_minus_5120_p8_l4", 256, 4096 + 64 + 64},
      {"fft_x87_plus_98304_p10_l2", 49152 + 1024, 16704 + 8},
      {"fft_sse2_minus_32", 17, 48},
      {"fft_sse2_minus_32", 18, 96},
      {"fft_sse2_minus_32", 8, 8},
      // Sections of 2 and 8 lines, and of 2, 4 and 8.
      {"fft_sse2_minus_80", 4, 8},
      {"fft_sse2_minus_80", 8, 2 * 64},
      {"fft_sse2_minus_80", 24, 2 * 64 + 8},
      {"fft_sse2_minus_112", 16, 2 * 64 + 8},
      {"fft_sse2_minus_112", 24, 6 * 64},
      {"fft_sse2_minus_112", 55, 13 * 64 + 24},
      {"fft_sse2_minus_10240_p8_l8", 128, 8},
      {"fft_sse2_minus_10240_p8_l8", 256, 9216},
      {"fft_sse2_minus_10240_p8_l8", 512, 16},
      // Its rows end without the padding of their last chunk.
      {"fft_sse2_minus_786432_p10_l2", 1024 + 129, 4 * 8320 - 128 + 8320 + 64},
  };
  for (const auto& c : cases) {
    const FftSetup setup(entry_named(c.entry));
    EXPECT_EQ(fft_word_offset(fft_length, c.word), c.offset) << c.entry << ", word " << c.word;
  }
}

TEST(Layout, GivesEveryWordAPlaceOfItsOwnInRunsOfOneStride) {
  for (const fft_table table : {fft_table_x87_minus, fft_table_sse2_minus}) {
    for (const fft_table_entry* entry : entries_of(table, [](auto& e) { return e.fft_len <= 229376; })) {
      const FftSetup setup(*entry);
      const std::uint32_t len = entry->fft_len;
      const auto [words, stride] = fft_word_runs();
      // One flag for each double of the data, padding included. Padding stays unmarked, so the
      // test asks for no full cover, and at() throws for an offset past the end.
      std::vector<bool> taken(fft_number_data_size(len) / sizeof(double));
      for (std::uint32_t i = 0; i < len; ++i) {
        const std::uint32_t offset = fft_word_offset(len, i);
        ASSERT_FALSE(taken.at(offset / sizeof(double))) << entry_name(*entry) << ", word " << i;
        taken[offset / sizeof(double)] = true;
        // With runs of 4 words, word 6 must lie 2 strides after word 4.
        ASSERT_EQ(offset, fft_word_offset(len, i - i % words) + i % words * stride) << entry_name(*entry);
      }
    }
  }
}

}  // namespace
}  // namespace vok::test
