// The order in which a scratch member visits the sets of its steps, as the recorder sees it, and the order
// that a family's levels fix, written in their own terms: which of their levels go by residues of their rows,
// and modulo what. The routines with rows of 4096 and of 8192 doubles check theirs with it.
//
// An order in those terms gives its visits so: a level outside the residues does its sets one after the
// other, each on every line of the group; the levels of the residues take, for each residue u and each line
// pair p, each level in turn on its sets whose first row is u modulo the residues, on lines 2p and 2p + 1.
//
// The look-ahead of those levels is held class by class: the rows that a residue's work owns are touched as
// that work begins, and line pair p of each is requested in its work on line pair p.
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
    const std::vector<Visit> expected = expected_visits(is_forward ? plan.forward : plan.inverse, numbering,
                                                        is_forward ? forward : inverse, code.lines);
    const std::optional<std::string> difference = first_difference(visits_of(routine, is_forward), expected);
    EXPECT_FALSE(difference.has_value())
        << routine << (is_forward ? ", forward " : ", inverse ") << *difference;
  }
}

/// `count` visits of a direction from the first of residue `u` on line pair 0 of a member with more than two
/// lines: the sets of one residue on one line pair, where `count` is their number.
inline std::vector<Visit> residue_pass(const std::vector<Visit>& visits, int modulus, int u,
                                       std::size_t count) {
  for (std::size_t i = 0; i < visits.size(); ++i)
    if (visits[i].lines == 2 && visits[i].first_line == 0 && visits[i].row % modulus == u)
      return {visits.begin() + i, visits.begin() + std::min(visits.size(), i + count)};
  return {};
}

/// A touch or request of a row of the number, with the visit in whose work it came.
struct Placed {
  bool touch;
  int row, pair;  ///< the line pair of the next group; -1 for a touch
  Visit visit;
  int index;       ///< of the visit, in the order of the visits
  int lines_done;  ///< of the visit, before it
  bool after_work;
};

/// The hints of a direction and its visits.
struct Walk {
  std::vector<Visit> visits;
  std::vector<Placed> hints;
};

/// The hints of one group's pass 1 in one direction, each with its visit. A 3DNow line pair is two requests;
/// the first stands for both, and the requests of the scratch buffer's own lines are left out.
template <class V>
Walk placed_of(const sse2::Member& code, bool forward, Recorder::Kind kind) {
  constexpr sse2::Group kGroup{16, 32};
  const NarrowMember narrow(code);
  const sse2::Pass1<V> pass1(narrow.member, narrow.number);
  Recorder::take();
  forward ? pass1.pass1_forward_levels(kGroup, pass1.words(kGroup)) : pass1.pass1_inverse_levels(kGroup);
  const std::vector<Recorder::SetMark> marks = Recorder::set_marks;
  const std::vector<Visit> visits = Recorder::visits;
  const std::vector<Recorder::Hint> hints = Recorder::take();
  const sse2::Address scratch = sse2::address_of(fft_table_ptrs.pass1_scratch);
  const std::ptrdiff_t stride = narrow.member.row_stride();
  std::vector<Placed> placed;
  std::size_t mark = 0;
  int visit = -1, lines_done = 0;
  bool after_work = false;
  for (std::size_t i = 0; i < hints.size(); ++i) {
    // Each set's beginning is a visit, in the order of the visits.
    for (; mark < marks.size() && marks[mark].at <= i; ++mark) {
      if (marks[mark].line_ends) {
        ++lines_done;
      } else if (marks[mark].ends) {
        after_work = true;
      } else {
        ++visit, lines_done = 0, after_work = false;
      }
    }
    if (visit < 0 || hints[i].target - scratch <= sse2::Address(narrow.entry.extra_bytes)) continue;
    const std::ptrdiff_t lines =
        std::ptrdiff_t(hints[i].target - sse2::address_of(narrow.number)) / sse2::kLineBytes;
    const int row = int(lines / stride), line = int(lines % stride - kGroup.at);
    const Placed at{true, row, -1, visits[visit], visit, lines_done, after_work};
    if (hints[i].kind == Recorder::Kind::touch) {
      placed.push_back(at);
    } else if (hints[i].kind == kind && line >= kGroup.next && line < kGroup.next + code.lines &&
               (line - kGroup.next) % 2 == 0) {
      Placed request = at;
      request.touch = false, request.pair = (line - kGroup.next) / 2;
      placed.push_back(request);
    }
  }
  return {visits, placed};
}

