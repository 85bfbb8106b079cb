// Reading a million decimal digits, beside GMP. A test repeats it at every resume of a number given in
// decimal, so it must stay a small multiple of the best.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/benchmarks.h"
#include "support/gmp.h"

namespace vok {
namespace {

constexpr std::size_t kDigits = 1'000'000;
constexpr double kMostRatio = 20;

template <class Parse>
double best_seconds(Parse&& parse, int rounds) {
  double best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    parse();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

bool bench_decimal_input() {
  const mpz_class expected = test::Random().below(test::power_of_two(static_cast<int64_t>(kDigits * 3.33)));
  std::string text = expected.get_str();
  text.resize(kDigits, '7');
  const mpz_class judge(text);

  bigint_ptr ours = bigint_alloc(2 * (static_cast<int64_t>(kDigits / 9) + 2));
  mpz_class theirs;
  const double our_best = best_seconds([&] { bigint_parse_decimal(text, *ours); }, 3);
  const double their_best = best_seconds([&] { theirs.set_str(text, 10); }, 3);

  const bool sound = test::to_mpz(*ours) == judge && theirs == judge;
  std::printf("\nMilliseconds to read %zu decimal digits\n\n%-24s %11s %11s %7s %8s\n", kDigits, "", "VOK",
              "GMP", "ratio", "at most");
  std::printf("%-24s %11.1f %11.1f %7.2f %8.1f%s\n", "decimal input", our_best * 1e3, their_best * 1e3,
              our_best / their_best, kMostRatio, sound ? "" : "  wrong value");
  bigint_free_all();
  return sound;
}

}  // namespace vok
