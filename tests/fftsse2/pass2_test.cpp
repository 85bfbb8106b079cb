// Pass 2 by itself, on dense rows: the transformed form against direct DFTs, the products against direct
// convolutions.
#include "fftsse2/pass2/pass2.h"

#include <cstring>
#include <random>

#include "fftsse2/direct_sums.h"
#include "fftsse2/in_place/members.h"
#include "fftsse2/made_up_entry.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

using namespace sse2;

constexpr int kRows = 6;
constexpr fft_operation kProducts[] = {FFT_OP_SQUARE, FFT_OP_MULTIPLY, FFT_OP_MULTIPLY_TRANSFORMED};

struct Family {
  const char* name;
  int row_doubles;
  Pass2Routine first, blocks, merged;
};

const Family kFamilies[] = {
    {"pf_1024", 1024, pass2_sse2_1024_pf_first, pass2_sse2_1024_pf_blocks, nullptr},
    {"3dn_1024", 1024, pass2_sse2_1024_3dn_first, pass2_sse2_1024_3dn_blocks, nullptr},
    {"pf_4096", 4096, pass2_sse2_4096_pf_first, pass2_sse2_4096_pf_blocks, nullptr},
    {"3dn_4096", 4096, pass2_sse2_4096_3dn_first, pass2_sse2_4096_3dn_blocks, nullptr},
    {"pf_8192", 8192, pass2_sse2_8192_pf_first, pass2_sse2_8192_pf_blocks,
     pass2_sse2_8192_plain_merged_unref},
    {"3dn_8192", 8192, pass2_sse2_8192_3dn_first, pass2_sse2_8192_3dn_blocks,
     pass2_sse2_8192_3dn_merged_unref},
    {"pf_16384", 16384, pass2_sse2_16384_pf_first, pass2_sse2_16384_pf_blocks,
     pass2_sse2_16384_plain_merged_unref},
    {"3dn_16384", 16384, pass2_sse2_16384_3dn_first, pass2_sse2_16384_3dn_blocks,
     pass2_sse2_16384_3dn_merged_unref},
    {"pf_32768", 32768, pass2_sse2_32768_pf_first, pass2_sse2_32768_pf_blocks,
     pass2_sse2_32768_plain_merged_unref},
    {"3dn_32768", 32768, pass2_sse2_32768_3dn_first, pass2_sse2_32768_3dn_blocks,
     pass2_sse2_32768_3dn_merged_unref},
};

/// One of the sequences that pass 1 leaves in a row.
struct Strand {
  int row;
  int re, im;    ///< the slots; a real strand has no second one
  double twist;  ///< in turns over its whole length

  bool real() const { return im < 0; }
};

/// The tables for a few rows of some length, and two numbers of random words.
class Rows {
 public:
  Rows(int row_doubles, Sign sign)
      : member_{sign, kRows, row_doubles / 1024, 8, -128, Storage::in_place},
        entry_(made_up_entry(in_place::fft_sse2_minus_10240_p8_l8, member_)),
        setup_(entry_),
        lines_(row_doubles / 8) {}

  int lines() const { return lines_; }

  /// Double `index` of a row, not counting the pads.
  double& at(fft_number x, int row, int index) const {
    return x[8 * (row * member_.row_stride() + padded(index / 8)) + index % 8];
  }

  fft_number random_number() const {
    const fft_number x = fft_alloc_number();
    for (int row = 0; row < kRows; ++row)
      for (int i = 0; i < 8 * lines_; ++i) at(x, row, i) = random_word();
    return x;
  }

  Sequence values(fft_number x, const Strand& strand) const {
    Sequence values(2 * lines_);
    for (int i = 0; i < 2 * lines_; ++i) {
      const int first = 8 * (i % lines_) + i / lines_;
      values[i] = {at(x, strand.row, first + 2 * strand.re),
                   strand.real() ? 0 : at(x, strand.row, first + 2 * strand.im)};
    }
    return values;
  }

