// The order in which pass 1 of the 32K-row routines visits the sets of its steps, held against the orders
// that their levels are designed to run in, written here apart from the code.
//
// Where levels go together, a class of rows goes through all of them before the next class, two lines at a
// time: for class c, on lines 0 and 1, then 2 and 3, and so on, each level of the table visits its sets
// whose first rows are c plus the offsets listed, in that order. The 320 minus rows, forward:
//
//   class c < 16    the radix-5 step on the head rows c + 16i, i < 4   sets c, c + 16, c + 32, c + 48
//                   the head step on the same rows                     sets c, c + 16, c + 32, c + 48
//                   the radix-4 across the fifths, above them          sets 64 + c + 16i
//                   the radix-4 at distance 16, span 0                 set c
//                                               and the fifths f < 5   sets 64f + c
//   then the levels at distances 4 and 1, set by set, on all the lines
//
// The other levels run one after the other, each set on every line of the group.
//
// On that order, each class of a member that looks ahead takes its own burst of the next group's rows: it
// touches them as its first visit begins, and requests line pair p of each in its visits of line pair p.
// The bursts follow one another, one class after the other, as many rows in each.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fftsse2/narrow_member.h"
#include "fftsse2/recorder.h"
#include "fftsse2/scratch32k/members.h"
#include "fftsse2/scratch32k_3dn/members.h"
#include "fftsse2/two_pass/pass1.h"

namespace vok::test {
namespace {

/// The first rows of the sets of one step that a class visits: the class plus each offset, in order.
struct Unit {
  int step;  ///< in the plan
  std::vector<int> offsets;
  const char* level;
};

/// `count` offsets from `first`, `stride` apart.
std::vector<int> every(int first, int stride, int count) {
  std::vector<int> offsets;
  for (int i = 0; i < count; ++i) offsets.push_back(first + i * stride);
  return offsets;
}

/// Levels that take classes of rows through them together; none where `classes` is 0.
struct Together {
  int classes = 0;
  std::vector<Unit> units;
  /// The rows that the classes touch and request, in equal bursts, one class after the other: from `first`
  /// to before `end`, `per` a class; -1 or 0 where the levels leave it to the routine.
  struct Burst {
    int first = -1, end = -1, per = 0;
  } burst{};
};

/// A member's order, and where its levels name it.
struct Order {
  const char* name;
  const sse2::TwoPassRoutine* routine;
  bool three_d_now;
  Together forward, inverse;
};

/// One visit of a set, on some lines.
struct Seen {
  int step, row, first_line, lines;

