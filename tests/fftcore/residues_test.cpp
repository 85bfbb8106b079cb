// Whole tests and squaring chains of numbers that the short transforms once got wrong, and a sample of the
// limits of every short entry, all judged by GMP. scripts/sweep-residues runs the full sweep.
#include "residues.h"

namespace vok::test {
namespace {

// k * 2^n - 1 with a k of 25 to 27 bits at 48 to 320 words, where the quotient of the top carry by k lost
// bits and the carries into the joins of the chains grew too large for the round-off.
constexpr Number kOnceWrong[] = {
    {28013217, 2, 419, -1},  {53968379, 2, 434, -1},  {64072441, 2, 440, -1},  {59653369, 2, 439, -1},
    {62094723, 2, 436, -1},  {34034829, 2, 423, -1},  {63534011, 2, 436, -1},  {60848495, 2, 439, -1},
    {40345403, 2, 455, -1},  {65959973, 2, 444, -1},  {60404041, 2, 608, -1},  {62781647, 2, 604, -1},
    {59157337, 2, 601, -1},  {62305601, 2, 595, -1},  {43605541, 2, 615, -1},  {56031021, 2, 755, -1},
    {70677133, 2, 606, -1},  {27897949, 2, 419, -1},  {27660491, 2, 1298, -1}, {35708683, 2, 1867, -1},
    {28785261, 2, 2216, -1}, {29253377, 2, 3149, -1},
};
constexpr Number kPrimes[] = {
    {64633623, 2, 444, -1}, {65141195, 2, 440, -1}, {64250805, 2, 446, -1}, {58257513, 2, 600, -1}};

TEST(Residues, OfNumbersOnceWrongAreRightOnEveryProcessor) {
  for (const Number& number : kOnceWrong)
    for (Cpu cpu : {Cpu::sse2, Cpu::sse2_3dnow, Cpu::x87}) {
      const Verdict verdict = fermat_test(cpu, number);
      EXPECT_TRUE(verdict.right && !verdict.flagged) << verdict;
    }
}

TEST(Residues, OfPrimesOnceMissedAreOne) {
  for (const Number& number : kPrimes) {
    const Verdict verdict = fermat_test(Cpu::sse2, number);
    EXPECT_TRUE(verdict.right && !verdict.flagged) << verdict;
    EXPECT_EQ(mpz_probab_prime_p(kbnc(number.k, 2, number.n, -1).get_mpz_t(), 25), 1) << number;
  }
}

// 2^n + 1 times k of 26 and 27 bits, which went wrong in chains beside the minus form.
constexpr Number kOnceWrongPlus[] = {{54978767, 2, 433, 1},
                                     {69792153, 2, 438, 1},
                                     {69792153, 2, 443, 1},
                                     {69792153, 2, 598, 1},
                                     {69792153, 2, 605, 1}};

TEST(Residues, OfChainsOnceWrongInThePlusFormAreRight) {
  for (const Number& number : kOnceWrongPlus) {
    const Verdict verdict = squaring_chain(Cpu::sse2, number, 1000, 1);
    EXPECT_TRUE(verdict.right && !verdict.flagged) << verdict;
  }
}

struct Sample {
  Cpu cpu;
  std::int32_t c;
  double k;
};
std::ostream& operator<<(std::ostream& out, const Sample& sample) {
  return out << sample.cpu << ", k " << sample.k << ", c " << sample.c;
}

// One k of each few sizes; 26 and 27 bits are where a short entry has the least to spare.
constexpr Sample kSamples[] = {
    {Cpu::sse2, -1, 1},         {Cpu::sse2, -1, 4099},        {Cpu::sse2, -1, 56031021},
    {Cpu::sse2, -1, 100000007}, {Cpu::sse2, -1, 0x1p48 + 21}, {Cpu::sse2, 1, 3},
    {Cpu::sse2, 1, 69792153},   {Cpu::sse2, 1, 0x1p37 + 1},   {Cpu::x87, -1, 1},
    {Cpu::x87, -1, 60404041},   {Cpu::x87, -1, 0x1p48 + 21},  {Cpu::x87, 1, 69792153},
};

class ResidueSample : public testing::TestWithParam<Sample> {};

TEST_P(ResidueSample, IsRightAtTheLimitsOfEveryShortEntry) {
  const Sample& sample = GetParam();
  std::uint32_t seed = 1;
  for (const Limits& limits : limits_of_entries(sample.cpu, sample.k, sample.c, 1024))
    for (std::uint32_t n : {limits.lowest, limits.highest}) {
      const Verdict verdict = squaring_chain(sample.cpu, {sample.k, 2, n, sample.c}, 200, seed++);
      EXPECT_TRUE(verdict.right && !verdict.flagged) << verdict;
    }
}

INSTANTIATE_TEST_SUITE_P(, ResidueSample, testing::ValuesIn(kSamples));

}  // namespace
}  // namespace vok::test
