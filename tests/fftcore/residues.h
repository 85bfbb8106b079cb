// Whole probable-prime tests on the engine alone, judged by GMP, and the ranges of n in which each table
// entry is chosen. The residue test and the sweep tool share them.
//
//   const Verdict verdict = fermat_test(Cpu::sse2, {28013217, 2, 419, -1});
//   EXPECT_TRUE(verdict.right) << verdict;
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "fftcore/selection.h"
#include "fftcore/table_entry.h"
#include "support/fft_checks.h"

namespace vok::test {

/// The processors whose tables differ.
enum class Cpu { sse2, sse2_3dnow, x87 };
std::ostream& operator<<(std::ostream& out, Cpu cpu);
fft_processor processor_of(Cpu cpu);

struct Verdict {
  Number number;
  Cpu cpu;
  std::uint32_t len = 0;
  bool zero_padded = false, generic = false;
  bool right = false;
  bool flagged = false;  ///< an error flag or a round-off above 0.40, which the driver would report
  double roundoff = 0;   ///< the largest measured, beyond the careful squarings
};
std::ostream& operator<<(std::ostream& out, const Verdict& verdict);

/// 3^(N-1) mod N as the driver computes it: careful squarings at both ends, the round-off measured on the
/// first and last 50 squarings and every 128th, the next transform begun early in between.
Verdict fermat_test(Cpu cpu, const Number& number);

/// The same steps from a random residue instead of 3, for `squarings` random exponent bits, the round-off
/// measured on all. Dense digits from the start, so that a short chain meets the largest carries.
Verdict squaring_chain(Cpu cpu, const Number& number, int squarings, std::uint32_t seed);

/// The n, from 350 on, for which the selection gives an entry of a length up to `longest`.
struct Limits {
  const fft_table_entry* entry;
  bool zero_padded;
  std::uint32_t lowest, highest;
};
std::vector<Limits> limits_of_entries(Cpu cpu, double k, std::int32_t c, std::uint32_t longest);

}  // namespace vok::test
