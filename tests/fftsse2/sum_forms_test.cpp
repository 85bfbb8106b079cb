// Which sums are direct and which doubled. That shows only in the last bit, so the judge is a scalar model
// of one lane that must be met exactly.
#include <functional>

#include "fftsse2/direct_sums.h"
#include "fftsse2/narrow_member.h"
#include "fftsse2/scratch32k_3dn/members.h"
#include "fftsse2/two_pass/pass1.h"

namespace vok::test {
namespace {

using namespace sse2;

/// A letter for each sum that comes in both forms: d is direct, and t doubled.
///   forward, on a, c, b, e    Re(a + b), Im(a + b), c + e, X0, Im X2, Re X3
///   inverse, on A, B, C, E    C + E, Im Y0; then 2 if the sine of the last twiddle comes first
using Marks = const char*;
using Two = std::array<Value, 2>;
using Four = std::array<Value, 4>;

// Any mark but 'd' means doubled. The forms can differ in the last bit: for a = 2^-53 + 2^-60 and
// b = 1 the direct sum rounds to 1 + 2^-52, while a - b rounds to -1 + 2^-53, and adding 2 is then
// a tie that rounds to 1.
double sum(char mark, double a, double b) { return mark == 'd' ? a + b : (a - b) + 2 * b; }
Value sum(char mark, Value a, Value b) {
  return {sum(mark, a.real(), b.real()), sum(mark, a.imag(), b.imag())};
}
Value times(Value a, Value b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.imag() * b.real() + a.real() * b.imag()};
}
// Multiplies z by cos + i sin for direction 1 and by the conjugate for -1, as (z cot + i z
// direction) sin. The rounding depends on this order, with the sine last, so an equivalent formula
// would not do.
Value turned(Value z, const twiddle_entry& w, double direction) {
  return (z * w.cotangent[0] + Value(-z.imag(), z.real()) * direction) * w.sine[0];
}

/// The twiddles of the values 1 to 3 of a butterfly, and of value 0 where that has one.
struct Turns {
  // Where first is null, forward and inverse leave value 0 unturned. The radix-2 levels read
  // rest[1] alone.
  const twiddle_entry *first, *rest;
};
using Table = std::function<Turns(int line, int which)>;

// Quartet 2 is entry 8 for value 0 and entries 9 to 11 for the rest.
Turns quartet(const double* table, int number) {
  return {twiddles_of(table) + 4 * number, twiddles_of(table) + 4 * number + 1};
}
// Triples are packed without an entry for value 0, so triple 2 is entries 6 to 8.
Turns triple(const double* table, int number) { return {nullptr, twiddles_of(table) + 3 * number}; }

// The values come in the order a, c, b, e and take rest[0], rest[1] and rest[2] from c on. With p
// = a - b and q = c - e the results are X0, X1 = (a + b) - (c + e), X2 = p + iq and X3 = p - iq.
// Differences have no mark, since they have one form only.
Four forward(Marks m, Four z, Turns w) {
  const Value a = w.first ? turned(z[0], *w.first, 1) : z[0];
  const Value c = turned(z[1], w.rest[0], 1), b = turned(z[2], w.rest[1], 1), e = turned(z[3], w.rest[2], 1);
  const Value ab(sum(m[0], a.real(), b.real()), sum(m[1], a.imag(), b.imag())), ce = sum(m[2], c, e);
  const Value p = a - b, q = c - e;
  return {sum(m[3], ab, ce), ab - ce, Value(p.real() - q.imag(), sum(m[4], p.imag(), q.real())),
          Value(sum(m[5], p.real(), q.imag()), p.imag() - q.real())};
}

// Undoes forward up to a factor of 4, which stays in the result. Y1 to Y3 are turned back after
// the sums, whereas forward turns before them.
Four inverse(Marks m, Four z, Turns w) {
  const auto [a, b, c, e] = z;
  // The operands of C + E are swapped between the parts on purpose: the doubled form then starts
  // from E - C in the real part and C - E in the imaginary part, the same differences that cross
  // holds. Another order could change the last bit.
  const Value ab = sum('t', a, b), ce(sum(m[0], e.real(), c.real()), sum(m[0], c.imag(), e.imag()));
  const Value y0(sum('t', ab.real(), ce.real()), sum(m[1], ab.imag(), ce.imag()));
  const Value cross(c.imag() - e.imag(), e.real() - c.real()), y3 = (a - b) - cross;
  // For mark 2 the sine is multiplied in beforehand, and turned then gets a sine of 1, whose
  // product is exact. Only the order of the roundings changes, not the angle.
  const twiddle_entry last = w.rest[2], cotangent_only{broadcast(1), last.cotangent};
  return {w.first ? turned(y0, *w.first, -1) : y0, turned(ab - ce, w.rest[1], -1),
          turned(sum('t', a - b, cross), w.rest[0], -1),
          m[2] == '2' ? turned(y3 * last.sine[0], cotangent_only, -1) : turned(y3, last, -1)};
}

/// Where the parts of a line's two values lie among its doubles.
using Places = std::array<int, 4>;
// Each lists real and imaginary place of value 0, then of value 1. In kSplit value 0 is doubles 0
// and 4, and value 1 is doubles 2 and 6.
constexpr Places kLineOrder = {0, 2, 1, 3}, kAdjacent = {0, 2, 4, 6}, kSplit = {0, 4, 2, 6};

/// Two values a line.
class Model {
 public:
  // The doubles are copied, so a model keeps its input when a routine later overwrites the buffer.
  Model(int lines, std::function<const double*(int)> line, Places at) {
    for (int i = 0; i < lines; ++i)
      v_.push_back({Value(line(i)[at[0]], line(i)[at[1]]), Value(line(i)[at[2]], line(i)[at[3]])});
  }
  // Compares doubles with ==, without tolerance; only zeros of opposite sign pass as equal
  // although their bits differ.
  bool operator==(const Model&) const = default;

