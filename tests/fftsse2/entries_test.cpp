// Every SSE2 routine through its four slots, on dense values near its capacity, with GMP as the judge.
#include "support/fft_checks.h"

namespace vok::test {
namespace {

constexpr std::uint32_t kLongestUnderSanitizers = 128 * 1024;

std::vector<Entries> lengths(bool long_ones) {
  const auto wanted = [=](const fft_table_entry& entry) {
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

}  // namespace
}  // namespace vok::test
