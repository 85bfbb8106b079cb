// A tool to run by hand, not a CTest test: residues of whole tests and of squaring chains against GMP.
//
//   vok_residue_sweep limits LONGEST SQUARINGS [SHARD COUNT]
//     for the x87 and SSE2 tables, c = -1 and +1, and k = 1, k = 3 and three odd k of each size from 3 to
//     49 bits: a chain of SQUARINGS squarings at the lowest and the highest n of every entry up to LONGEST
//     doubles that the selection gives that k
//   vok_residue_sweep random COUNT SEED [SHARD COUNT]
//     COUNT whole tests of k * 2^n +- 1, k of 20 to 34 bits and n from 200 to 5000, on the three processors
//     in turn
//
// With SHARD and COUNT it does only the cases whose index is SHARD modulo COUNT, so that a few can run side
// by side. Each wrong or flagged case gets a line; the last lines give the counts. The exit code is 1 when
// a residue was wrong.
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "residues.h"

namespace vok::test {
namespace {

struct Shard {
  std::uint64_t index = 0, count = 1;
  bool mine(std::uint64_t case_index) const { return case_index % count == index; }
};

struct Counts {
  std::uint64_t tested = 0, wrong = 0, flagged = 0;
  void add(const Verdict& verdict) {
    ++tested;
    wrong += !verdict.right;
    flagged += verdict.flagged;
    if (!verdict.right || verdict.flagged) std::cout << verdict << std::endl;
  }
};

std::ostream& operator<<(std::ostream& out, const Counts& counts) {
  return out << counts.tested << " tested, " << counts.wrong << " wrong, " << counts.flagged << " flagged";
}

/// An odd k of exactly `bits` bits.
double odd_k_of(int bits, std::mt19937_64& engine) {
  if (bits == 1) return 1;
  const std::uint64_t low = std::uint64_t{1} << (bits - 1);
  return static_cast<double>(low + (std::uniform_int_distribution<std::uint64_t>(0, low - 1)(engine) | 1));
}

/// k of each size from 3 bits on, drawn at random.
constexpr int kDrawsOfEachSize = 3;

int sweep_limits(std::uint32_t longest, int squarings, Shard shard) {
  std::map<std::string, Counts> counts;
  std::uint64_t index = 0;
  for (Cpu cpu : {Cpu::sse2, Cpu::x87})
    for (std::int32_t c : {-1, 1})
      for (int bits = 1; bits <= 49; ++bits)
        for (int draw = 0; draw < (bits <= 2 ? 1 : kDrawsOfEachSize); ++draw) {
          std::mt19937_64 engine(static_cast<std::uint64_t>(bits * 4 + (c + 1) + (cpu == Cpu::x87)) +
                                 1000 * draw);
          const double k = odd_k_of(bits, engine);
          for (const Limits& limits : limits_of_entries(cpu, k, c, longest))
            for (std::uint32_t n : {limits.lowest, limits.highest})
              if (shard.mine(index++)) {
                const Verdict verdict =
                    squaring_chain(cpu, {k, 2, n, c}, squarings, static_cast<std::uint32_t>(index));
                std::ostringstream name;
                name << cpu << (c < 0 ? " minus" : " plus");
                counts[name.str()].add(verdict);
              }
        }
  Counts all;
  for (const auto& [name, count] : counts) {
    std::cout << name << ": " << count << "\n";
    all.tested += count.tested;
    all.wrong += count.wrong;
    all.flagged += count.flagged;
  }
  std::cout << "all: " << all << std::endl;
  return all.wrong == 0 ? 0 : 1;
}

int random_tests(std::uint64_t count, std::uint64_t seed, Shard shard) {
  std::map<std::string, Counts> counts;
  for (std::uint64_t index = 0; index < count; ++index) {
    std::mt19937_64 engine(seed * 1000003 + index);
    const int bits = std::uniform_int_distribution(20, 34)(engine);
    const double k = odd_k_of(bits, engine);
    const auto n = std::uniform_int_distribution<std::uint32_t>(200, 5000)(engine);
    const std::int32_t c = std::uniform_int_distribution(0, 1)(engine) ? 1 : -1;
    const Cpu cpu = index % 3 == 0 ? Cpu::sse2 : index % 3 == 1 ? Cpu::sse2_3dnow : Cpu::x87;
    if (!shard.mine(index)) continue;
    std::ostringstream name;
    name << cpu << (c < 0 ? " minus" : " plus");
    counts[name.str()].add(fermat_test(cpu, {k, 2, n, c}));
  }
  Counts all;
  for (const auto& [name, count] : counts) {
    std::cout << name << ": " << count << "\n";
    all.tested += count.tested;
    all.wrong += count.wrong;
    all.flagged += count.flagged;
  }
  std::cout << "all: " << all << std::endl;
  return all.wrong == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vok::test

int main(int argc, char** argv) {
  using namespace vok::test;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 4 || (mode != "limits" && mode != "random")) {
    std::cerr << "usage: vok_residue_sweep limits LONGEST SQUARINGS [SHARD COUNT]\n"
                 "       vok_residue_sweep random COUNT SEED [SHARD COUNT]\n";
    return 2;
  }
  Shard shard;
  if (argc >= 6) shard = {std::strtoull(argv[4], nullptr, 10), std::strtoull(argv[5], nullptr, 10)};
  const std::uint64_t first = std::strtoull(argv[2], nullptr, 10),
                      second = std::strtoull(argv[3], nullptr, 10);
  return mode == "limits" ? sweep_limits(static_cast<std::uint32_t>(first), static_cast<int>(second), shard)
                          : random_tests(first, second, shard);
}