inline Walk placed_of(const std::string& routine, bool forward) {
  const sse2::Member& code = member_of(entry_named(routine));
  return routine.ends_with("_3dn") ? placed_of<RecordedThreeDNow>(code, forward, Recorder::Kind::prefetchw)
                                   : placed_of<RecordedPrefetch>(code, forward, Recorder::Kind::prefetcht1);
}

/// Rows `from` to `to` of each class, counted from its first row, requested in one of the levels that go
/// together.
struct RequestedIn {
  int step, from, to;
};

/// The look-ahead of the levels that go together by residues, class by class: class u owns `per_class` rows
/// from `first + u * per_class`. It touches them as its work begins, before any of it, and requests line pair
/// p of each in its work on line pair p, where `in` names the level of each row (any level where it is
/// empty); the work of a class touches and requests no other rows.
struct Classes {
  int first_step, last_step;  ///< of the plan
  int first, per_class, modulus;
  std::vector<RequestedIn> in = {};
};

inline std::string describe(const Placed& hint) {
  std::ostringstream text;
  text << (hint.touch ? "touch" : "request") << " of row " << hint.row;
  if (!hint.touch) text << ", line pair " << hint.pair;
  text << " in the visit of " << describe(hint.visit) << ", " << hint.lines_done << " lines done"
       << (hint.after_work ? ", after its work" : "");
  return text.str();
}

/// What is wrong with one hint of a class's work, if anything; `first_visit` tells whether the hint's visit
/// is the first of its class.
inline std::optional<std::string> misplaced(const Placed& hint, const Classes& classes, bool first_visit) {
  const int u = hint.visit.row % classes.modulus, rows_from = classes.first + u * classes.per_class;
  const int offset = hint.row - rows_from;
  if (offset < 0 || offset >= classes.per_class) return "a row of another class";
  if (hint.touch) {
    if (!first_visit || hint.lines_done != 0 || hint.after_work) return "a touch after the class began";
    return std::nullopt;
  }
  if (hint.visit.first_line != 2 * hint.pair) return "a request in the work on another line pair";
  for (const RequestedIn& in : classes.in)
    if (offset >= in.from && offset <= in.to && hint.visit.step != in.step)
      return "a request in another level";
  return std::nullopt;
}

/// A member's hints in the levels that go together, held class by class against `classes`.
inline void expect_by_class(const std::string& routine, bool forward, const Classes& classes) {
  SCOPED_TRACE(routine + (forward ? ", forward" : ", inverse"));
  const int lines = member_of(entry_named(routine)).lines;
  const Walk walk = placed_of(routine, forward);
  const auto grouped = [&](const Visit& visit) {
    return visit.step >= classes.first_step && visit.step <= classes.last_step;
  };
  // The first visit of each class.
  std::vector<int> begins(classes.modulus, -1);
  for (int i = int(walk.visits.size()) - 1; i >= 0; --i)
    if (grouped(walk.visits[i])) begins[walk.visits[i].row % classes.modulus] = i;
  std::vector<int> touches(classes.modulus * classes.per_class), requests(touches.size());
  int wrong = 0;
  for (const Placed& hint : walk.hints) {
    if (!grouped(hint.visit)) continue;
    const bool first_visit = begins[hint.visit.row % classes.modulus] == hint.index;
    if (const std::optional<std::string> why = misplaced(hint, classes, first_visit)) {
      if (++wrong <= 5) ADD_FAILURE() << describe(hint) << ": " << *why;
      continue;
    }
    const int index = hint.row - classes.first;
    ++(hint.touch ? touches : requests)[index];
  }
  EXPECT_EQ(wrong, 0) << "hints out of their class's place";
  for (std::size_t i = 0; i < touches.size(); ++i) {
    EXPECT_EQ(touches[i], 1) << "touches of row " << classes.first + int(i);
    EXPECT_EQ(requests[i], lines / 2) << "line pairs requested of row " << classes.first + int(i);
  }
}

}  // namespace vok::test::ahead::order
