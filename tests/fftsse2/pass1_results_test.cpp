// The words that pass 1 of every two-pass member leaves, bit for bit, under every form of the sums: the order
// in which a group's levels visit their sets may change, but no value may. The fixture holds a hash of the
// words of one group after its forward levels and after its inverse levels, made once from a tree whose
// levels ran one after the other over the whole group.
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <random>

#include "fftsse2/narrow_member.h"
#include "fftsse2/pass1_results.h"
#include "fftsse2/scratch32k_3dn/members.h"
#include "fftsse2/two_pass/pass1.h"

namespace vok::test {
namespace {

using namespace sse2;

/// FNV-1a over the bits of the words.
class WordHash {
 public:
  void add(double word) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(word);
    for (int byte = 0; byte < 8; ++byte, bits >>= 8) value_ = (value_ ^ (bits & 0xff)) * 0x100000001b3;
  }
  void add(const GroupRows& rows, int count, int lines) {
    for (int row = 0; row < count; ++row)
      for (const double word :
           std::span(reinterpret_cast<const double*>(rows.row(row)), lines * kLineDoubles))
        add(word);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325;
};

/// Random small words in the group's lines of every row, the same for every run of one member.
void fill(const NarrowMember& narrow, const Pass1<PrefetchVariant>& pass1, const Group& group,
          unsigned seed) {
  std::mt19937 engine(seed);
  const GroupRows rows = pass1.rows_of(narrow.number, group);
  for (int row = 0; row < narrow.member.rows; ++row)
    for (double& word :
         std::span(reinterpret_cast<double*>(rows.row(row)), narrow.member.lines * kLineDoubles))
      word = int(engine() % 201) - 100;
}

template <class V>
void run(const NarrowMember& narrow, const Group& group, unsigned seed, WordHash& forward,
         WordHash& inverse) {
  const Member& member = narrow.member;
  const Pass1<V> pass1(member, narrow.number);
  fill(narrow, Pass1<PrefetchVariant>(member, narrow.number), group, seed);
  pass1.pass1_forward_levels(group, pass1.rows_of(narrow.number, group));
  forward.add(pass1.rows_of(narrow.number, group), member.rows, member.lines);
  pass1.pass1_inverse_levels(group);
  inverse.add(pass1.words(group), member.rows, member.lines);
}

std::string describe(const fft_table_entry& entry, const Member& member) {
  return std::string(member.sign == Sign::minus ? "minus " : "plus ") + std::to_string(entry.fft_len) + ", " +
         std::to_string(member.rows) + " rows, " + std::to_string(member.lines) + " lines, tail " +
         std::to_string(member.tail);
}

TEST(Sse2Pass1Results, AreTheWordsOfTheLevelsOneAfterTheOther) {
  const Entries entries = sse2_entries(&fft_table_entry::two_pass);
  EXPECT_EQ(entries.size(), std::size(kPass1Results));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Pass1Result want = i < std::size(kPass1Results) ? kPass1Results[i] : Pass1Result{};
    const NarrowMember narrow(member_of(*entries[i]));
    // A group inside the row, so that both neighbours lie in it.
    const Group group{narrow.member.lines, narrow.member.lines};
    WordHash forward, inverse;
    run<PrefetchVariant>(narrow, group, unsigned(i), forward, inverse);
    run<ThreeDNowVariant>(narrow, group, unsigned(i), forward, inverse);
    run<scratch32k_3dn::Pass1Variant>(narrow, group, unsigned(i), forward, inverse);
    const Pass1Result got{forward.value(), inverse.value()};
    EXPECT_EQ(got.forward, want.forward) << describe(*entries[i], narrow.member);
    EXPECT_EQ(got.inverse, want.inverse) << describe(*entries[i], narrow.member);
    if (got.forward != want.forward || got.inverse != want.inverse)
      std::printf("  {0x%016" PRIx64 ", 0x%016" PRIx64 "},  // %zu: %s\n", got.forward, got.inverse, i,
                  describe(*entries[i], narrow.member).c_str());
  }
}

}  // namespace
}  // namespace vok::test
