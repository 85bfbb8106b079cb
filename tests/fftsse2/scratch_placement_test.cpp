// Where each scratch member touches and requests each row, held against the places that its family's levels
// name: level, block or residue, step, and before or after the step's work.
//
// The recorder sees the code's steps and sets:
//
//   code     step 6 (level 3, block 0)  step 7 (level 3, blocks 1, 2)  step 8 (the outer level)
//   sets     row 0 .. 31                row 128 .. 159, 256 .. 287     row 0 .. 127
//   terms    I4, block 0, R = row mod 32                               I5, R = row mod 32
//
// and each family's terms turn those into the numbers of tests/fftsse2/ahead/<family>.h, which are worked
// out from each family's look-ahead design (docs/architecture.md), apart from the code.
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "fftsse2/ahead/scratch16k_3dn.h"
#include "fftsse2/ahead/scratch16k_lower.h"
#include "fftsse2/ahead/scratch16k_upper.h"
#include "fftsse2/ahead/scratch32k.h"
#include "fftsse2/ahead/scratch32k_3dn.h"
#include "fftsse2/ahead/scratch4k.h"
#include "fftsse2/ahead/scratch8k.h"
#include "fftsse2/narrow_member.h"
#include "fftsse2/recorder.h"
#include "fftsse2/scratch16k_3dn/members.h"
#include "fftsse2/two_pass/frame.h"

namespace vok::test {
namespace {

using ahead::Expect;
using ahead::kFree;
using ahead::Moment;
using Direction = ahead::Pass;
using HintKind = ahead::Hint;

/// One hint of one row, where the code gave it.
struct Visit {
  Direction pass;
  HintKind hint;
  int row;
  int pair;  ///< of the next group's lines; -1 for a touch
  int step;  ///< in the plan
  int block, set_row;
  bool after_work;
  int lines_done;  ///< of the set, before the hint
};

/// The same in the family's terms; kFree where the terms do not tell it.
struct Place {
  int level, block = kFree, step = kFree;
  Moment when = Moment::free;
  /// The lines of its step done before it, where the step has more than one set, and how many sets it has.
  int lines_done = kFree, step_sets = 1;
  /// The unit of its step whose work it came with, where the family numbers them.
  int unit = kFree;
};

std::string name_of(HintKind hint) { return hint == HintKind::touch ? "touch" : "prefetch"; }
std::string name_of(Direction pass) { return pass == Direction::inverse ? "inverse" : "forward"; }
std::string name_of(Moment when) {
  return when == Moment::start ? "start" : when == Moment::after_work ? "after its work" : "free";
}

template <class V>
std::vector<Visit> visits_of(const NarrowMember& narrow, Direction pass, Recorder::Kind kind) {
  // The next group is set apart from this one, whose last next-line request would fall on it.
  constexpr sse2::Group kGroup{16, 32};
  const sse2::Member& member = narrow.member;
  const sse2::Pass1<V> pass1(member, narrow.number);
  const bool forward = pass == Direction::forward;
  forward ? pass1.pass1_forward_levels(kGroup, pass1.words(kGroup)) : pass1.pass1_inverse_levels(kGroup);
  std::vector<Visit> visits;
  const sse2::Address scratch = sse2::address_of(fft_table_ptrs.pass1_scratch);
  for (const Recorder::Placed& placed : Recorder::take_placed()) {
    // The 3DNow steps also request the next lines of the scratch buffer.
    if (placed.hint.target - scratch <= sse2::Address(narrow.entry.extra_bytes)) continue;
    const std::ptrdiff_t lines =
        std::ptrdiff_t(placed.hint.target - sse2::address_of(narrow.number)) / sse2::kLineBytes;
    const int row = int(lines / member.row_stride()), line = int(lines % member.row_stride() - kGroup.at);
    const Visit at{pass,       HintKind::touch,   row,
                   -1,         placed.step,       placed.block,
                   placed.row, placed.after_work, placed.lines_done};
    if (placed.hint.kind == Recorder::Kind::touch) {
      visits.push_back(at);
    } else if (placed.hint.kind == kind && line >= kGroup.next && line < kGroup.next + member.lines &&
               (line - kGroup.next) % 2 == 0) {
      // A 3DNow line pair is two requests; the first stands for both.
      Visit request = at;
      request.hint = HintKind::prefetch, request.pair = (line - kGroup.next) / 2;
      visits.push_back(request);
    }
  }
  return visits;
}

/// How a family counts the levels of a pass in the steps of the plan.
enum class Numbering { each_step, each_level, each_kind_of_the_first_join, three_levels_first };

/// What a family's levels call the code's steps and sets.
class Terms {
 public:
  Terms(const ahead::Member& member, const sse2::Member& code, std::vector<Expect> expected)
      : member_(member), code_(code), expected_(std::move(expected)) {
    for (const bool forward : {false, true}) {
      const sse2::Plan plan = sse2::make_plan(code.sign, code.rows, sse2::Walk::scratch_columns);
      steps_[forward] = forward ? plan.forward : plan.inverse;
    }
  }

