// Every SSE2 routine through its four slots, on dense values near its capacity, with GMP as the judge.
#include "fftsse2/normalise/norm_tables.h"
#include "fftsse2/scratch16k_3dn/members.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

// Checks each length of the minus and plus tables with all its variants, then runs chains of
// squarings on two chosen members of each scratch family. Lengths above this limit, the unlisted
// routine and the families all carry "Long" in their test names, so a name filter can take or
// leave them together.
constexpr std::uint32_t kLongestUnderSanitizers = 128 * 1024;

std::vector<Entries> lengths(bool long_ones) {
  const auto wanted = [=](const fft_table_entry& entry) {
    // A length of exactly 131072 counts as short; each entry meets one of the two values of
    // long_ones, so the two suites together cover the tables without overlap.
    return (entry.fft_len > kLongestUnderSanitizers) == long_ones;
  };
  std::vector<Entries> all = lengths_of(fft_table_sse2_minus, wanted);
  for (const Entries& variants : lengths_of(fft_table_sse2_plus, wanted)) all.push_back(variants);
  return all;
}

class Sse2Entries : public testing::TestWithParam<Entries> {};

TEST_P(Sse2Entries, AgreeWithGmp) { EXPECT_TRUE(check_entries(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Short, Sse2Entries, testing::ValuesIn(lengths(false)), length_name);
INSTANTIATE_TEST_SUITE_P(Long, Sse2Entries, testing::ValuesIn(lengths(true)), length_name);

TEST(LongSse2Entries, TheUnlistedScratchRoutineAgreesWithGmp) {
  // A copy, so the table itself keeps its routine. Length and the other fields stay those of the
  // listed entry; the routine and its normalisation table are replaced together.
  fft_table_entry entry = entry_named("fft_sse2_plus_3145728_p12_l8_c1024");
  entry.routine = &sse2::scratch16k_3dn::fft_sse2_plus_3145728_p12_3dn_unref;
  entry.norm_table = &norm_table_sse2_twopass_3dnow;
  EXPECT_TRUE(check_entry(entry));
}

/// Short members of a family of long scratch routines, with groups of different widths.
struct Family {
  const char *name, *zero_padded, *wrapped;
};
// The suite names its tests by printing the parameter, so this must give only characters that a
// test name allows.
std::ostream& operator<<(std::ostream& out, const Family& family) { return out << family.name; }

constexpr Family kFamilies[] = {
    {"scratch8k", "fft_sse2_minus_917504_p11_l2", "fft_sse2_plus_786432_p11_l8_c512"},
    {"scratch16k_lower", "fft_sse2_minus_655360_p12_l4_c1024", "fft_sse2_plus_1048576_p12_l2_c257"},
    {"scratch16k_upper", "fft_sse2_minus_4194304_p12_l8_c1024", "fft_sse2_minus_5242880_p12_l2"},
    {"scratch16k_3dn", "fft_sse2_minus_1048576_p12_l2_3dn", "fft_sse2_minus_917504_p12_l4_c1024_3dn"},
    {"scratch32k", "fft_sse2_minus_10485760_p13_l2", "fft_sse2_plus_12582912_p13_l4_c1024"},
    {"scratch32k_3dn", "fft_sse2_minus_2621440_p13_l2_c512_3dn", "fft_sse2_plus_3145728_p13_l2_c512_3dn"}};

class Sse2Families : public testing::TestWithParam<Family> {
 protected:
  // Both chain tests share these settings, so the families differ only in their members and the
  // kind of number.
  static constexpr Chain kChain{.squarings = 3, .post_fft = true};
};

TEST_P(Sse2Families, ChainZeroPaddedSquares) {
  // So long a k fills the words around len/2, which each forward pass must save.
  const Kind kind{.form = Form::zero_padded, .k = 0x1p48 - 12345, .c = 7, .spare_bits = 1};
  EXPECT_TRUE(FftSetup(entry_named(GetParam().zero_padded), kind).check_chain(kChain));
}

TEST_P(Sse2Families, ChainSquaresWithKAboveOne) {
  EXPECT_TRUE(FftSetup(entry_named(GetParam().wrapped), Kind{.k = 21}).check_chain(kChain));
}

INSTANTIATE_TEST_SUITE_P(Long, Sse2Families, testing::ValuesIn(kFamilies), testing::PrintToStringParamName());

}  // namespace
}  // namespace vok::test
