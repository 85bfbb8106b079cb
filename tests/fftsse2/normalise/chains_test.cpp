// The normalisers behind the real transforms, over chains of squarings in every mode.
#include <set>

#include "fftcore/cpu.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

/// A minus entry for each way in which a normaliser meets its words, and a plus entry like it if there is
/// one.
struct Storage {
  const char* name;
  const char* minus;
  const char* plus = nullptr;
};
std::ostream& operator<<(std::ostream& out, const Storage& storage) { return out << storage.name; }

constexpr Storage kStorages[] = {
    {"Shortest", "minus_32", "plus_32"},
    {"TwoShortSections", "minus_80"},
    {"ThreeShortSections", "minus_112"},
    {"OneSection", "minus_768", "plus_768"},
    {"TwoSections", "minus_1280"},
    {"ThreeLongestSections", "minus_7168"},
    {"InPlace", "minus_10240_p8_l8", "plus_12288_p8_l8"},
    {"InPlace3DNow", "minus_14336_p8_l8_3dn", "plus_12288_p8_l8_3dn"},
    {"InPlaceWithLongRows", "minus_40960_p11_l8", "plus_49152_p11_l8"},
    {"ScratchOfEightLines", "minus_196608_p10_l8_c256"},
    {"ScratchOfFourLines", "minus_163840_p10_l4_3dn"},
    {"ScratchOfTwoLines", "minus_196608_p10_l2", "plus_196608_p10_l2"},
};

class Sse2Storage : public testing::TestWithParam<Storage> {
 protected:
  static const fft_table_entry* entry_for(const Kind& kind) {
    const char* name = kind.form == Form::wrapped && kind.c > 0 ? GetParam().plus : GetParam().minus;
    return name ? &entry_named(std::string("fft_sse2_") + name) : nullptr;
  }

  /// The long lengths add only their geometry to what the short ones show, and take a few kinds alone.
  static bool is_long() { return entry_for({})->fft_len > 16384; }

  /// Every mode, with the post-FFT flag off and on.
  void expect_right_squares(const Kind& kind, std::int32_t addin = 0) {
    if (!entry_for(kind)) return;
    const FftSetup setup(*entry_for(kind), kind);
    ASSERT_EQ(fft_rational, kind.rational);
    zero_pad_modes_.insert(fft_wrap_constants.fft_zero_pad_mode);
    Chain chain{.squarings = fft_length < 10000 ? 24 : 4,
                .addin = addin,
                .addin_word = fft_length / 2u + 301 % (fft_length / 2u)};
    EXPECT_TRUE(setup.check_chain(chain));
    if (kind.form == Form::generic || !fft_current_entry->two_pass()) return;
    chain.post_fft = true;
    EXPECT_TRUE(setup.check_chain(chain));
  }

  std::set<int> zero_pad_modes_;
};

TEST_P(Sse2Storage, WrapsTheTopCarryAndAddsTheAddIn) {
  expect_right_squares({.k = 21, .c = -5}, -2);
  expect_right_squares({.k = 3, .c = 1}, 7);
  if (is_long()) return;
  for (const Kind& kind : {Kind{.c = -1}, Kind{.c = 1}, Kind{.c = -1, .rational = true},
                           Kind{.k = 4, .c = -1, .rational = true}, Kind{.k = 6, .c = 1}, Kind{.c = 101}})
    expect_right_squares(kind);
}

TEST_P(Sse2Storage, FoldsAZeroPaddedProduct) {
  // So long a k fills the words around len/2, which the transforms must save at the right moment.
  constexpr double kLongK = 0x1p48 - 12345;
  expect_right_squares({.form = Form::zero_padded, .k = kLongK, .c = 100003, .spare_bits = 1});
  if (is_long()) return;
  for (const double k : {1.0, 12346.0, 0x1p33, kLongK}) {
    expect_right_squares({.form = Form::zero_padded, .k = k, .c = -1, .rational = true, .spare_bits = 1});
    expect_right_squares({.form = Form::zero_padded, .k = k, .c = -100003});
  }
  EXPECT_EQ(zero_pad_modes_, (std::set{1, 2, 3}));
}

// Careful squaring transforms a number into another and multiplies by it; plain squaring never does.
TEST_P(Sse2Storage, SquaresAZeroPaddedNumberCarefully) {
  const Kind kind{.form = Form::zero_padded, .k = 0x1p33 + 1, .c = -100003};
  EXPECT_TRUE(FftSetup(*entry_for(kind), kind).check_chain({.squarings = 4, .careful = true}));
}

TEST_P(Sse2Storage, KeepsTheQuotientOfAGenericReduction) {
  expect_right_squares({.form = Form::generic, .k = 2, .c = 1});
  if (!is_long()) expect_right_squares({.form = Form::generic, .k = 2, .c = 1, .rational = true});
}

INSTANTIATE_TEST_SUITE_P(, Sse2Storage, testing::ValuesIn(kStorages), testing::PrintToStringParamName());

TEST(Sse2ZeroPadding, SquaresCarefully) {
  for (const char* name : {"fft_sse2_minus_112", "fft_sse2_minus_10240_p8_l8"}) {
    const FftSetup setup(entry_named(name), Kind{.form = Form::zero_padded, .k = 0x1p40 + 1, .c = 9});
    EXPECT_TRUE(setup.check_chain({.careful = true}));
  }
}

TEST(Sse2ZeroPadding, GivesWayToGenericReductionWhereACarryCouldLoseABit) {
  constexpr struct {
    Number number;
    bool zero_padded;
  } kCases[] = {
      // Either side of the bound, by k, by c, and by k against the shortest words.
      {{375299000000001, 2, 11300, -1}, true},
      {{375300000000001, 2, 11300, -1}, false},
      {{3, 2, 86057, 1940003}, true},
      {{3, 2, 86057, 1960003}, false},
      {{0x1p46 - 1, 2, 384, -1}, true},
      {{0x1p47 - 1, 2, 384, -1}, false},
      // Zero-padded, these go wrong within the chain, and without a round-off error.
      {{750599937895081, 2, 11300, 1}, false},
      {{375024696700581, 2, 587574, -2794948}, false},
  };
  for (const auto& [number, zero_padded] : kCases) {
    const FftSetup setup(CPU_SSE2 | CPU_PREFETCH, number);
    EXPECT_EQ(fft_zero_padded, zero_padded) << number;
    EXPECT_EQ(fft_generic, !zero_padded) << number;
    EXPECT_TRUE(setup.check_chain({.squarings = number.n < 100000 ? 100 : 8}));
  }
  const FftSetup x87(0, {750599937895081, 2, 11300, 1});
  EXPECT_TRUE(fft_zero_padded) << "the x87 unit has the bits to spare";
}

}  // namespace
}  // namespace vok::test
