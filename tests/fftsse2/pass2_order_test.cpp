// The order in which pass 2 visits the lines of a row, level by level, against the order that its levels
// fix. A recorder in the place of the cache hints sees every set of lines that a level works on.
#include <string>
#include <vector>

#include "fftsse2/in_place/members.h"
#include "fftsse2/made_up_entry.h"
#include "fftsse2/pass2/rows.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

using namespace sse2;

/// A level's sets: lines `distance` apart, `span / distance` of them, from each line of a block of `span`
/// lines that lies in its first `distance` lines.
struct Level {
  int distance, span;
};

/// Levels that take the row in sub-blocks: the segments of `segment` lines in turn, and in each its lines of
/// each residue modulo `interleave` in turn, through every level before the next residue. An interleave of
/// 1 takes a whole segment through the levels.
struct Walk {
  std::vector<Level> levels;
  int segment, interleave;
  enum { forward, middle, inverse } part;
};

/// 16384 doubles: the forward levels of the finest three distances by sub-blocks of a line in four of two
/// chunks, the product over the whole row, and the inverse levels of the finest three by sub-blocks of every
/// other line of a chunk.
const std::vector<Walk> kRow16K = {
    {{{1024, 2048}}, 2048, 1, Walk::forward},
    {{{256, 1024}}, 2048, 1, Walk::forward},
    {{{64, 256}, {16, 64}, {4, 16}}, 256, 4, Walk::forward},
    {{{1, 4}}, 2048, 1, Walk::middle},
    {{{2, 8}, {8, 32}, {32, 128}}, 128, 2, Walk::inverse},
    {{{128, 512}}, 2048, 1, Walk::inverse},
    {{{512, 2048}}, 2048, 1, Walk::inverse},
};

/// The merged 3DNow routine of 32768 doubles: four pairs of levels by segments, one line in 64, 4, 2 and 32.
const std::vector<Walk> kRow32KMerged = {
    {{{2048, 4096}}, 4096, 1, Walk::forward},
    {{{512, 2048}}, 4096, 1, Walk::forward},
    {{{256, 512}, {64, 256}}, 512, 64, Walk::forward},
    {{{16, 64}, {4, 16}}, 64, 4, Walk::forward},
    {{{1, 4}}, 4096, 1, Walk::middle},
    {{{2, 8}, {8, 32}}, 32, 2, Walk::inverse},
    {{{32, 128}, {128, 256}}, 256, 32, Walk::inverse},
    {{{256, 1024}}, 4096, 1, Walk::inverse},
    {{{1024, 4096}}, 4096, 1, Walk::inverse},
};

/// A set that a level works on: its distance and its lines, counted without the pads.
struct Visit {
  int distance;
  std::vector<int> lines;

  bool operator==(const Visit&) const = default;
};

std::string text(const Visit& visit) {
  std::string lines = "distance " + std::to_string(visit.distance) + ", lines";
  for (const int line : visit.lines) lines += " " + std::to_string(line);
  return lines;
}

std::vector<Visit> expected_visits(const std::vector<Walk>& walks, fft_operation op) {
  std::vector<Visit> visits;
  for (const Walk& walk : walks) {
    if ((op == FFT_OP_MULTIPLY_TRANSFORMED && walk.part == Walk::forward) ||
        (op == FFT_OP_FFT_ONLY && walk.part == Walk::inverse))
      continue;
    const int lines = walks.back().levels.back().span;
    for (int segment = 0; segment < lines; segment += walk.segment)
      for (int residue = 0; residue < walk.interleave; ++residue)
        for (const auto [distance, span] : walk.levels)
          for (int line = segment; line < segment + walk.segment; ++line)
            if (line % span < distance && line % walk.interleave == residue) {
              Visit visit{distance, {}};
              for (int row = 0; row < span / distance; ++row) visit.lines.push_back(line + row * distance);
              visits.push_back(visit);
            }
  }
  return visits;
}

/// Stands in for the cache hints, and notes the lines of each set.
template <class Hints>
struct NotingVisits : Hints {
  static inline std::vector<Visit> seen;
  static inline Address row = 0;

  template <int rows>
  static void visits(const LineSet<rows>& set) {
    Visit visit{set.distance, {}};
    for (Line* line : set.line) {
      const std::ptrdiff_t at = (address_of(line) - row) / kLineBytes;
      visit.lines.push_back(
          static_cast<int>(at - at / (sse2::kChunkLines + sse2::kPadLines) * sse2::kPadLines));
    }
    seen.push_back(visit);
  }
};

struct NotedPrefetch : Policies<PrefetchSums, NotingVisits<NoHints>> {};
struct NotedMerged : ThreeDNowMergedVariant {
  using Hints = NotingVisits<NoHints>;
};

template <class V, int row_doubles>
void expect_order(const std::vector<Walk>& walks) {
  const Member member{Sign::plus, 6, row_doubles / 1024, 8, -128, Storage::in_place};
  const FftSetup setup(made_up_entry(in_place::fft_sse2_minus_10240_p8_l8, member));
  const fft_number x = fft_alloc_number();
  for (const fft_operation op : {FFT_OP_FFT_ONLY, FFT_OP_SQUARE, FFT_OP_MULTIPLY_TRANSFORMED}) {
    V::Hints::seen.clear();
    V::Hints::row = address_of(x);
    fft_op_code = op;
    pass2_loop_count = 1;
    Pass2<V, row_doubles>::blocks({x, x, x});
    const std::vector<Visit> expected = expected_visits(walks, op), &seen = V::Hints::seen;
    ASSERT_EQ(seen.size(), expected.size()) << "operation " << op;
    for (std::size_t i = 0; i < seen.size(); ++i)
      ASSERT_TRUE(seen[i] == expected[i]) << "operation " << op << ", visit " << i << ": " << text(seen[i])
                                          << " where " << text(expected[i]) << " was due";
  }
}

TEST(Sse2Pass2Order, RowsOf16384DoublesTakeTheirFinestLevelsBySubBlocks) {
  expect_order<NotedPrefetch, 16384>(kRow16K);
}

TEST(Sse2Pass2Order, TheMerged3DNowRowsOf32768DoublesPairTheirLevelsBySegments) {
  expect_order<NotedMerged, 32768>(kRow32KMerged);
}

}  // namespace
}  // namespace vok::test
