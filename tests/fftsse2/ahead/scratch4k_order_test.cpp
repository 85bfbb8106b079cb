// The minus routines with rows of 4096 doubles run their first forward levels, and their last inverse
// levels, as residue passes, line pair by line pair; the plus routines run every level over the whole group.
#include <gtest/gtest.h>

#include "fftsse2/ahead/scratch4k.h"
#include "fftsse2/ahead/scratch8k_order.h"

namespace vok::test::ahead::scratch4k {
namespace {

using order::Numbering;
using order::Residues;
using order::Visit;

/// The residue passes of each row count: F1 to F3 modulo 4 (192 rows: modulo 16); I2 to I4 modulo 2 (40 to
/// 64 rows), I3 and I4 modulo 8 (80 to 128), I3 to I5 modulo 8 (192).
Residues forward_passes(int rows) { return {1, 3, rows == 192 ? 16 : 4}; }
Residues inverse_passes(int rows) {
  if (rows <= 64) return {2, 4, 2};
  return {3, rows == 192 ? 5 : 4, 8};
}

TEST(Scratch4kOrder, RunsEachMemberInTheOrderOfItsLevels) {
  for (const Member& member : members()) {
    if (member.minus)
      order::expect_order(member.routine, Numbering::each_level, forward_passes(member.rows),
                          inverse_passes(member.rows));
    else
      order::expect_order(member.routine, Numbering::each_level, {}, {});
  }
}

TEST(Scratch4kOrder, TakesTheRowsOfOneResidueThroughTheFirstThreeForwardLevels) {
  // 80 rows, u = 1, line pair 0: F1 on the row sets 1, 5, 9, 13; F2 on the rows 1, 5, 9, 13 and the row sets
  // 17, 21, 25, 29; F3 on the row set 1 and on 17, 33, 49, 65.
  const std::vector<Visit> want = {
      {0, 0, 1, 0, 2},  {0, 0, 5, 0, 2},  {0, 0, 9, 0, 2},  {0, 0, 13, 0, 2},  // F1
      {1, 0, 1, 0, 2},  {1, 0, 5, 0, 2},  {1, 0, 9, 0, 2},  {1, 0, 13, 0, 2},  // F2, real4_forward
      {2, 0, 17, 0, 2}, {2, 0, 21, 0, 2}, {2, 0, 25, 0, 2}, {2, 0, 29, 0, 2},  // F2, radix 4
      {3, 0, 1, 0, 2},                                                         // F3, its real row set
      {4, 0, 17, 0, 2}, {4, 1, 33, 0, 2}, {4, 2, 49, 0, 2}, {4, 3, 65, 0, 2},  // F3, radix 4
  };
  for (const char* routine : {"fft_sse2_minus_327680_p10_l8_c256", "fft_sse2_minus_327680_p10_l2_3dn"}) {
    const std::vector<Visit> seen = order::residue_pass(order::visits_of(routine, true), 4, 1, want.size());
    const std::optional<std::string> difference = order::first_difference(seen, want);
    EXPECT_FALSE(difference.has_value()) << routine << ": " << *difference;
  }
}

TEST(Scratch4kOrder, TakesTheRowsOfOneResidueThroughTheLastInverseLevels) {
  // 80 rows, u = 5, line pair 0: I3 on (5, 13), then on (21, 29, 37, 45) and (53, 61, 69, 77); I4 on
  // (5, 21, 37, 53, 69) and (13, 29, 45, 61, 77).
  const std::vector<Visit> want = {
      {4, 0, 5, 0, 2}, {5, 0, 21, 0, 2}, {5, 1, 53, 0, 2}, {6, 0, 5, 0, 2}, {6, 0, 13, 0, 2}};
  const std::vector<Visit> seen =
      order::residue_pass(order::visits_of("fft_sse2_minus_327680_p10_l8_c256", false), 8, 5, want.size());
  const std::optional<std::string> difference = order::first_difference(seen, want);
  EXPECT_FALSE(difference.has_value()) << *difference;
}

/// The residue passes of the look-ahead loops: each pass touches a block of rows at its start and requests
/// line pair p of them in its part p, the work on line pair p.
std::vector<std::pair<bool, order::Classes>> passes_of(int rows) {
  const int forward_last = rows == 56 || rows == 112 ? 5 : 4;
  const order::Classes forward = {0, forward_last, rows / 2, rows / 8, 4};
  switch (rows) {
    case 40:
    case 48:
    case 56:
    case 64:
      return {{false, {2, 6, 0, rows / 4, 2}}, {true, forward}};
    case 80:
      return {{false, {4, 6, 18, 3, 8}}, {true, forward}};
    case 96:
      return {{false, {4, 6, 22, 3, 8}}, {true, {0, 4, 44, 13, 4}}};
    case 112:
      return {{false, {4, 6, 22, 5, 8}}, {true, forward}};
    case 128:
      return {{false, {4, 6, 32, 4, 8}}, {true, forward}};
  }
  return {};
}

TEST(Scratch4kOrder, TouchesTheBlockOfEachResiduePassAsItBeginsAndRequestsItPartByPart) {
  for (const Member& member : members())
    if (member.minus && member.looks_ahead)
      for (const auto& [forward, classes] : passes_of(member.rows))
        order::expect_by_class(member.routine, forward, classes);
}

}  // namespace
}  // namespace vok::test::ahead::scratch4k