  // A radix-4 level over both values of lines i and i + d, where value 1 counts as half the
  // transform after value 0. X0 and X1 go to line i, X2 and X3 to line i + d.
  void first_forward(Marks marks, Table table) {
    const int d = size() / 2;
    for (int i = 0; i < d; ++i)
      put(i, i + d, forward(marks, {v_[i][0], v_[i + d][0], v_[i][1], v_[i + d][1]}, table(i, 0)));
  }

  // Value u of four lines d apart makes one butterfly. Its results fill both values of two lines:
  // column 0 goes to lines i and i + d, column 1 to i + 2d and i + 3d.
  void forward4(int d, std::array<Marks, 2> marks, Table table) {
    for_each_set(4, d, [&](int i, int u, const auto& x) {
      put(i + 2 * u * d, i + 2 * u * d + d, forward(marks[u], column(x, i, d, u), table(i, u)));
    });
  }

  void forward2(int d, char mark, Table table) {
    for_each_set(2, d, [&](int i, int u, const auto& x) {
      const Value b = turned(x[i + d][u], table(i, u).rest[1], 1);
      v_[i + u * d] = {sum(mark, x[i][u], b), x[i][u] - b};
    });
  }

  // The factor may be this model itself, as in squaring: both products of a line are formed before
  // the line is stored, and no other line is read.
  void multiply(const Model& factor) {
    for (int i = 0; i < size(); ++i)
      v_[i] = {times(v_[i][0], factor.v_[i][0]), times(v_[i][1], factor.v_[i][1])};
  }

  // Takes its four values from two neighbouring lines, so the number of lines must be even.
  void first_inverse(Marks marks, Table table) {
    for (int i = 0; i < size(); i += 2)
      put(i, i + 1, inverse(marks, {v_[i][0], v_[i][1], v_[i + 1][0], v_[i + 1][1]}, table(i, 0)));
  }

  // Column u puts Y0 and Y1 in line i + u d and Y2 and Y3 two steps of d further on, unlike
  // forward4, whose two result lines are d apart.
  void inverse4(int d, Marks marks, Table table) {
    for_each_set(4, d, [&](int i, int u, const auto& x) {
      put(i + u * d, i + u * d + 2 * d, inverse(marks, column(x, i, d, u), table(i, u)));
    });
  }