  /// A column of n values leaves the frequencies of a transform of that length, two to a row.
  std::vector<Strand> strands() const {
    std::vector<Strand> list;
    if (member_.sign == Sign::plus) {
      for (int i = 0; i < 2 * kRows; ++i)
        list.push_back(
            {i / 2, i % 2 * 2, i % 2 * 2 + 1, (digit_reversed(i, 2 * kRows) + 0.25) / (2 * kRows)});
      return list;
    }
    list = {{0, 0, -1, 0}, {0, 1, -1, 0.5}};
    for (int i = 1; const int k : complex_frequencies(4 * kRows)) {
      list.push_back({i / 2, i % 2 * 2, i % 2 * 2 + 1, double(k) / (4 * kRows)});
      ++i;
    }
    return list;
  }

 private:
  Member member_;
  fft_table_entry entry_;
  FftSetup setup_;
  int lines_;
};

/// The result in a new number. Only a forward transform and a product of transformed inputs have a source.
fft_number run(Pass2Routine routine, fft_operation op, fft_number source, fft_number factor = nullptr) {
  const fft_number dest = fft_alloc_number();
  std::memset(dest, 0, fft_header(dest).data_bytes);
  if (op == FFT_OP_SQUARE || op == FFT_OP_MULTIPLY) {
    std::memcpy(dest, source, fft_header(source).data_bytes);
    source = dest;
  }
  fft_op_code = op;
  routine({dest, source, factor ? factor : dest});
  return dest;
}

/// Direct sums are slow, so long rows are checked at an odd stride, which still meets every kind of place.
int stride_for(const Rows& rows) { return rows.lines() <= 128 ? 1 : rows.lines() / 32 + 1; }

/// Row 0 is the transform of one real sequence, of which its strands are the frequencies 0, 2 and 1 modulo 4.
void expect_real_row(const Rows& rows, fft_number x, fft_number transformed) {
  const std::vector<Strand> strands = rows.strands();
  const DirectDft by_residue[] = {DirectDft(rows.values(x, strands[0])),
                                  DirectDft(rows.values(x, strands[2]), 0.25),
                                  DirectDft(rows.values(x, strands[1]), 0.5)};
  // The first half of that order lies in the even lines, and the second in the odd ones.
  const auto stored = [&](int index) {
    const int line = index / 8, half = rows.lines() / 2;
    return rows.at(transformed, 0, 8 * (line % half * 2 + line / half) + index % 8);
  };
  EXPECT_NEAR(stored(0), by_residue[0][0].real(), 1e-8);
  EXPECT_NEAR(stored(1), by_residue[0][rows.lines()].real(), 1e-8);
  const std::vector<Term> terms = real_spectrum_terms(8 * rows.lines());
  for (std::size_t i = 0; i < terms.size(); i += i < 16 ? 1 : stride_for(rows)) {
    const auto [k, re, im] = terms[i];
    ASSERT_LT(std::abs(Value(stored(re), stored(im)) - by_residue[k % 4][k / 4]), 1e-8) << "frequency " << k;
  }
}

class Sse2Pass2 : public testing::TestWithParam<Family> {
 protected:
  Pass2Routine routine(Sign sign) const { return sign == Sign::minus ? GetParam().first : GetParam().blocks; }
};

TEST_P(Sse2Pass2, LeavesEachSpectrumInALaneInBitReversedOrder) {
  for (const Sign sign : {Sign::minus, Sign::plus}) {
    const Rows rows(GetParam().row_doubles, sign);
    const fft_number x = rows.random_number(), transformed = run(routine(sign), FFT_OP_FFT_ONLY, x);
    if (sign == Sign::minus) expect_real_row(rows, x, transformed);
    for (const Strand& strand : rows.strands()) {
      if (sign == Sign::minus && strand.row == 0) continue;
      const DirectDft dft(rows.values(x, strand), strand.twist);
      for (int i = strand.row % stride_for(rows); i < 2 * rows.lines(); i += stride_for(rows)) {
        const int re = 4 * i + strand.re / 2;
        const Value stored(rows.at(transformed, strand.row, re), rows.at(transformed, strand.row, re + 2));
        ASSERT_LT(std::abs(stored - dft[digit_reversed(i, 2 * rows.lines())]), 1e-8)
            << "row " << strand.row << ", value " << i;
      }
    }
  }
}