  const std::vector<Expect>& expected() const { return expected_; }

  /// The levels are numbered from 1 in the order of the pass, by `numbering`. Levels that go together take
  /// the number of their first, which is the last number that the expectations give at or below the step's
  /// own.
  int level_of(const Visit& visit, Numbering numbering) const {
    const sse2::Steps& steps = steps_[visit.pass == Direction::forward];
    const bool forward = visit.pass == Direction::forward;
    int level = 1;
    for (int i = 1; i <= visit.step; ++i) {
      const bool new_level = steps[i].level != steps[i - 1].level;
      switch (numbering) {
        case Numbering::each_step:
          ++level;
          break;
        case Numbering::each_level:
          level += new_level;
          break;
        case Numbering::each_kind_of_the_first_join:
          // The join after the outer level has a level for its real block and one for the rest.
          level += new_level || (forward && i == 2 && steps[1].level == steps[2].level);
          break;
        case Numbering::three_levels_first:
          // The outer level and the two after it go together as the first.
          level += new_level && !(forward && steps[i].level >= steps[1].level - 1);
          break;
      }
    }
    if (is_last_level(visit)) return last_level(visit.pass);
    int named = 0;
    for (const Expect& e : expected_)
      if (e.pass == visit.pass && e.level != kFree && e.level <= level) named = std::max(named, e.level);
    return named == 0 ? level : named;
  }

  bool is_last_level(const Visit& visit) const {
    return visit.pass == Direction::forward && steps_[1][visit.step].level == 0;
  }

  int last_level(Direction pass) const {
    int level = 0;
    for (const Expect& e : expected_)
      if (e.pass == pass) level = std::max(level, e.level);
    return level;
  }

  /// The block of the set in its level of the plan, the real block counted as block 0.
  int block_in_level(const Visit& visit) const {
    const sse2::Steps& steps = steps_[visit.pass == Direction::forward];
    int block = visit.block;
    for (int i = visit.step - 1; i >= 0 && steps[i].level == steps[visit.step].level; --i)
      block += steps[i].blocks;
    return block;
  }

  /// The set's place in its level of the plan, counted in sets.
  int set_in_level(const Visit& visit) const {
    const sse2::Steps& steps = steps_[visit.pass == Direction::forward];
    int sets = visit.block * steps[visit.step].distance + set_in_block(visit);
    for (int i = visit.step - 1; i >= 0 && steps[i].level == steps[visit.step].level; --i)
      sets += steps[i].blocks * steps[i].distance;
    return sets;
  }

  /// The set's place in its block, counted in sets.
  int set_in_block(const Visit& visit) const {
    const sse2::Step& step = steps_[visit.pass == Direction::forward][visit.step];
    return (visit.set_row - step.first_row) % step.distance;
  }

  int sets_in_block(const Visit& visit) const {
    return steps_[visit.pass == Direction::forward][visit.step].distance;
  }

  /// The steps from the first of the levels that go together with the visit's.
  int steps_into_group(const Visit& visit, int level, Numbering numbering) const {
    int first = visit.step;
    while (first > 0) {
      Visit before = visit;
      before.step = first - 1;
      if (level_of(before, numbering) != level) break;
      --first;
    }
    return visit.step - first;
  }

  Moment moment(const Visit& visit) const { return visit.after_work ? Moment::after_work : Moment::start; }

  /// The same, where a set requests rows among its lines: after some of its work.
  Moment moment_among_lines(const Visit& visit) const {
    return visit.lines_done > 0 ? Moment::after_work : moment(visit);
  }

  const ahead::Member& member() const { return member_; }
  const sse2::Steps& steps(Direction pass) const { return steps_[pass == Direction::forward]; }
  const sse2::Member& code() const { return code_; }

