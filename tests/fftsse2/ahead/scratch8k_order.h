// The order in which a scratch member visits the sets of its steps, as the recorder sees it, and the order
// that a family's levels fix, written in their own terms: which of their levels go by residues of their rows,
// and modulo what. The routines with rows of 4096 and of 8192 doubles check theirs with it.
//
// An order in those terms gives its visits so: a level outside the residues does its sets one after the
// other, each on every line of the group; the levels of the residues take, for each residue u and each line
// pair p, each level in turn on its sets whose first row is u modulo the residues, on lines 2p and 2p + 1.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fftsse2/narrow_member.h"
#include "fftsse2/recorder.h"
#include "fftsse2/two_pass/pass1.h"

namespace vok::test::ahead::order {

using Visit = Recorder::Visit;

/// Levels `first` to `last` of a direction, as the family numbers them from 1, by residues modulo `modulus`;
/// none where `first` is 0.
struct Residues {
  int first = 0, last = 0, modulus = 1;
};

/// How a family numbers the levels of a direction: one number for each level of the plan, or for each step.
enum class Numbering { each_level, each_step };

/// The family's number of each step of a direction.
inline std::vector<int> level_numbers(const sse2::Steps& steps, Numbering numbering) {
  std::vector<int> numbers;
  for (int i = 0; i < steps.size(); ++i)
    numbers.push_back(i == 0 ? 1
                             : numbers.back() + (numbering == Numbering::each_step ||
                                                 steps[i].level != steps[i - 1].level));
  return numbers;
}

/// The first rows of a step's sets, each with its block, in the step's order.
inline std::vector<std::pair<int, int>> sets_of(const sse2::Step& step) {
  const int rows = std::visit([]<class K>(K) { return K::rows; }, step.kernel);
  std::vector<std::pair<int, int>> sets;
  for (int block = 0; block < step.blocks; ++block)
    for (int row = 0; row < step.distance; ++row)
      sets.emplace_back(block, step.first_row + block * rows * step.distance + row);
  return sets;
}

/// The visits of one direction in the order that the family's terms give.
inline std::vector<Visit> expected_visits(const sse2::Steps& steps, Numbering numbering, Residues residues,
                                          int lines) {
  const std::vector<int> numbers = level_numbers(steps, numbering);
  const auto grouped = [&](int i) {
    return residues.first != 0 && numbers[i] >= residues.first && numbers[i] <= residues.last;
  };
  std::vector<Visit> visits;
  for (int i = 0; i < steps.size(); ++i) {
    if (!grouped(i)) {
      for (const auto& [block, row] : sets_of(steps[i])) visits.push_back({i, block, row, 0, lines});
      continue;
    }
    int end = i;
    while (end < steps.size() && grouped(end)) ++end;
    for (int u = 0; u < residues.modulus; ++u)
      for (int line = 0; line < lines; line += 2)
        for (int j = i; j < end; ++j)
          for (const auto& [block, row] : sets_of(steps[j]))
            if (row % residues.modulus == u) visits.push_back({j, block, row, line, 2});
    i = end - 1;
  }
  return visits;
}

/// The visits of one group's pass 1 in one direction, as the code makes them.
template <class V>
std::vector<Visit> visits_of(const sse2::Member& code, bool forward) {
  constexpr sse2::Group kGroup{16, 32};
  const NarrowMember narrow(code);
  const sse2::Pass1<V> pass1(narrow.member, narrow.number);
  Recorder::take();
  forward ? pass1.pass1_forward_levels(kGroup, pass1.words(kGroup)) : pass1.pass1_inverse_levels(kGroup);
  return Recorder::take_visits();
}

inline std::vector<Visit> visits_of(const std::string& routine, bool forward) {
  const sse2::Member& code = member_of(entry_named(routine));
  return routine.ends_with("_3dn") ? visits_of<RecordedThreeDNow>(code, forward)
                                   : visits_of<RecordedPrefetch>(code, forward);
}

inline std::string describe(const Visit& visit) {
  std::ostringstream text;
  text << "step " << visit.step << ", block " << visit.block << ", set of row " << visit.row << ", lines "
       << visit.first_line << " to " << visit.first_line + visit.lines - 1;
  return text.str();
}

/// The first visit where two orders part, if any.
inline std::optional<std::string> first_difference(const std::vector<Visit>& seen,
                                                   const std::vector<Visit>& expected) {
  for (std::size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
    if (i < seen.size() && i < expected.size() && seen[i] == expected[i]) continue;
    std::ostringstream text;
    text << "visit " << i << ": ";
    text << (i < seen.size() ? describe(seen[i]) : "none") << ", where the levels say ";
    text << (i < expected.size() ? describe(expected[i]) : "none");
    return text.str();
  }
  return std::nullopt;
}

/// A member's visits in both directions against the order of its family's terms.
inline void expect_order(const std::string& routine, Numbering numbering, Residues forward,
                         Residues inverse) {
  const sse2::Member& code = member_of(entry_named(routine));
  const sse2::Plan plan = sse2::make_plan(code.sign, code.rows, sse2::Walk::scratch_columns);
  for (const bool is_forward : {false, true}) {
    const std::vector<Visit> expected =
        expected_visits(is_forward ? plan.forward : plan.inverse, numbering, is_forward ? forward : inverse,
                        code.lines);
    const std::optional<std::string> difference = first_difference(visits_of(routine, is_forward), expected);
    EXPECT_FALSE(difference.has_value()) << routine << (is_forward ? ", forward " : ", inverse ") << *difference;
  }
}

/// `count` visits of a direction from the first of residue `u` on line pair 0: the sets of one residue on
/// one line pair, where `count` is their number.
inline std::vector<Visit> residue_pass(const std::vector<Visit>& visits, int modulus, int u, std::size_t count) {
  for (std::size_t i = 0; i < visits.size(); ++i)
    if (visits[i].lines == 2 && visits[i].first_line == 0 && visits[i].row % modulus == u)
      return {visits.begin() + i, visits.begin() + std::min(visits.size(), i + count)};
  return {};
}

}  // namespace vok::test::ahead::order