TEST_P(Sse2Pass2, MultipliesAsADirectConvolutionDoes) {
  for (const Sign sign : {Sign::minus, Sign::plus}) {
    const Rows rows(GetParam().row_doubles, sign);
    const fft_number x = rows.random_number(), y = rows.random_number();
    const fft_number x_transformed = run(routine(sign), FFT_OP_FFT_ONLY, x);
    const fft_number y_transformed = run(routine(sign), FFT_OP_FFT_ONLY, y);
    for (const fft_operation op : kProducts) {
      const fft_number result =
          run(routine(sign), op, op == FFT_OP_MULTIPLY_TRANSFORMED ? x_transformed : x, y_transformed);
      for (const Strand& strand : rows.strands()) {
        const Sequence a = rows.values(x, strand), b = rows.values(op == FFT_OP_SQUARE ? x : y, strand);
        const Sequence found = rows.values(result, strand);
        const double gain = strand.real() ? a.size() / 2 : a.size();
        for (std::size_t i = strand.row % stride_for(rows); i < a.size(); i += stride_for(rows))
          ASSERT_LT(std::abs(found[i] / gain - convolution(a, b, strand.twist, i)), 1e-6)
              << "operation " << op << ", row " << strand.row << ", value " << i;
        if (strand.twist == 0) {
          EXPECT_EQ(fft_header(result).sum_inputs, (DirectDft(a)[0] * DirectDft(b)[0]).real());
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, Sse2Pass2, testing::ValuesIn(kFamilies),
                         [](const auto& info) { return info.param.name; });

bool same_bits(fft_number a, fft_number b) { return std::memcmp(a, b, fft_header(a).data_bytes) == 0; }

TEST(Sse2Pass2Variants, LookAheadChangesNoBit) {
  for (const Family& family : kFamilies) {
    if (!family.merged) continue;
    const Rows rows(family.row_doubles, Sign::minus);
    const fft_number x = rows.random_number(), y = rows.random_number();
    for (const fft_operation op :
         {FFT_OP_FFT_ONLY, FFT_OP_SQUARE, FFT_OP_MULTIPLY, FFT_OP_MULTIPLY_TRANSFORMED})
      EXPECT_TRUE(same_bits(run(family.first, op, x, y), run(family.merged, op, x, y)))
          << family.name << ", operation " << op;
  }
}

/// Words with a fraction, from a seed of their own, so that every rounding shows in the bits.
fft_number seeded_number(const Rows& rows, std::mt19937& engine) {
  const fft_number x = fft_alloc_number();
  std::memset(x, 0, fft_header(x).data_bytes);
  const auto word = [&] { return int(engine() % 2001) - 1000 + int(engine() % 1024) / 1024.0; };
  for (int row = 0; row < kRows; ++row)
    for (int i = 0; i < 8 * rows.lines(); ++i) rows.at(x, row, i) = word();
  for (double& saved : fft_header(x).zero_pad_saved_words) saved = word();
  return x;
}

/// FNV-1a over the words of a result, its sum of inputs and the products of its zero-pad words.
std::uint64_t add_to_hash(std::uint64_t hash, const void* data, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3;
  return hash;
}

std::uint64_t add_result(std::uint64_t hash, fft_number result) {
  hash = add_to_hash(hash, result, fft_header(result).data_bytes);
  hash = add_to_hash(hash, &fft_header(result).sum_inputs, sizeof(double));
  return add_to_hash(hash, zero_pad_products.data(), sizeof zero_pad_products);
}

/// The routines whose order of levels is their own, as a hash of each operation's results on the rows of
/// both signs, zero-padded and not. Taken from the tree in which their inner levels ran by slices of the
/// row: an order that the levels allow changes no bit.
struct Hashed {
  const char* name;
  int row_doubles;
  Pass2Routine first, blocks;
  std::uint64_t by_operation[4];
};

const Hashed kHashed[] = {
    {"pf_16384",
     16384,
     pass2_sse2_16384_pf_first,
     pass2_sse2_16384_pf_blocks,
     {0xda69761351366c7c, 0x96bbb4c282fc4239, 0xe02cf7373c80eb9d, 0xc025067043d1a520}},
    {"3dn_16384",
     16384,
     pass2_sse2_16384_3dn_first,
     pass2_sse2_16384_3dn_blocks,
     {0x531b28820182fcbb, 0xebe3d08bd206591c, 0x74ff80aeaffec14c, 0x74ff80aeaffec14c}},
    {"plain_merged_16384",
     16384,
     pass2_sse2_16384_plain_merged_unref,
     nullptr,
     {0xac803e8008d025c5, 0x1a3388b6a4fd3189, 0x02597ba5470ab689, 0x846de5f09193e53d}},
    {"3dn_merged_16384",
     16384,
     pass2_sse2_16384_3dn_merged_unref,
     nullptr,
     {0xc4da0f5d9e18e039, 0xf2e02ab4f7076625, 0x31dc5b1750439eed, 0x31dc5b1750439eed}},
    {"3dn_merged_32768",
     32768,
     pass2_sse2_32768_3dn_merged_unref,
     nullptr,
     {0x2135bfae73b41675, 0xf68ac010a40abd4d, 0xd916fd13f30aef05, 0xd916fd13f30aef05}},
};

TEST(Sse2Pass2Variants, OrdersOfTheLevelsChangeNoBit) {
  for (const Hashed& routines : kHashed) {
    zero_pad_products = {};
    std::uint64_t hashes[4] = {0xcbf29ce484222325, 0xcbf29ce484222325, 0xcbf29ce484222325,
                               0xcbf29ce484222325};
    for (const Sign sign : {Sign::minus, Sign::plus}) {
      const Pass2Routine routine = sign == Sign::minus ? routines.first : routines.blocks;
      if (!routine) continue;
      const Rows rows(routines.row_doubles, sign);
      for (const int zero_padded : sign == Sign::minus ? std::vector{0, 1} : std::vector{0}) {
        std::mt19937 engine(32);
        const fft_number x = seeded_number(rows, engine), y = seeded_number(rows, engine);
        fft_zero_padded = zero_padded;
        const fft_number x_transformed = run(routine, FFT_OP_FFT_ONLY, x);
        const fft_number y_transformed = run(routine, FFT_OP_FFT_ONLY, y);
        hashes[0] = add_result(hashes[0], x_transformed);
        hashes[1] = add_result(hashes[1], run(routine, FFT_OP_SQUARE, x));
        hashes[2] = add_result(hashes[2], run(routine, FFT_OP_MULTIPLY, x, y_transformed));
        hashes[3] =
            add_result(hashes[3], run(routine, FFT_OP_MULTIPLY_TRANSFORMED, x_transformed, y_transformed));
        fft_zero_padded = 0;
      }
    }
    for (int op = 0; op < 4; ++op)
      EXPECT_EQ(hashes[op], routines.by_operation[op])
          << routines.name << ", operation " << op + 1 << std::hex << ": 0x" << hashes[op];
  }
}

TEST(Sse2Pass2Variants, DoubledSumsRoundDifferently) {
  const Pair one = broadcast(1), tiny = broadcast(0x1.8p-53);
  EXPECT_EQ(butterfly<kDoubled>(one, tiny).sum[0], 1);
  EXPECT_EQ(butterfly<kDirect>(one, tiny).sum[0], 1 + 0x1p-52);

  const Rows rows(8192, Sign::plus);
  const fft_number x = rows.random_number();
  EXPECT_FALSE(same_bits(run(pass2_sse2_8192_pf_blocks, FFT_OP_FFT_ONLY, x),
                         run(pass2_sse2_8192_3dn_blocks, FFT_OP_FFT_ONLY, x)));
}

}  // namespace
}  // namespace vok::test