  bool operator==(const Seen&) const = default;
};

std::string describe(const Seen& seen) {
  std::ostringstream text;
  text << "step " << seen.step << ", set of row " << seen.row << ", lines " << seen.first_line << " to "
       << seen.first_line + seen.lines - 1;
  return text.str();
}

int rows_of(const sse2::Step& step) {
  return std::visit([]<class K>(K) { return K::rows; }, step.kernel);
}

/// A step on its own: its sets block by block, each on every line.
void level_by_level(const sse2::Step& step, int index, int lines, std::vector<Seen>& out) {
  for (int block = 0; block < step.blocks; ++block)
    for (int row = 0; row < step.distance; ++row)
      out.push_back({index, step.first_row + block * rows_of(step) * step.distance + row, 0, lines});
}

/// The visits of a direction as the table orders them.
std::vector<Seen> expected(const sse2::Steps& steps, const Together& together, int lines) {
  std::vector<Seen> out;
  const auto in_together = [&](int step) {
    for (const Unit& unit : together.units)
      if (unit.step == step) return true;
    return false;
  };
  for (int i = 0; i < steps.size(); ++i) {
    if (together.classes == 0 || !in_together(i)) {
      level_by_level(steps[i], i, lines, out);
      continue;
    }
    if (i != together.units.front().step) continue;
    for (int c = 0; c < together.classes; ++c)
      for (int line = 0; line < lines; line += 2)
        for (const Unit& unit : together.units)
          for (const int offset : unit.offsets) out.push_back({unit.step, c + offset, line, 2});
  }
  return out;
}

template <class V>
std::vector<Seen> seen_in(const sse2::Member& code, bool forward) {
  const NarrowMember narrow(code);
  const sse2::Group group{16, 32};
  const sse2::Pass1<V> pass1(narrow.member, narrow.number);
  Recorder::take();
  forward ? pass1.pass1_forward_levels(group, pass1.words(group)) : pass1.pass1_inverse_levels(group);
  std::vector<Seen> seen;
  for (const Recorder::Visit& visit : Recorder::take_visits())
    seen.push_back({visit.step, visit.row, visit.first_line, visit.lines});
  return seen;
}

void expect_order(const Order& order) {
  const sse2::Member& code = order.routine->member;
  const sse2::Plan plan = sse2::make_plan(code.sign, code.rows, sse2::Walk::scratch_columns);
  for (const bool forward : {false, true}) {
    SCOPED_TRACE(std::string(order.name) + (forward ? ", forward" : ", inverse"));
    const std::vector<Seen> want =
        expected(forward ? plan.forward : plan.inverse, forward ? order.forward : order.inverse, code.lines);
    const std::vector<Seen> got = order.three_d_now ? seen_in<RecordedThreeDNow>(code, forward)
                                                    : seen_in<RecordedPrefetch>(code, forward);
    EXPECT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "visit " << i << " is " << describe(got[i]) << ", not " << describe(want[i]);
        break;
      }
  }
}

/// What one class of the levels that go together touches and requests of the next group.
struct ClassAhead {
  std::vector<int> touched;                 ///< in order
  std::set<std::pair<int, int>> requested;  ///< row, line pair
  std::vector<std::string> out_of_place;    ///< hints where the class's design does not put them
};

/// Runs one direction and sorts the hints of its grouped steps by the class whose visit gave them.
template <class V>
std::vector<ClassAhead> ahead_by_class(const Order& order, bool forward, Recorder::Kind request) {
  const Together& together = forward ? order.forward : order.inverse;
  const NarrowMember narrow(order.routine->member);
  const sse2::Member& member = narrow.member;
  const sse2::Group group{16, 32};
  const sse2::Pass1<V> pass1(member, narrow.number);
  Recorder::take();
  forward ? pass1.pass1_forward_levels(group, pass1.words(group)) : pass1.pass1_inverse_levels(group);
  const std::vector<Recorder::Hint> hints = Recorder::hints;
  const std::vector<Recorder::SetMark> marks = Recorder::set_marks;
  const std::vector<Recorder::Visit> visits = Recorder::visits;
  Recorder::take();

  std::vector<ClassAhead> classes(together.classes);
  const auto grouped = [&](int step) {
    for (const Unit& unit : together.units)
      if (unit.step == step) return true;
    return false;
  };
  // A class begins with its first visit, whether that visit gives hints or not.
  std::vector<int> first_visit(together.classes, -1);
  for (std::size_t v = 0; v < visits.size(); ++v)
    if (grouped(visits[v].step) && first_visit[visits[v].row % together.classes] < 0)
      first_visit[visits[v].row % together.classes] = int(v);
  const sse2::Address scratch = sse2::address_of(fft_table_ptrs.pass1_scratch);
  int visit = -1, lines_done = 0;
  std::size_t mark = 0;
  for (std::size_t i = 0; i < hints.size(); ++i) {
    for (; mark < marks.size() && marks[mark].at <= i; ++mark)
      if (marks[mark].line_ends) {
        ++lines_done;
      } else if (!marks[mark].ends) {
        ++visit, lines_done = 0;
      }
    if (visit < 0 || !grouped(visits[visit].step)) continue;
    const Recorder::Visit& at = visits[visit];
    const int c = at.row % together.classes;
    const Recorder::Hint& hint = hints[i];
    // The 3DNow steps also request the next lines of the scratch buffer.
    if (hint.target - scratch <= sse2::Address(narrow.entry.extra_bytes)) continue;
    const std::ptrdiff_t lines =
        std::ptrdiff_t(hint.target - sse2::address_of(narrow.number)) / sse2::kLineBytes;
    const int row = int(lines / member.row_stride()), line = int(lines % member.row_stride() - group.at);
    std::ostringstream where;
    where << "row " << row << " at " << describe({at.step, at.row, at.first_line, at.lines});
    if (hint.kind == Recorder::Kind::touch) {
      classes[c].touched.push_back(row);
      if (visit != first_visit[c] || lines_done != 0)
        classes[c].out_of_place.push_back("touch of " + where.str());
    } else if (hint.kind == request && line >= group.next && (line - group.next) % 2 == 0) {
      // A 3DNow line pair is two requests; the first stands for both.
      const int pair = (line - group.next) / 2;
      classes[c].requested.insert({row, pair});
      if (pair != at.first_line / 2)
        classes[c].out_of_place.push_back("request of line pair " + std::to_string(pair) + " of " +
                                          where.str());
    }
  }
  return classes;
}

void expect_ahead_by_class(const Order& order) {
  const sse2::Member& code = order.routine->member;
  for (const bool forward : {false, true}) {
    const Together& together = forward ? order.forward : order.inverse;
    if (together.classes == 0 || !code.scratch_ahead.any()) continue;
    SCOPED_TRACE(std::string(order.name) + (forward ? ", forward" : ", inverse"));
    const std::vector<ClassAhead> classes =
        order.three_d_now ? ahead_by_class<RecordedThreeDNow>(order, forward, Recorder::Kind::prefetchw)
                          : ahead_by_class<RecordedPrefetch>(order, forward, Recorder::Kind::prefetcht1);
    const Together::Burst& burst = together.burst;
    const int per = burst.per > 0 ? burst.per : int(classes[0].touched.size());
    int row = burst.first >= 0 ? burst.first : burst.end - per * together.classes;
    ASSERT_GT(per, 0);
    for (int c = 0; c < together.classes; ++c, row += per) {
      const ClassAhead& ahead = classes[c];
      std::vector<int> rows;
      std::set<std::pair<int, int>> pairs;
      for (int i = 0; i < per; ++i) {
        rows.push_back(row + i);
        for (int pair = 0; pair < code.lines / 2; ++pair) pairs.insert({row + i, pair});
      }
      EXPECT_EQ(ahead.touched, rows) << "class " << c << " touches";
      EXPECT_EQ(ahead.requested, pairs) << "class " << c << " requests other rows or line pairs";
      for (const std::string& wrong : ahead.out_of_place) ADD_FAILURE() << "class " << c << ": " << wrong;
    }
    if (burst.end >= 0) {
      EXPECT_EQ(row, burst.end);
    }
  }
}

namespace k32 = sse2::scratch32k;
namespace k32_3dn = sse2::scratch32k_3dn;

// The routines without 3DNow. The radix-5 lengths take the head rows of a class, the rows above them in the
// other fifths, and the levels that read them, through together; the radix-3 lengths a set of rows with one
// residue; their other levels, and every level of the other lengths, run one after the other.

const Together k320Forward = {16,
                              {{0, every(0, 16, 4), "the radix-5 step on the head rows c + 16i"},
                               {1, every(0, 16, 4), "the head step on them"},
                               {2, every(64, 16, 4), "the radix-4 across the fifths, on the tail rows above"},
                               {3, {0}, "the radix-4 at distance 16, span 0: rows c + 16i"},
                               {4, every(64, 64, 4), "its fifths f = 1 to 4: rows 64f + c + 16i"}},
                              {170, 282, 7}};
const Together k320Inverse = {
    32,
    {{6, {0}, "the inverse head step on rows c and c + 32"},
     {7, {64, 192}, "the radix-4 on the pairs of fifths: rows 64 + c + 32i and 192 + c + 32i"},
     {8, {0, 32}, "the inverse radix-5 step on the head rows c and c + 32"}},
    {75, 171, 3}};
const Together k640Forward = {
    64,
    {{0, {0, 64}, "the radix-5 step on the head rows c and c + 64"},
     {1, {0, 64}, "the head step on them"},
     {2, {128, 192}, "the radix-4 across the fifths, on the tail rows above them"},
     {3, {0}, "the radix-2 at distance 64, span 0: rows c and c + 64"},
     {4, every(128, 128, 4), "its fifths f = 1 to 4: rows 128f + c and 128f + c + 64"}},
    {337, 529, 3}};
const Together k640Inverse = {
    32,
    {{6, {0}, "the radix-2 at distance 32, span 0: rows c and c + 32"},
     {7, every(64, 64, 9), "its spans g = 1 to 9: rows 64g + c and 64g + c + 32"},
     {8, {0, 32}, "the inverse head step on the head rows c, c + 32, c + 64 and c + 96"},
     {9, {128, 160, 384, 416}, "the radix-4 on the pairs of fifths: rows 128 + c + 32i, 384 + c + 32i"},
     {10, every(0, 32, 4), "the inverse radix-5 step on the same four head rows"}},
    {155, 347, 6}};
const Together k384Inverse = {32,
                              {{6, {0}, "I4 on the rows c + 32i of the first third"},
                               {7, {128, 256}, "and of the second and the third"},
                               {8, every(0, 32, 4), "the inverse radix-3 step on the row triples c + 32i"}},
                              {91, 187, 3}};
const Together k768Forward = {
    64,
    {{0, every(0, 64, 4), "the radix-3 step on the row triples c + 64i"},
     {1, {0, 64}, "the real radix-2 of the first third on the row pairs (c, c + 128), (c + 64, c + 192)"},
     {2, {256, 320}, "the radix-4 on thirds 1 and 2: rows 256 + c + 128i, then 320 + c + 128i"},
     {3, {0}, "the radix-2 at distance 64 on rows c and c + 64"},
     {4, every(128, 128, 5), "and on rows 128g + c and 128g + c + 64, g = 1 to 5"}},
    {394, 586, 3}};
const Together k768Inverse = {
    32,
    {{6, {0}, "the radix-2 at distance 32 on rows c and c + 32"},
     {7, every(64, 64, 11), "and on rows 64k + c and 64k + c + 32, k = 1 to 11"},
     {8, {0, 32}, "I5 on the rows c + 32m + 64i of the first third, m = 0 and 1"},
     {9, {256, 288, 512, 544}, "and of the second and the third"},
     {10, every(0, 32, 8), "the inverse radix-3 step on the row triples c + 32m, m < 8"}},
    {187, 411, 7}};

// The power-of-two lengths: with 1024 rows F1 to F3 go together by residues modulo 64, and with both lengths
// the last inverse levels from the one at distance 32 on by residues modulo 32; each residue takes its
// burst of rows.
const Together k512Inverse = {32,
                              {{6, {0}, "I4, span 0: rows c + 32i, i < 4"},
                               {7, every(128, 128, 3), "I4, spans g = 1 to 3: rows 128g + c + 32i"},
                               {8, every(0, 32, 4), "I5 on the rows r + 128i, r = c + 32m, m < 4"}},
                              {128, 256, 4}};
const Together k1024Forward = {
    64,
    {{0, every(0, 64, 8), "F1 on the rows r and r + 512, r = c + 64m, m < 8"},
     {1, {0, 64}, "F2, span 0: rows c + 64m + 128i"},
     {2, {512, 576}, "F2, span 1: rows 512 + c + 64m + 128i"},
     {3, {0}, "F3, span 0: rows c and c + 64"},
     {4, every(128, 128, 7), "F3, spans g = 1 to 7: rows 128g + c and 128g + c + 64"}},
    {522, 778, 4}};
const Together k1024Inverse = {
    32,
    {{6, {0}, "I4, span 0: rows c and c + 32"},
     {7, every(64, 64, 15), "I4, spans g = 1 to 15: rows 64g + c and 64g + c + 32"},
     {8, {0, 32}, "I5, span 0: rows c + 32m + 64i, m < 2"},
     {9, {256, 288, 512, 544, 768, 800}, "I5, spans g = 1 to 3: rows 256g + c + 32m + 64i"},
     {10, every(0, 32, 8), "I6 on the rows r + 256i, r = c + 32m, m < 8"}},
    {251, 539, 9}};

// The radix-7 lengths: with 896 rows F1 to F4 go together by r modulo 64; with both the steps from the
// phase separation's (or the radix-2 level's) distance 32 on by r modulo 32. At the start of each r the
// walk touches its next rows.
const Together k448Inverse = {
    32,
    {{6, {0}, "the phase separation on the first seventh: rows c and c + 32"},
     {7, every(64, 128, 3), "and on sevenths 2i + 1 and 2i + 2: rows 64 + 128i + c"},
     {8, {0, 32}, "the inverse radix-7 step on the first-seventh rows c and c + 32"}},
    {117, 277, 5}};
const Together k896Forward = {
    64,
    {{0, {0, 64}, "F1, the radix-7 step on the first-seventh rows c and c + 64"},
     {1, {0, 64}, "F2, the first-seventh combination on the same rows"},
     {2, {128, 192}, "F3, the phase combination for k = 1: rows 128 + c + 64m"},
     {3, {384, 448}, "and for k = 2 and 3: rows 384 + c + 64m"},
     {4, {0}, "F4, span 0: rows c and c + 64"},
     {5, every(128, 128, 6), "F4, spans g = 1 to 6: rows 128g + c and 128g + c + 64"}},
    {426, 682, 4}};
const Together k896Inverse = {
    32,
    {{6, {0}, "I4, span 0: rows c and c + 32"},
     {7, every(64, 64, 13), "I4, spans g = 1 to 13: rows 64g + c and 64g + c + 32"},
     {8, {0, 32}, "the phase separation on the first seventh: rows c + 32m + 64i"},
     {9, {128, 160, 384, 416, 640, 672}, "and on sevenths 2i + 1 and 2i + 2"},
     {10, every(0, 32, 4), "the inverse radix-7 step on the first-seventh rows c + 32m, m < 4"}},
    {219, 443, 7}};

std::vector<Order> orders() {
  return {
      {"320 minus rows, 8 lines", &k32::fft_sse2_minus_10485760_p13_l8_c1024, false, k320Forward,
       k320Inverse},
      {"320 minus rows, 2 lines", &k32::fft_sse2_minus_10485760_p13_l2, false, k320Forward, k320Inverse},
      {"640 minus rows, 4 lines", &k32::fft_sse2_minus_20971520_p13_l4_c1024, false, k640Forward,
       k640Inverse},
      {"384 minus rows, 8 lines", &k32::fft_sse2_minus_12582912_p13_l8_c2048, false, {}, k384Inverse},
      {"768 minus rows, 4 lines", &k32::fft_sse2_minus_25165824_p13_l4_c2048, false, k768Forward,
       k768Inverse},
      {"768 minus rows without a tail", &k32::fft_sse2_minus_25165824_p13_l2, false, k768Forward,
       k768Inverse},
      {"448 minus rows, 8 lines", &k32::fft_sse2_minus_14680064_p13_l8_c2048, false, {}, k448Inverse},
      {"448 minus rows, 2 lines", &k32::fft_sse2_minus_14680064_p13_l2, false, {}, k448Inverse},
      {"512 minus rows, 8 lines", &k32::fft_sse2_minus_16777216_p13_l8_c2048, false, {}, k512Inverse},
      {"512 minus rows, 2 lines", &k32::fft_sse2_minus_16777216_p13_l2, false, {}, k512Inverse},
      {"896 minus rows, 4 lines", &k32::fft_sse2_minus_29360128_p13_l4_c2048, false, k896Forward,
       k896Inverse},
      {"896 minus rows without a tail", &k32::fft_sse2_minus_29360128_p13_l2, false, k896Forward,
       k896Inverse},
      {"1024 minus rows, 4 lines", &k32::fft_sse2_minus_33554432_p13_l4_c2048, false, k1024Forward,
       k1024Inverse},
      {"1024 minus rows without a tail", &k32::fft_sse2_minus_33554432_p13_l2, false, k1024Forward,
       k1024Inverse},
      {"768 plus rows, 4 lines", &k32::fft_sse2_plus_25165824_p13_l4_c2048, false, {}, {}},
  };
}

// The 3DNow routines. Forward, the first level runs in batches of rows with the two levels after it, and
// inverse, an odd level with the levels that feed it; a batch is a residue of the base rows (or of m), and
// goes through them on one pair of lines after the other.

const Together k80Forward3dn = {4,
                                {{0, every(0, 4, 4), "the radix-5 level on the base rows c + 4i"},
                                 {1, every(0, 4, 4), "the real branch, row slots c + 4i"},
                                 {2, every(16, 4, 4), "the complex branches at distance 16"},
                                 {3, {0}, "the radix-4 at distance 4, block 0"},
                                 {4, every(16, 16, 4), "and its blocks 1 to 4"}},
                                {40}};
const Together k80Inverse3dn = {8,
                                {{4, {0}, "the hand-over at distance 8 on the real branch"},
                                 {5, {16, 48}, "and on the branch units"},
                                 {6, {0, 8}, "the inverse radix-5 level on the base rows c and c + 8"}},
                                {-1, 42}};
const Together k96Forward3dn = {4,
                                {{0, every(0, 4, 8), "the radix-3 level on m = c + 4i"},
                                 {1, every(0, 4, 4), "the first level on the real branch, H = 16"},
                                 {2, every(32, 4, 4), "and on the complex branches, D = 16"},
                                 {3, {0}, "the radix-4 at distance 4, block 0"},
                                 {4, every(16, 16, 5), "and its blocks 1 to 5"}},
                                {44}};
const Together k96Inverse3dn = {8,
                                {{4, {0}, "the hand-over at distance 8 on block 0"},
                                 {5, {32, 64}, "and on the two branch units"},
                                 {6, every(0, 8, 4), "the inverse radix-3 level on m = c + 8i"}},
                                {-1, 46}};
const Together k112Forward3dn = {4,
                                 {{0, every(0, 4, 4), "the radix-7 level on the base rows c + 4i"},
                                  {1, every(0, 4, 4), "the real branch"},
                                  {2, every(16, 4, 4), "the branch in value form"},
                                  {3, every(48, 4, 4), "the branches in slot form"},
                                  {4, {0}, "the radix-4 at distance 4, block 0"},
                                  {5, every(16, 16, 6), "and its blocks 1 to 6"}},
                                 {56}};
const Together k112Inverse3dn = {8,
                                 {{4, {0}, "the hand-over at distance 8 on the real branch"},
                                  {5, every(16, 32, 3), "and on the three branch units"},
                                  {6, {0, 8}, "the inverse radix-7 level on the base rows c and c + 8"}},
                                 {-1, 62}};
const Together k128Forward3dn = {4,
                                 {{0, every(0, 4, 16), "the real radix-8 level on r = c + 4i"},
                                  {1, every(0, 4, 4), "the radix-4 at distance 16 on the special block"},
                                  {2, every(64, 4, 4), "and on the general block"},
                                  {3, {0}, "the radix-4 at distance 4, block 0"},
                                  {4, every(16, 16, 7), "and its blocks 1 to 7"}},
                                 {64}};
const Together k320Forward3dn = {16,
                                 {{0, every(0, 16, 4), "the radix-5 level on the base rows c + 16i"},
                                  {1, every(0, 16, 4), "the real branch"},
                                  {2, every(64, 16, 4), "the complex branches at distance 64"},
                                  {3, {0}, "the radix-4 at distance 16, block 0"},
                                  {4, every(64, 64, 4), "and its blocks 1 to 4"}},
                                 {170}};
const Together k320Inverse3dn = {32,
                                 {{6, {0}, "the hand-over at distance 32 on the real branch"},
                                  {7, {64, 192}, "and on the branch units"},
                                  {8, {0, 32}, "the inverse radix-5 level on the base rows c and c + 32"}},
                                 {-1, 171}};
const Together k384Inverse3dn = {32,
                                 {{6, {0}, "the hand-over at distance 32 on block 0"},
                                  {7, {128, 256}, "and on the two branch units"},
                                  {8, every(0, 32, 4), "the inverse radix-3 level on m = c + 32i"}},
                                 {-1, 187}};
const Together k448Inverse3dn = {32,
                                 {{6, {0}, "the hand-over at distance 32 on the real branch"},
                                  {7, every(64, 128, 3), "and on the three branch units"},
                                  {8, {0, 32}, "the inverse radix-7 level on the base rows c and c + 32"}},
                                 {-1, 277}};
const Together k640Forward3dn = {64,
                                 {{0, {0, 64}, "the radix-5 level on the base rows c and c + 64"},
                                  {1, {0, 64}, "the real branch"},
                                  {2, {128, 192}, "the complex branches at distance 128"},
                                  {3, {0}, "the radix-2 at distance 64, block 0"},
                                  {4, every(128, 128, 4), "and its blocks 1 to 4"}},
                                 {337}};
const Together k640Inverse3dn = {
    32,
    {{6, {0}, "the radix-2 at distance 32, block 0"},
     {7, every(64, 64, 9), "and its blocks 1 to 9"},
     {8, {0, 32}, "the hand-over at distance 64 on the real branch"},
     {9, {128, 160, 384, 416}, "and on the branch units"},
     {10, every(0, 32, 4), "the inverse radix-5 level on the base rows c + 32i"}},
    {-1, 347}};
const Together k768Forward3dn = {64,
                                 {{0, every(0, 64, 4), "the radix-3 level on m = c + 64i"},
                                  {1, {0, 64}, "the first level on the real branch, H = 128"},
                                  {2, {256, 320}, "and on the complex branches, D = 128"},
                                  {3, {0}, "the radix-2 at distance 64, block 0"},
                                  {4, every(128, 128, 5), "and its blocks 1 to 5"}},
                                 {394}};
const Together k768Inverse3dn = {32,
                                 {{6, {0}, "the radix-2 at distance 32, block 0"},
                                  {7, every(64, 64, 11), "and its blocks 1 to 11"},
                                  {8, {0, 32}, "the hand-over at distance 64 on block 0"},
                                  {9, {256, 288, 512, 544}, "and on the two branch units"},
                                  {10, every(0, 32, 8), "the inverse radix-3 level on m = c + 32u"}},
                                 {-1, 411}};
const Together k896Forward3dn = {64,
                                 {{0, {0, 64}, "the radix-7 level on the base rows c and c + 64"},
                                  {1, {0, 64}, "the real branch"},
                                  {2, {128, 192}, "the branch in value form"},
                                  {3, {384, 448}, "the branches in slot form"},
                                  {4, {0}, "the radix-2 at distance 64, block 0"},
                                  {5, every(128, 128, 6), "and its blocks 1 to 6"}},
                                 {426}};
const Together k896Inverse3dn = {
    32,
    {{6, {0}, "the radix-2 at distance 32, block 0"},
     {7, every(64, 64, 13), "and its blocks 1 to 13"},
     {8, {0, 32}, "the hand-over at distance 64 on the real branch"},
     {9, {128, 160, 384, 416, 640, 672}, "and on the three branch units"},
     {10, every(0, 32, 4), "the inverse radix-7 level on the base rows c + 32i"}},
    {-1, 443}};
const Together k1024Forward3dn = {64,
                                  {{0, every(0, 64, 8), "the real radix-8 level on r = c + 64i"},
                                   {1, {0, 64}, "the radix-4 at distance 128 on the special block"},
                                   {2, {512, 576}, "and on the general block"},
                                   {3, {0}, "the radix-2 at distance 64, block 0"},
                                   {4, every(128, 128, 7), "and its blocks 1 to 7"}},
                                  {522, 778, 4}};
const Together k512Inverse3dn = {32,
                                 {{6, {0}, "the radix-4 at distance 32, block 0"},
                                  {7, every(128, 128, 3), "and its blocks 1 to 3"},
                                  {8, every(0, 32, 4), "the real radix-8 level on r = c + 32i"}},
                                 {-1, 256}};
const Together k1024Inverse3dn = {32,
                                  {{6, {0}, "the radix-2 at distance 32, block 0"},
                                   {7, every(64, 64, 15), "and its blocks 1 to 15"},
                                   {8, {0, 32}, "the radix-4 at distance 64, block 0"},
                                   {9, {256, 288, 512, 544, 768, 800}, "and its blocks 1 to 3"},
                                   {10, every(0, 32, 8), "the real radix-8 level on r = c + 32i"}},
                                  {251, 539, 9}};

std::vector<Order> three_d_now_orders() {
  return {
      {"80 minus rows", &k32_3dn::fft_sse2_minus_2621440_p13_l2_c512_3dn, true, k80Forward3dn, k80Inverse3dn},
      {"96 minus rows", &k32_3dn::fft_sse2_minus_3145728_p13_l2_c512_3dn, true, k96Forward3dn, k96Inverse3dn},
      {"112 minus rows", &k32_3dn::fft_sse2_minus_3670016_p13_l2_c512_3dn, true, k112Forward3dn,
       k112Inverse3dn},
      {"128 minus rows", &k32_3dn::fft_sse2_minus_4194304_p13_l2_c512_3dn, true, k128Forward3dn, {}},
      {"320 minus rows, 8 lines", &k32_3dn::fft_sse2_minus_10485760_p13_l8_c1024_3dn, true, k320Forward3dn,
       k320Inverse3dn},
      {"320 minus rows, 2 lines", &k32_3dn::fft_sse2_minus_10485760_p13_l2_3dn, true, k320Forward3dn,
       k320Inverse3dn},
      {"384 minus rows, 8 lines",
       &k32_3dn::fft_sse2_minus_12582912_p13_l8_c1024_3dn,
       true,
       {},
       k384Inverse3dn},
      {"448 minus rows, 8 lines",
       &k32_3dn::fft_sse2_minus_14680064_p13_l8_c1024_3dn,
       true,
       {},
       k448Inverse3dn},
      {"512 minus rows, 8 lines",
       &k32_3dn::fft_sse2_minus_16777216_p13_l8_c1024_3dn,
       true,
       {},
       k512Inverse3dn},
      {"640 minus rows, 4 lines", &k32_3dn::fft_sse2_minus_20971520_p13_l4_c1024_3dn, true, k640Forward3dn,
       k640Inverse3dn},
      {"640 minus rows without a tail", &k32_3dn::fft_sse2_minus_20971520_p13_l2_3dn, true, k640Forward3dn,
       k640Inverse3dn},
      {"768 minus rows, 4 lines", &k32_3dn::fft_sse2_minus_25165824_p13_l4_c1024_3dn, true, k768Forward3dn,
       k768Inverse3dn},
      {"896 minus rows, 4 lines", &k32_3dn::fft_sse2_minus_29360128_p13_l4_c1024_3dn, true, k896Forward3dn,
       k896Inverse3dn},
      {"1024 minus rows", &k32_3dn::fft_sse2_minus_33554432_p13_l2_c1024_3dn, true, k1024Forward3dn,
       k1024Inverse3dn},
      {"1024 minus rows without a tail", &k32_3dn::fft_sse2_minus_33554432_p13_l2_3dn, true, k1024Forward3dn,
       k1024Inverse3dn},
      {"384 plus rows, 8 lines", &k32_3dn::fft_sse2_plus_12582912_p13_l8_c1024_3dn, true, {}, {}},
      {"1024 plus rows", &k32_3dn::fft_sse2_plus_33554432_p13_l2_c1024_3dn, true, {}, {}},
  };
}

TEST(Scratch32kOrder, EachRoutineWithoutThreeDNowVisitsItsSetsClassByClassWhereItsLevelsGoTogether) {
  for (const Order& order : orders()) expect_order(order);
}

TEST(Scratch32kOrder, EachThreeDNowRoutineVisitsItsSetsBatchByBatchWhereItsLevelsGoTogether) {
  for (const Order& order : three_d_now_orders()) expect_order(order);
}

TEST(Scratch32kOrder, EachClassTouchesItsRowsAsItBeginsAndRequestsEachLinePairOnItsOwn) {
  for (const Order& order : orders()) expect_ahead_by_class(order);
  for (const Order& order : three_d_now_orders()) expect_ahead_by_class(order);
}

}  // namespace
}  // namespace vok::test