 private:
  ahead::Member member_;
  sse2::Member code_;
  std::vector<Expect> expected_;
  sse2::Steps steps_[2];
};

/// A family: its members, their expectations, and how its levels name the places of the code.
struct Family {
  const char* name;
  std::vector<ahead::Member> (*members)();
  std::vector<Expect> (*expected)(const ahead::Member&);
  Place (*place)(const Terms&, const Visit&);
};

// Each family's terms. Where a family's levels leave a place open, or its terms are not translated here, the
// place stays kFree and only the level is held.

/// A step that no expectation has, for a line pair requested while the set works on another.
constexpr int kOtherPair = -2;

/// The last forward level names a row's block of four rows and the line or line pair that brings it; it
/// requests the rows of a line after writing it.
int scatter_line(const Visit& visit) { return visit.pair * 2 + (visit.row % 4) / 2; }

Moment scatter_moment(const Visit& visit) {
  return visit.lines_done == scatter_line(visit) + 1 ? Moment::after_work : Moment::start;
}

/// Or the line pair that brings it, which must be the one it writes.
int scatter_pair(const Visit& visit) {
  return (visit.lines_done - 1) / 2 == visit.pair ? visit.pair : kOtherPair;
}

Place last_level_place(const Terms& terms, const Visit& visit, bool by_line) {
  return {terms.last_level(visit.pass), visit.row / 4, by_line ? scatter_line(visit) : scatter_pair(visit),
          scatter_moment(visit)};
}

/// A prefetch of line pair q that the levels tie to the work on line pair q: its step is q, if the set was
/// working on that pair when it came; else kOtherPair.
int pair_in_work(const Visit& visit) { return visit.lines_done / 2 == visit.pair ? visit.pair : kOtherPair; }

/// A plus loop of the 4K rows is one step of the plan, which it cuts into equal iterations of one or more
/// row sets; its block is the iteration, numbered on across the loops of its level. An iteration's touches
/// come as it begins, and its work is cut into one part for each line pair: the step of a prefetch is its
/// line pair, where it came within that part, its ends included.
void in_plus_parts(const Terms& terms, const Visit& visit, Place& place) {
  const sse2::Steps& steps = terms.steps(visit.pass);
  int index = 0;  // the loop's place among those of the pass, one for each step that carries rows
  for (int i = 0; i < visit.step; ++i) index += steps[i].level != 0;
  std::optional<ahead::scratch4k::Loop> loop;
  for (const ahead::scratch4k::Loop& each : ahead::scratch4k::loops(terms.member()))
    if (each.pass == visit.pass && index-- == 0) loop = each;
  if (!loop) return;
  const sse2::Step& step = steps[visit.step];
  const int set = visit.block * step.distance + terms.set_in_block(visit);
  const int per_iteration = step.blocks * step.distance / loop->count, lines = terms.code().lines;
  place.block = loop->first_block + set / per_iteration;
  const int done = set % per_iteration * lines + visit.lines_done;  // of the iteration's lines
  if (visit.hint == HintKind::touch) {
    place.step = 0;
    place.when = done == 0 && !visit.after_work ? Moment::start : Moment::after_work;
  } else {
    const int part = 2 * per_iteration;  // lines
    place.step = done >= part * visit.pair && done <= part * (visit.pair + 1) ? visit.pair : kOtherPair;
  }
}

/// The 4K rows name an iteration of a loop as its block: a residue of the levels that go together, or a row
/// set of a level that runs row set by row set; its touches come at its start, and its line pair p is the
/// step of a prefetch.
Place place_4k(const Terms& terms, const Visit& visit) {
  if (terms.is_last_level(visit)) return last_level_place(terms, visit, true);
  const sse2::Member& code = terms.code();
  Place place{terms.level_of(visit, Numbering::each_level)};
  if (code.sign == fft_sign::plus) {
    in_plus_parts(terms, visit, place);
    return place;
  }
  const bool forward = visit.pass == Direction::forward;
  const bool row_sets = !forward && place.level == 2 && code.rows >= 80;
  const int residues = forward ? 4 : code.rows >= 80 ? 8 : 2;
  place.block = row_sets ? terms.set_in_level(visit) : visit.set_row % residues;
  place.step = visit.hint == HintKind::touch ? 0 : pair_in_work(visit);
  if (visit.hint == HintKind::touch) place.when = Moment::start;
  return place;
}

bool radix3(const sse2::Member& code) { return code.sign == fft_sign::minus && code.rows % 3 == 0; }
bool odd_rows(const sse2::Member& code) {
  return code.sign == fft_sign::minus && (code.rows & (code.rows - 1)) != 0;
}

/// The 8K rows, and those of 16384 doubles that run the same levels: a radix-3, radix-5 or radix-7 minus
/// member numbers each step of its plan as a level; the classes of residues of the radix-3 levels are the
/// blocks of the levels that go together, and a prefetch there names its line pair as its step.
Place place_8k(const Terms& terms, const Visit& visit) {
  const sse2::Member& code = terms.code();
  const Numbering numbering = odd_rows(code) ? Numbering::each_step : Numbering::each_level;
  if (terms.is_last_level(visit)) return last_level_place(terms, visit, false);
  Place place{terms.level_of(visit, numbering)};
  if (!radix3(code)) return place;
  // The classes start at inverse 3 with 48 rows, at inverse 5 otherwise; forward at forward 1.
  const bool forward = visit.pass == Direction::forward;
  const int last_forward_class_level = code.rows == 48 ? 3 : 5;
  const bool by_class =
      forward ? place.level <= last_forward_class_level : place.level >= (code.rows == 48 ? 3 : 5);
  if (by_class) {
    const int classes = forward ? (code.rows == 192 ? 16 : 4) : (code.rows == 48 ? 2 : 8);
    place.block = visit.set_row % classes;
    if (visit.hint == HintKind::prefetch) place.step = pair_in_work(visit);
    if (visit.hint == HintKind::touch) place.when = terms.moment(visit);
  } else {
    place.block = visit.block + 1, place.step = terms.set_in_block(visit), place.when = terms.moment(visit);
  }
  return place;
}

/// A level's block of the plan, cut into equal steps, as many as the expectations give it, each of one set or
/// more.
void in_equal_steps(const Terms& terms, const Visit& visit, Place& place) {
  place.block = terms.block_in_level(visit);
  int steps = 0;
  for (const Expect& e : terms.expected())
    if (e.pass == visit.pass && e.level == place.level && e.block == place.block)
      steps = std::max(steps, e.step + 1);
  if (steps == 0) return;
  const int set = terms.set_in_block(visit), sets = terms.sets_in_block(visit);
  place.step = set * steps / sets;
  const auto first_set = [&](int step) { return (step * sets + steps - 1) / steps; };
  place.step_sets = first_set(place.step + 1) - first_set(place.step);
  place.lines_done = (set - first_set(place.step)) * terms.code().lines + visit.lines_done;
}

Place place_16k_lower(const Terms& terms, const Visit& visit) {
  const sse2::Member& code = terms.code();
  if (code.rows < 192) return place_8k(terms, visit);
  // From 192 rows on the levels of the family of 4M on, with residues of 8 inverse and of 16 forward.
  if (terms.is_last_level(visit))
    return {terms.last_level(visit.pass), 0, visit.row / 4, scatter_moment(visit)};
  Place place{terms.level_of(visit, Numbering::each_level), kFree, kFree, terms.moment_among_lines(visit)};
  if (code.sign == fft_sign::plus) {
    in_equal_steps(terms, visit, place);
    return place;
  }
  const bool forward = visit.pass == Direction::forward;
  if (forward ? place.level > 2 : place.level < 3) {
    place.block = terms.block_in_level(visit), place.step = terms.set_in_block(visit);
  } else if (forward) {
    place.block = visit.set_row % 16, place.step = visit.set_row;
  } else {
    place.block = visit.set_row % 8, place.step = visit.set_row;
    // With 224 rows the steps of I4 are its complex blocks, two for each, and those of I5 its residues.
    if (code.rows == 224 && place.level == 4) place.step = 2 * (visit.block) + visit.set_row % 16 / 8;
    if (code.rows == 224 && place.level == 5) place.step = visit.set_row / 8;
  }
  return place;
}

/// The 16K rows of 320 and 384 name the steps of their blocks, and the residue R of the levels that go
/// together; the last level names its quads as steps of block 0.
Place place_16k_upper(const Terms& terms, const Visit& visit) {
  const sse2::Member& code = terms.code();
  // The last level names its quads as steps of block 0, or with 448 rows as blocks.
  if (terms.is_last_level(visit))
    return code.rows == 448 ? Place{terms.last_level(visit.pass), visit.row / 4}
                            : Place{terms.last_level(visit.pass), 0, visit.row / 4, scatter_moment(visit)};
  // Those of 320 rows run the outer forward level with the next two.
  const Numbering numbering = code.rows == 320 ? Numbering::three_levels_first : Numbering::each_level;
  Place place{terms.level_of(visit, numbering)};
  if (code.rows == 448) return place;
  const bool forward = visit.pass == Direction::forward;
  place.when = terms.moment_among_lines(visit);
  const bool minus = code.sign == fft_sign::minus;
  if (minus && code.rows == 256 && (forward ? place.level <= 2 : place.level >= 3)) {
    // The residue is the block, and the step is the unit's row.
    place.block = visit.set_row % (forward ? 16 : 8);
    if (visit.hint == HintKind::prefetch) place.step = visit.set_row;
  } else if (minus && !forward && place.level >= 4) {
    // A unit of the levels that go together is named by its r, the first row of its set.
    place.block = 0, place.step = visit.set_row % 32, place.unit = visit.set_row;
  } else if (minus && forward && code.rows == 320 && place.level == 1) {
    // The units of a step of the first level are named by κ, of the rows R0 + 16κ + 64j.
    place.block = visit.set_row % 16;
    if (visit.hint == HintKind::prefetch)
      place.step = terms.steps_into_group(visit, 1, numbering) + 1, place.unit = visit.set_row / 16 % 4;
  } else {
    in_equal_steps(terms, visit, place);
  }
  return place;
}

/// The 32K rows name the span of a level, and the residue of the levels that go together as a step of
/// block 0; the last level names its block of four rows and the line that brings the row.
Place place_32k(const Terms& terms, const Visit& visit) {
  const sse2::Member& code = terms.code();
  if (terms.is_last_level(visit)) return last_level_place(terms, visit, true);
  // The radix-3 lengths count the real block of the join after the outer level as a level of its own.
  const Numbering numbering =
      code.rows % 3 == 0 ? Numbering::each_kind_of_the_first_join : Numbering::each_level;
  Place place{terms.level_of(visit, numbering)};
  if (code.sign == fft_sign::plus) return place;
  const int level = place.level;
  const bool forward = visit.pass == Direction::forward;
  const bool grouped = forward ? level == 1 : level == 4;
  if (visit.hint == HintKind::touch) place.when = terms.moment(visit);
  if (grouped) {
    int residues = 0;
    for (const Expect& e : terms.expected())
      if (e.pass == visit.pass && e.level == level) residues = std::max(residues, e.step + 1);
    place.block = 0;
    if (residues > 0) place.step = visit.set_row % residues;
  } else {
    place.block = terms.block_in_level(visit);
  }
  return place;
}

/// The 32K 3DNow rows name the block of a level, and the residue of the levels that go together, or the base
/// row of an odd level, as a step; a block touches its rows as its work begins and requests them once it
/// is done.
Place place_32k_3dn(const Terms& terms, const Visit& visit) {
  if (terms.is_last_level(visit)) return last_level_place(terms, visit, true);
  Place place{terms.level_of(visit, Numbering::each_level)};
  int steps = 0;
  bool blocks = false;
  for (const Expect& e : terms.expected())
    if (e.pass == visit.pass && e.level == place.level)
      steps = std::max(steps, e.step + 1), blocks |= e.block != kFree;
  if (steps > 0) {
    place.step = visit.set_row % steps;
    if (visit.hint == HintKind::touch) place.when = terms.moment(visit);
  } else if (blocks) {
    place.block = terms.block_in_level(visit), place.when = terms.moment(visit);
  }
  return place;
}

/// The 16K 3DNow rows leave the level and the iteration of a walked row free; its touch comes before the
/// iteration's work, and its stream steps after or between the iteration's butterflies.
Place place_16k_3dn(const Terms& terms, const Visit& visit) {
  if (terms.is_last_level(visit)) return last_level_place(terms, visit, true);
  return {terms.level_of(visit, Numbering::each_level), kFree, kFree, terms.moment_among_lines(visit)};
}

const Family kFamilies[] = {
    {"scratch4k", ahead::scratch4k::members, ahead::scratch4k::expected, place_4k},
    {"scratch8k", ahead::scratch8k::members, ahead::scratch8k::expected, place_8k},
    {"scratch16k_lower", ahead::scratch16k_lower::members, ahead::scratch16k_lower::expected,
     place_16k_lower},
    {"scratch16k_upper", ahead::scratch16k_upper::members, ahead::scratch16k_upper::expected,
     place_16k_upper},
    {"scratch16k_3dn", ahead::scratch16k_3dn::members, ahead::scratch16k_3dn::expected, place_16k_3dn},
    {"scratch32k", ahead::scratch32k::members, ahead::scratch32k::expected, place_32k},
    {"scratch32k_3dn", ahead::scratch32k_3dn::members, ahead::scratch32k_3dn::expected, place_32k_3dn},
};

const sse2::Member& code_member(const std::string& routine) {
  if (routine == "fft_sse2_plus_3145728_p12_3dn_unref")
    return sse2::scratch16k_3dn::fft_sse2_plus_3145728_p12_3dn_unref.member;
  return member_of(entry_named(routine));
}

bool agrees(int expected, int seen) { return expected == kFree || seen == kFree || expected == seen; }

bool agrees(const Expect& e, const Visit& visit, const Place& place) {
  const bool rows = visit.row >= e.first && visit.row < e.end && (visit.row - e.first) % e.every == 0;
  const bool when = e.when == Moment::free || place.when == Moment::free || e.when == place.when;
  // Line pair λ of a row after the step's own line pair λ, or one of its lines, or spread over all the lines
  // of the step, where the levels say so.
  const int done = place.lines_done == kFree ? visit.lines_done : place.lines_done;
  const bool lines = e.lines_done == kFree ||
                     (e.lines_done == ahead::kSpread        ? done == (visit.pair + 1) * 2 * place.step_sets
                      : e.lines_done == ahead::kWithOwnPair ? done / 2 == visit.pair
                                                            : done == 2 * visit.pair + e.lines_done);
  return e.pass == visit.pass && e.hint == visit.hint && rows && agrees(e.level, place.level) &&
         agrees(e.block, place.block) && agrees(e.step, place.step) && agrees(e.unit, place.unit) && when &&
         lines;
}

std::string describe(const Visit& visit, const Place& place) {
  std::ostringstream text;
  text << name_of(visit.pass) << " " << name_of(visit.hint) << " of row " << visit.row << " at level "
       << place.level << ", block " << place.block << ", step " << place.step;
  if (place.unit != kFree) text << ", unit " << place.unit;
  text << ", " << name_of(place.when) << " (plan step " << visit.step << ", set of row " << visit.set_row;
  if (visit.pair >= 0) text << ", line pair " << visit.pair << " with " << visit.lines_done << " lines done";
  if (place.step_sets > 1)
    text << ", " << place.lines_done << " lines into a step of " << place.step_sets << " sets";
  text << ")";
  return text.str();
}

/// In each pass a row is touched before its requests on each of its visits: within a level that touches it,
/// before the first request there, and in a level that does not, before any request at all. The last level,
/// which touches nothing, requests its rows once more.
void expect_touched_first(const Terms& terms, const std::vector<Visit>& visits) {
  for (const Direction pass : {Direction::inverse, Direction::forward}) {
    // Rows as they are touched at all, and row and level as they are touched there, in the pass and so far.
    std::set<int> touched, seen;
    std::set<std::pair<int, int>> touched_in_level, seen_in_level;
    const auto level = [&](const Visit& visit) { return terms.level_of(visit, Numbering::each_level); };
    for (const Visit& visit : visits)
      if (visit.pass == pass && visit.hint == HintKind::touch)
        touched.insert(visit.row), touched_in_level.emplace(visit.row, level(visit));
    int early = 0;
    for (const Visit& visit : visits) {
      if (visit.pass != pass || terms.is_last_level(visit)) continue;
      const std::pair<int, int> here{visit.row, level(visit)};
      if (visit.hint == HintKind::touch) {
        seen.insert(visit.row), seen_in_level.insert(here);
        continue;
      }
      const bool late = touched_in_level.contains(here)
                            ? !seen_in_level.contains(here)
                            : touched.contains(visit.row) && !seen.contains(visit.row);
      if (late && ++early <= 5)
        ADD_FAILURE() << describe(visit, {here.second}) << " comes before the row's touch in its level";
    }
    EXPECT_EQ(early, 0) << name_of(pass) << " requests before the touch of their row";
  }
}

/// Every hint must have a place among the expectations, and every expected row a hint at its place.
void expect_placed(const Family& family, const ahead::Member& member) {
  SCOPED_TRACE(std::string(family.name) + ", " + member.routine);
  const sse2::Member& code = code_member(member.routine);
  const NarrowMember narrow(code);
  const bool three_d_now = member.routine.ends_with("_3dn") || member.routine.ends_with("_unref");
  std::vector<Visit> visits;
  for (const Direction pass : {Direction::inverse, Direction::forward}) {
    const std::vector<Visit> seen =
        three_d_now ? visits_of<RecordedThreeDNow>(narrow, pass, Recorder::Kind::prefetchw)
                    : visits_of<RecordedPrefetch>(narrow, pass, Recorder::Kind::prefetcht1);
    visits.insert(visits.end(), seen.begin(), seen.end());
  }
  const Terms terms(member, code, family.expected(member));
  const std::vector<Expect>& expected = terms.expected();
  if (!member.looks_ahead) {
    EXPECT_EQ(visits.size(), 0u) << "a member without look-ahead touches or requests rows";
    return;
  }
  // Which expectations are met, row by row.
  std::set<std::tuple<std::size_t, int>> met;
  int misplaced = 0;
  for (const Visit& visit : visits) {
    const Place place = family.place(terms, visit);
    bool found = false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (agrees(expected[i], visit, place)) met.emplace(i, visit.row), found = true;
    if (!found && ++misplaced <= 5) ADD_FAILURE() << describe(visit, place) << " is in no expected place";
  }
  EXPECT_EQ(misplaced, 0) << "hints out of place";
  int missing = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expect& e = expected[i];
    for (int row = e.first; row < e.end; row += e.every)
      if (!met.contains({i, row}) && ++missing <= 5)
        ADD_FAILURE() << "no " << name_of(e.pass) << " " << name_of(e.hint) << " of row " << row
                      << " at level " << e.level << ", block " << e.block << ", step " << e.step
                      << (e.unit == kFree ? "" : ", unit " + std::to_string(e.unit)) << ", "
                      << name_of(e.when) << " (" << e.note << ")";
  }
  EXPECT_EQ(missing, 0) << "expected hints not given";
  expect_touched_first(terms, visits);
}

TEST(Sse2Scratch, EachMemberTouchesAndRequestsEachRowWhereItsLevelsPlaceIt) {
  for (const Family& family : kFamilies)
    for (const ahead::Member& member : family.members()) expect_placed(family, member);
}

/// The iteration of a 16K 3DNow loop that touches a row makes the row's stream steps itself, once some of its
/// butterflies are done: each request of the walk comes in the set that touched its row, after some of the
/// set's work in that visit.
TEST(Sse2Scratch, EachStreamStepOfThe16k3dnRowsFollowsTheButterfliesOfTheIterationThatTouchedItsRow) {
  for (const ahead::Member& member : ahead::scratch16k_3dn::members()) {
    SCOPED_TRACE(member.routine);
    const sse2::Member& code = code_member(member.routine);
    const NarrowMember narrow(code);
    const Terms terms(member, code, ahead::scratch16k_3dn::expected(member));
    for (const Direction pass : {Direction::inverse, Direction::forward}) {
      std::map<int, std::pair<int, int>> touched_in;  // row: the step and first row of its set
      int wrong = 0;
      for (const Visit& visit : visits_of<RecordedThreeDNow>(narrow, pass, Recorder::Kind::prefetchw)) {
        if (terms.is_last_level(visit)) continue;
        if (visit.hint == HintKind::touch) {
          touched_in[visit.row] = {visit.step, visit.set_row};
          continue;
        }
        const auto touch = touched_in.find(visit.row);
        const bool same = touch != touched_in.end() && touch->second == std::pair{visit.step, visit.set_row};
        const bool after = visit.after_work || visit.lines_done > 0;
        if ((!same || !after) && ++wrong <= 3)
          ADD_FAILURE() << describe(visit, {terms.level_of(visit, Numbering::each_level)})
                        << (same ? " comes ahead of its set's work"
                                 : " is not in the set that touched its row");
      }
      EXPECT_EQ(wrong, 0) << name_of(pass) << " stream steps out of their iteration";
    }
  }
}

/// The place of a 32K 3DNow visit among the loops of its pass: the loop, and its block, step or base row.
struct LoopPlace {
  const ahead::scratch32k_3dn::detail::Loop* loop = nullptr;
  int piece = 0;
};

LoopPlace loop_place(const Terms& terms, const Visit& visit,
                     const std::vector<ahead::scratch32k_3dn::detail::Loop>& loops) {
  using ahead::scratch32k_3dn::detail::Share;
  const int level = terms.level_of(visit, Numbering::each_level);
  // Levels that run together take the first one's number.
  int named = 0;
  for (const auto& loop : loops)
    if (loop.level <= level) named = std::max(named, loop.level);
  int start = 0;  // of the blocks of a level whose blocks differ in size
  for (const auto& loop : loops) {
    if (loop.level != named) continue;
    switch (loop.share) {
      case Share::blocks:
        if (loop.pieces == 1 && loop.first > 0 && start == 0) start = loop.first * loop.slots;
        if (loop.pieces > 1 || loop.first == 0) return {&loop, visit.set_row / loop.slots};
        if (visit.set_row < start + loop.slots) return {&loop, loop.first};
        start += loop.slots;
        break;
      case Share::steps:
      case Share::base_rows:
        return {&loop, visit.set_row % loop.pieces};
      case Share::level:
        return {&loop, 0};
    }
  }
  return {};
}

/// Each level of the 32K 3DNow rows gives each block that its loop finishes the same number of rows, and the
/// levels that run together each of their steps: a block's rows touched as its work begins and requested as
/// it ends, a step's all touched as it begins. The special block of a minus level takes none, as in the walk
/// through a group of 1024 rows, or as many as the others. How many each level takes is the member's own.
TEST(Sse2Scratch, EachLevelOfThe32k3dnRowsGivesEachOfItsBlocksAFixedNumberOfRows) {
  using ahead::scratch32k_3dn::detail::Share;
  for (const ahead::Member& member : ahead::scratch32k_3dn::members()) {
    if (!member.looks_ahead) continue;
    SCOPED_TRACE(member.routine);
    const sse2::Member& code = code_member(member.routine);
    const NarrowMember narrow(code);
    const Terms terms(member, code, ahead::scratch32k_3dn::expected(member));
    for (const Direction pass : {Direction::inverse, Direction::forward}) {
      const auto loops = ahead::scratch32k_3dn::loops(member, pass);
      // The rows that each piece of each loop requests, and the sets that touch its rows.
      std::map<std::pair<const void*, int>, std::set<int>> requested;
      std::map<std::pair<const void*, int>, std::set<int>> touching_sets;
      for (const Visit& visit : visits_of<RecordedThreeDNow>(narrow, pass, Recorder::Kind::prefetchw)) {
        if (terms.is_last_level(visit)) continue;
        const LoopPlace at = loop_place(terms, visit, loops);
        ASSERT_NE(at.loop, nullptr) << describe(visit, {terms.level_of(visit, Numbering::each_level)});
        const bool blocks = at.loop->share == Share::blocks, steps = at.loop->share == Share::steps;
        if (visit.hint == HintKind::prefetch) {
          requested[{at.loop, at.piece}].insert(visit.row);
          if (blocks) {
            EXPECT_TRUE(visit.after_work) << describe(visit, {at.loop->level, at.piece});
          }
        } else {
          touching_sets[{at.loop, at.piece}].insert(visit.set_row);
          if (blocks || steps) {
            EXPECT_FALSE(visit.after_work) << describe(visit, {at.loop->level, at.piece});
          }
        }
      }
      for (const auto& [key, sets] : touching_sets)
        if (static_cast<const ahead::scratch32k_3dn::detail::Loop*>(key.first)->share == Share::steps) {
          EXPECT_EQ(sets.size(), 1u) << "the rows of step " << key.second << " are touched in several sets";
        }
      const auto count = [&](const auto& loop, int piece) {
        const auto found = requested.find({&loop, piece});
        return found == requested.end() ? 0 : int(found->second.size());
      };
      for (const auto& loop : loops) {
        SCOPED_TRACE(name_of(pass) + " level " + std::to_string(loop.level) + ", " + loop.note);
        if (loop.share == Share::level || (loop.share == Share::blocks && loop.pieces == 1 && loop.first > 0))
          continue;
        const int first = loop.share == Share::blocks ? loop.first : 0;
        const int fixed = loop.per > 0 ? loop.per : count(loop, first);
        for (int piece = first; piece < first + loop.pieces; ++piece)
          EXPECT_EQ(count(loop, piece), fixed) << "piece " << piece;
        if (first == 1) {
          EXPECT_TRUE(count(loop, 0) == 0 || count(loop, 0) == fixed) << "block 0 takes " << count(loop, 0);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vok::test