  void inverse2(int d, Table table) {
    for_each_set(2, d, [&](int i, int u, const auto& x) {
      v_[i + u * d] = {sum('t', x[i][u], x[i + d][u]),
                       turned(x[i][u] - x[i + d][u], table(i, u).rest[1], -1)};
    });
  }

 private:
  int size() const { return std::ssize(v_); }
  void put(int first, int second, Four z) {
    v_[first] = {z[0], z[1]};
    v_[second] = {z[2], z[3]};
  }
  static Four column(const std::vector<Two>& x, int i, int d, int u) {
    return {x[i][u], x[i + d][u], x[i + 2 * d][u], x[i + 3 * d][u]};
  }
  void for_each_set(int radix, int d, auto butterfly) {
    const std::vector<Two> before = v_;
    for (int i = 0; i < size(); ++i)
      for (int u = 0; u < 2 && i / d % radix == 0; ++u) butterfly(i, u, before);
  }

  std::vector<Two> v_;
};

/// A level table, for blocks of `span` lines that have `each` triples.
Table by_block(const double* table, int span, int each, int period = 1 << 30) {
  return [=](int line, int which) { return triple(table, line % period / span * each + which % each); };
}

fft_number random_number() {
  const fft_number x = fft_alloc_number();
  std::generate_n(x, fft_header(x).data_bytes / sizeof(double), random_word);
  return x;
}

struct RowForms {
  Pass2Routine routine;
  // gather and fine mark the first two forward levels, first and second the columns 0 and 1 of the
  // later radix-4 levels, and inverse the inverse levels that use the shared table.
  Marks gather, fine, first, second, inverse;
};

/// A complex row of 1024 lines.
Model model_of_row(Model row, const Model& factor, const RowForms& forms, fft_operation op) {
  // The radices 4, 4, 2, 4, 4, 4 multiply to 2048, the two values of 1024 lines; the way back has
  // the same product. The section table holds 64 quartets for the outermost level and then 32 for
  // the next, and both directions index them so.
  const double *section = fft_table_ptrs.pass2_block_tables, *shared = fft_table_ptrs.pass2_shared_table;
  const bool squares = op == FFT_OP_SQUARE;
  if (op != FFT_OP_MULTIPLY_TRANSFORMED) {
    row.first_forward(forms.gather, [=](int i, int) { return quartet(section, i / 8); });
    row.forward4(128, {forms.fine, forms.fine},
                 [=](int i, int u) { return quartet(section, 64 + i / 512 * 16 + 8 * u + i % 8); });
    row.forward2(64, 'd', by_block(shared, 128, 2));
    for (const int d : {16, 4}) row.forward4(d, {forms.first, forms.second}, by_block(shared, 4 * d, 2));
    // The last forward level depends on the operation: squaring uses the marks of column 0 for
    // both columns, and multiplying uses a fixed pair whatever the family.
    std::array<Marks, 2> last = {forms.first, squares ? forms.first : forms.second};
    if (op == FFT_OP_MULTIPLY) last = {"ddtttt", "tttttt"};
    row.forward4(1, last, by_block(shared, 4, 2, 256));
  }
  if (op == FFT_OP_FFT_ONLY) return row;
  row.multiply(squares ? row : factor);
  row.first_inverse(squares ? forms.inverse : "tt2", by_block(shared, 2, 1, 256));
  for (const int d : {2, 8}) row.inverse4(d, forms.inverse, by_block(shared, 4 * d, 1));
  row.inverse2(32, by_block(shared, 64, 1));
  row.inverse4(64, "dt1", [=](int i, int) { return quartet(section, 64 + i / 256 * 8 + i % 8); });
  row.inverse4(256, "dt1", [=](int i, int u) { return quartet(section, 32 * u + i / 8); });
  return row;
}

TEST(Sse2SumForms, OfPass2) {
  const RowForms families[] = {{pass2_sse2_8192_pf_blocks, "dddddd", "tttddt", "ddtdtt", "tttdtd", "dd1"},
                               {pass2_sse2_8192_3dn_blocks, "dttttt", "tttttt", "ddtttt", "tttttt", "dt1"}};
  const FftSetup setup(entry_named("fft_sse2_plus_49152_p11_l8"));
  const auto row_of = [](fft_number x, Places places) {
    return Model(
        1024, [x](int line) { return x + kLineDoubles * padded(line); }, places);
  };
  for (const RowForms& forms : families) {
    for (const auto op : {FFT_OP_FFT_ONLY, FFT_OP_SQUARE, FFT_OP_MULTIPLY, FFT_OP_MULTIPLY_TRANSFORMED}) {
      const fft_number x = random_number(), factor = random_number();
      // Taken before the routine runs, because x is transformed in place. Data already transformed
      // lies in the adjacent order, the same in which FFT_OP_FFT_ONLY leaves its result.
      const Model input = row_of(x, op == FFT_OP_MULTIPLY_TRANSFORMED ? kAdjacent : kLineOrder);
      // The operation is passed to the routine through this global, so it has to be set before the
      // call.
      fft_op_code = op;
      forms.routine({x, x, factor});
      EXPECT_TRUE(row_of(x, op == FFT_OP_FFT_ONLY ? kAdjacent : kLineOrder) ==
                  model_of_row(input, row_of(factor, kAdjacent), forms, op))
          << "gather " << forms.gather << ", operation " << op;
    }
  }
}

struct ColumnForms {
  char radix2;
  // scatter marks both columns of the last forward level; last_inverse marks the level that uses
  // the premultipliers.
  Marks first, second, scatter, inverse, last_inverse;
};

/// A plus column of 64 rows, through the scratch buffer.
template <class V>
void expect_column_forms(const ColumnForms& forms) {
  const NarrowMember narrow(member_of(entry_named("fft_sse2_plus_262144_p10_l4")));
  const fft_number x = random_number();
  // Reads x afresh at each call, so it gives the input before the levels run and their result
  // afterwards.
  const auto column = [&](Places places) {
    return Model(
        64, [&](int row) { return x + kLineDoubles * row * narrow.member.row_stride(); }, places);
  };
  const auto& tables = fft_table_ptrs.pass1_level_tables;
  // The forward level asks for rows 0 to 31 in column 0, the inverse one for rows 0 to 15 in both
  // columns. Adding 16 for column 1 leads both to the same 32 quartets: row 3 of column 1 is
  // quartet 19.
  const Table premultipliers = [](int row, int which) {
    return quartet(fft_table_ptrs.plus_premultiplier_table, row + 16 * which);
  };
  const Pass1<V> pass1(narrow.member, x);
  const Group group{0, 0};

  Model model = column(kSplit);
  model.first_forward("tttttt", premultipliers);
  model.forward2(16, forms.radix2, by_block(tables[2], 32, 2));
  model.forward4(4, {forms.first, forms.second}, by_block(tables[1], 16, 2));
  model.forward4(1, {forms.scatter, forms.scatter}, by_block(tables[0], 4, 2));
  pass1.pass1_forward_levels(group, pass1.rows_of(x, group));
  EXPECT_TRUE(column(kAdjacent) == model) << "forward " << forms.first;

  // The model goes on from its own forward result, so the inverse check presumes that the forward
  // one held. Blocks of 2 lines with one triple need 64 / 2 = 32 triples, as many as the forward
  // level's 64 / 4 * 2.
  model.first_inverse(forms.inverse, by_block(tables[0], 2, 1));
  model.inverse4(2, forms.inverse, by_block(tables[1], 8, 1));
  model.inverse2(8, by_block(tables[2], 16, 1));
  model.inverse4(16, forms.last_inverse, premultipliers);
  pass1.pass1_inverse_levels(group);
  // The comparison reads x and not the scratch buffer, so the rows must be put back first.
  pass1.put_back(group);
  EXPECT_TRUE(column(kSplit) == model) << "inverse " << forms.inverse;
}

TEST(Sse2SumForms, OfPass1) {
  expect_column_forms<PrefetchVariant>({'d', "ddtdtt", "tttdtd", "ddtdtd", "dd1", "dt1"});
  expect_column_forms<ThreeDNowVariant>({'d', "ddtttt", "tttttt", "ddtttt", "dt1", "dt1"});
  expect_column_forms<scratch32k_3dn::Pass1Variant>({'t', "tttttt", "tttttt", "tttttt", "tt1", "tt1"});
}

/// The way back through a minus column's real block ends in turning a difference d by an eighth root:
/// (Re d + Im d, Im d - Re d), each part times the root first.
template <class V>
void expect_eighth_root_turn(char mark) {
  const FftSetup setup(entry_named("fft_sse2_minus_262144_p10_l4"));
  const double root = xmm_constant_pairs.sqrt_half[0];
  Line x[2], y[2];
  const auto set = [](Line* lines) { return make_set<2>(1, [lines](int row) { return lines + row; }); };
  for (int trial = 0; trial < 100; ++trial) {
    for (Line& line : x)
      for (Pair& slot : line.slot) slot = Pair{random_word(), random_word()};
    real4_even_odd_inverse::run<typename V::Sums>(set(x), set(y), nullptr);
    for (int lane = 0; lane < 2; ++lane) {
      // Each part is rounded after its product with the root, before the sum. For a difference of
      // (3, 1) the parts are 3r and r, and the results 4r and -2r. The sum takes im first, so its
      // doubled form starts from im - re, which is also the second result.
      const double re = (x[1][0][lane] - x[1][2][lane]) * root, im = (x[1][1][lane] - x[1][3][lane]) * root;
      ASSERT_EQ(y[1][2][lane], sum(mark, im, re)) << "form " << mark << ", trial " << trial;
      ASSERT_EQ(y[1][3][lane], im - re);
    }
  }
}

TEST(Sse2SumForms, OfTheEighthRootTurnInTheRealBlock) {
  expect_eighth_root_turn<PrefetchVariant>('d');
  expect_eighth_root_turn<ThreeDNowVariant>('d');
  expect_eighth_root_turn<scratch32k_3dn::Pass1Variant>('t');
}

/// The forward transform of the same words, whatever the routine.
std::vector<double> transform_by(const fft_table_entry& entry) {
  const FftSetup setup(entry);
  const fft_number x = fft_alloc_number();
  // Words are addressed by index through fft_word_offset, so routines with different memory
  // layouts can be compared word by word.
  const auto word = [&](int i) -> double& { return fft_word_at(x, fft_word_offset(entry.fft_len, i)); };
  // A new engine with the default seed gives each call the same words, 0 to 999.
  std::minstd_rand engine;
  for (std::uint32_t i = 0; i < entry.fft_len; ++i) word(i) = engine() % 1000;
  fft_forward(x, x);
  std::vector<double> transform;
  // Samples every 101st word, 487 of them for a length of 49152. The step is odd, so even and odd
  // indices both occur.
  for (std::uint32_t i = 0; i < entry.fft_len; i += 101) transform.push_back(word(i));
  return transform;
}

TEST(LongSse2SumForms, RoutinesOfALengthAgreeToTheBitUnlessTheirVariantsDiffer) {
  const auto wanted = [](const fft_table_entry& entry) {
    return entry.two_pass() && entry.fft_len <= 524288;
  };
  for (const fft_table table : {fft_table(fft_table_sse2_minus), fft_table(fft_table_sse2_plus)}) {
    for (const Entries& entries : lengths_of(table, wanted)) {
      // The last entry of a length is the reference. It is also compared with a second run of
      // itself, so it must be one that does not need 3DNow!.
      const std::vector<double> last = transform_by(*entries.back());
      // The check works both ways: an entry that needs 3DNow! must differ from the reference in at
      // least one sampled word, and any other must match it in all of them.
      for (const fft_table_entry* entry : entries)
        EXPECT_EQ(transform_by(*entry) == last, !entry->needs_3dnow()) << entry_name(*entry);
    }
  }
}

}  // namespace
}  // namespace vok::test
