// What the two-pass normalisers request as they go down the rows of a group.
#include "fftsse2/normalise/group_frame.h"
#include "fftsse2/recorder.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

using namespace sse2;
using Hints = std::vector<Recorder::Hint>;

// Runs group 0 of a number through the normaliser built on Recorder instead of Processor, and
// compares the recorded hints in order, so an extra, missing or swapped request fails.
template <Variant kVariant, template <class> class Policy>
void expect_requests(const char* name) {
  constexpr bool rational = has(kVariant, kRational);
  const fft_table_entry& entry = entry_named(name);
  const FftSetup setup(entry, Kind{.c = -1, .rational = rational});
  // Ties the recorded instantiation to the one the entry really installs, which differs only in
  // the policy's argument.
  EXPECT_EQ(fft_norm_routines[0], (group::normalise<kVariant, Policy<Processor>>)) << name;
  const fft_number x = fft_alloc_number();
  fft_normalise_routine = group::normalise<kVariant, Policy<Recorder>>;
  start_normalising();
  normalise_group(x, fft_group_counter(0, 1, 16));

  Hints expected;
  for (int row = 0; row < loop_count_r12; ++row) {
    // Irrational forms have 128 bytes of weights per row, so row 3 asks for offset 512, the
    // weights of row 4. Rational forms ask for offset 128 at every row.
    const Address weights =
        address_of(fft_table_ptrs.twopass_norm_group_table) + 128 * (rational ? 1 : row + 1);
    if (!entry.needs_3dnow()) {
      expected.push_back({Recorder::Kind::prefetcht1, weights});
      continue;
    }
    // With 3DNow both 64-byte halves of the weights are requested, then the second line of the
    // current data row.
    for (const Address target : {weights, weights + 64, address_of(x) + row * pass2_block_stride + 64})
      expected.push_back({Recorder::Kind::prefetchw, target});
  }
  EXPECT_EQ(Recorder::take(), expected) << name << (rational ? ", rational" : "");
}

TEST(Sse2NormaliserPrefetch, RequestsTheNextRowsWeightsAndWith3DNowTheSecondLine) {
  expect_requests<kIrrational, PrefetchHints>("fft_sse2_minus_10240_p8_l8");
  expect_requests<kRational, PrefetchHints>("fft_sse2_minus_10240_p8_l8");
  expect_requests<kIrrational, ThreeDNowHints>("fft_sse2_minus_10240_p8_l8_3dn");
  expect_requests<kRational, ThreeDNowHints>("fft_sse2_minus_10240_p8_l8_3dn");
}

}  // namespace
}  // namespace vok::test
