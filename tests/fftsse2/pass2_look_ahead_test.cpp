// What pass 2 touches and requests while it works on a row.
#include <set>

#include "fftsse2/in_place/members.h"
#include "fftsse2/made_up_entry.h"
#include "fftsse2/pass2/rows.h"
#include "fftsse2/recorder.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

using namespace sse2;

/// Expects a hint of the given kind in every `unit` bytes of an area.
void expect_covered(const std::vector<Recorder::Hint>& hints, Recorder::Kind kind, Address first,
                    Address bytes, Address unit) {
  std::set<Address> units;
  for (const Recorder::Hint& hint : hints)
    if (hint.kind == kind && hint.target - first < bytes) units.insert(hint.target / unit);
  EXPECT_EQ(units.size(), (first + bytes - 1) / unit - first / unit + 1) << "units of " << unit << " bytes";
}

template <class V, int row_doubles>
void check_look_ahead(Recorder::Kind request, Address request_bytes, Address section_bytes) {
  const Member member{Sign::minus, 5, row_doubles / 1024, 8, 0, Storage::in_place};
  const fft_table_entry entry = made_up_entry(in_place::fft_sse2_minus_10240_p8_l8, member);
  const FftSetup setup(entry);
  const fft_number x = fft_alloc_number();
  fft_op_code = FFT_OP_SQUARE;
  Pass2<V, row_doubles>::first({x, x, x});
  const std::vector<Recorder::Hint> hints = Recorder::take();

  const Address data = address_of(x), data_bytes = fft_header(x).data_bytes, stride = pass2_block_stride;
  const Address sections = address_of(fft_table_ptrs.pass2_block_tables), sections_bytes = 4 * section_bytes;
  for (const Recorder::Hint& hint : hints) {
    if (hint.kind != Recorder::Kind::touch) continue;
    EXPECT_TRUE(hint.target - data < data_bytes || hint.target - sections < sections_bytes);
  }
  // Short rows touch the row in hand as well, and so the first row too.
  const Address untouched = row_doubles == 1024 ? 0 : 1;
  expect_covered(hints, Recorder::Kind::touch, data + untouched * stride, data_bytes - untouched * stride,
                 4096);
  expect_covered(hints, Recorder::Kind::touch, sections + untouched * section_bytes,
                 sections_bytes - untouched * section_bytes, 4096);
  expect_covered(hints, request, sections + section_bytes, sections_bytes - section_bytes, request_bytes);

  // A row's own loops request its lines as well; what counts is what came before the row after it was
  // touched.
  for (int row = 1; row + 1 < member.rows; ++row) {
    const auto begins = std::ranges::find_if(hints, [&](const Recorder::Hint& hint) {
      return hint.kind == Recorder::Kind::touch && hint.target == data + (row + 1) * stride;
    });
    for (int chunk = 0; chunk < member.chunks; ++chunk)
      expect_covered({hints.begin(), begins}, request, data + row * stride + chunk * 8320, 8192,
                     request_bytes);
  }
}

TEST(Sse2Pass2LookAhead, FetchesEachRowAndItsSectionAheadAndTouchesNothingOutside) {
  check_look_ahead<RecordedPrefetch, 1024>(Recorder::Kind::prefetcht1, 128, 4096);
  check_look_ahead<RecordedPrefetch, 8192>(Recorder::Kind::prefetcht1, 128, 12288);
  check_look_ahead<RecordedThreeDNow, 4096>(Recorder::Kind::prefetchw, 64, 8192);
}

TEST(Sse2Pass2LookAhead, ThreeDNowRequestsTheSourceForReading) {
  const FftSetup setup(entry_named("fft_sse2_plus_196608_p10_l4_3dn"));
  const fft_number source = fft_alloc_number(), dest = fft_alloc_number();
  fft_op_code = FFT_OP_FFT_ONLY;
  Pass2<RecordedThreeDNow, 4096>::blocks({dest, source, dest});
  int reads = 0;
  for (const Recorder::Hint& hint : Recorder::take()) {
    if (hint.kind != Recorder::Kind::prefetch) continue;
    ASSERT_LE(hint.target - address_of(source), fft_header(source).data_bytes);
    ++reads;
  }
  EXPECT_EQ(reads, fft_length / kLineDoubles);
}

}  // namespace
}  // namespace vok::test
