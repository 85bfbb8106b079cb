// What pass 2 touches and requests while it works on a row.
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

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

/// Notes where each set of lines that pass 2 works on begins, among the hints.
template <class Hints>
struct MarkingSets : Hints {
  struct Mark {
    std::size_t at;  ///< the hints before it
    int distance;
    std::vector<Address> lines;
  };
  static inline std::vector<Mark> marks;

  template <int rows>
  static void visits(const LineSet<rows>& set) {
    Mark mark{Recorder::hints.size(), set.distance, {}};
    for (const Line* line : set.line) mark.lines.push_back(address_of(line));
    marks.push_back(mark);
  }
};

/// One set and the hints that came after it began, and before the next began. A stage of the work touches
/// what it requests before its first set, and so among the hints of the set before that.
struct SetHints {
  int distance;
  std::vector<Address> lines;
  std::vector<Recorder::Hint> hints;
};

fft_table_entry plus_rows_of(int row_doubles) {
  return made_up_entry(in_place::fft_sse2_minus_10240_p8_l8,
                       {Sign::plus, 6, row_doubles / 1024, 8, -128, Storage::in_place});
}

/// The sets of the first row, and their hints; that row is the last, or has one after it.
template <class V, int row_doubles>
std::vector<SetHints> sets_of_one_row(fft_operation op, fft_number x, bool last) {
  V::Hints::marks.clear();
  Recorder::take();
  fft_op_code = op;
  pass2_loop_count = last ? 1 : 2;
  Pass2<V, row_doubles>::blocks({x, x, x});
  const auto marks = V::Hints::marks;
  const std::vector<Recorder::Hint> hints = Recorder::take();
  // What comes before the first set, as a set of no lines.
  std::vector<SetHints> sets = {{0, {}, {hints.begin(), hints.begin() + (marks.empty() ? 0 : marks[0].at)}}};
  for (std::size_t i = 0; i < marks.size() && marks[i].lines[0] - address_of(x) < Address(pass2_block_stride);
       ++i) {
    const std::size_t end = i + 1 < marks.size() ? marks[i + 1].at : hints.size();
    sets.push_back({marks[i].distance, marks[i].lines, {hints.begin() + marks[i].at, hints.begin() + end}});
  }
  return sets;
}

/// A stage of a row's work, by the distance of its sets: the words it reads as it begins, by their bytes from
/// the start of the next row (or of the next or this section), and the chunks of the next row whose line
/// pairs it requests, each `times` over.
struct Share {
  std::vector<int> distances;
  enum { next_row, next_section } area;
  std::vector<Address> words;
  int first_chunk, chunks, times;
};

std::vector<Address> pages(Address first, int count) {
  std::vector<Address> list;
  for (int i = 0; i < count; ++i) list.push_back(first + i * 0x1000);
  return list;
}

std::vector<Address> joined(std::vector<Address> a, const std::vector<Address>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// A row of 16384 doubles, from the fine forward level to the fine inverse level, with a square.
const std::vector<Share> kSquare16K = {
    {{256}, Share::next_section, pages(0xf80, 4), 0, 2, 2},
    {{64, 16, 4}, Share::next_row, joined(joined({0}, pages(0xf80, 6)), pages(0x7100, 6)), 0, 6, 2},
    {{1}, Share::next_row, {0xd280, 0xe280, 0xf300, 0x10300}, 6, 2, 2},
    {{2, 8, 32}, Share::next_row, joined(pages(0x11380, 6), pages(0x17500, 6)), 8, 6, 2},
    {{128}, Share::next_row, {0x1d680, 0x1e680, 0x1f700, 0x20700}, 14, 2, 2},
};

const std::vector<Share> kForwardOnly16K = {
    {{256}, Share::next_section, pages(0xf80, 4), 0, 2, 2},
    {{64, 16, 4}, Share::next_row, joined(joined({0}, pages(0xf80, 6)), pages(0x7100, 6)), 0, 6, 2},
    {{1}, Share::next_row, {0xd280, 0xe280, 0xf300, 0x10300, 0x11380, 0x12380, 0x13400, 0x14400}, 6, 4, 1},
};

const std::vector<Share> kTransformedProduct16K = {
    {{1}, Share::next_row, {0, 0xf80, 0x1f80, 0x3000, 0x4000, 0x5080, 0x6080, 0x7100, 0x8100}, 0, 4, 1},
    {{2, 8, 32}, Share::next_row, joined(pages(0x9180, 6), pages(0xf300, 6)), 4, 6, 2},
    {{128}, Share::next_row, {0x15480, 0x16480, 0x17500, 0x18500}, 10, 2, 2},
};

void expect_shares(const std::vector<SetHints>& sets, const std::vector<Share>& shares, Address next_row,
                   Address next_section, const char* operation) {
  const Address chunk = 8320, section_bytes = 16384;
  for (const Share& share : shares) {
    const Address area = share.area == Share::next_row ? next_row : next_section;
    std::vector<Address> words;
    std::map<Address, int> requests;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      if (std::ranges::find(share.distances, sets[i].distance) == share.distances.end()) continue;
      const bool starts =
          i == 0 || std::ranges::find(share.distances, sets[i - 1].distance) == share.distances.end();
      if (starts && i > 0)
        for (const Recorder::Hint& hint : sets[i - 1].hints)
          if (hint.kind == Recorder::Kind::touch) words.push_back(hint.target - area);
      // The loops also request the lines of the row in hand and of its section, and the next row begins with
      // the next section.
      const Address bytes = share.area == Share::next_row ? 16 * chunk : section_bytes;
      for (const Recorder::Hint& hint : sets[i].hints)
        if (hint.kind == Recorder::Kind::prefetcht1 && hint.target - area < bytes) ++requests[hint.target];
    }
    EXPECT_EQ(words, share.words) << operation << ", distance " << share.distances[0];
    std::map<Address, int> expected;
    if (share.area == Share::next_section) {
      for (Address pair = 0; pair < section_bytes; pair += 128) expected[area + pair] = share.times;
    } else {
      for (int c = share.first_chunk; c < share.first_chunk + share.chunks; ++c)
        for (Address pair = 0; pair < 8192; pair += 128) expected[area + c * chunk + pair] = share.times;
    }
    EXPECT_TRUE(requests == expected)
        << operation << ", distance " << share.distances[0] << ": " << requests.size()
        << " line pairs requested where " << expected.size() << " were due";
  }
}

using MarkedPrefetch = Policies<PrefetchSums, MarkingSets<PrefetchHints<Recorder>>>;

TEST(Sse2Pass2LookAhead, RowsOf16384DoublesShareTheNextRowOutOverTheirStages) {
  const FftSetup setup(plus_rows_of(16384));
  const fft_number x = fft_alloc_number();
  const Address section = address_of(fft_table_ptrs.pass2_block_tables);
  for (const auto& [op, shares, name] :
       {std::tuple{FFT_OP_SQUARE, &kSquare16K, "square"},
        std::tuple{FFT_OP_FFT_ONLY, &kForwardOnly16K, "forward"},
        std::tuple{FFT_OP_MULTIPLY_TRANSFORMED, &kTransformedProduct16K, "transformed product"}}) {
    const std::vector<SetHints> sets = sets_of_one_row<MarkedPrefetch, 16384>(op, x, false);
    expect_shares(sets, *shares, address_of(x) + pass2_block_stride, section + 16384, name);
  }
  // The gather requests the row in hand six lines ahead, in both halves, and its section as far ahead.
  const std::vector<SetHints> gathered = sets_of_one_row<MarkedPrefetch, 16384>(FFT_OP_SQUARE, x, false);
  std::vector<Address> requested, due;
  for (const SetHints& set : gathered)
    if (set.distance == 0 || set.distance == 1024)
      for (const Recorder::Hint& hint : set.hints)
        if (hint.kind == Recorder::Kind::prefetcht1) requested.push_back(hint.target);
  for (std::size_t i = 1; i < gathered.size() && gathered[i].distance == 1024; ++i) {
    if (i % 16 == 1) due.push_back(section + (i / 16) * 128 + 384);
    for (const Address line : gathered[i].lines) due.push_back(line + 384);
  }
  EXPECT_EQ(requested.size(), 2 * 1024 + 1024 / 16);
  const auto [request, want] = std::ranges::mismatch(requested, due);
  EXPECT_TRUE(request == requested.end()) << "request " << request - requested.begin() << " went to 0x"
                                          << std::hex << *request << ", 0x" << *want << " was due";
  // The scatter reads the last page of its own section and the pages of the next, and then requests that.
  const std::vector<SetHints> sets = sets_of_one_row<MarkedPrefetch, 16384>(FFT_OP_SQUARE, x, false);
  const auto scatter = std::ranges::find_if(sets, [](const SetHints& set) { return set.distance == 512; });
  ASSERT_NE(scatter, sets.end());
  std::vector<Address> words;
  for (const Recorder::Hint& hint : (scatter - 1)->hints) {
    if (hint.kind == Recorder::Kind::touch) words.push_back(hint.target - section);
  }
  EXPECT_EQ(words, joined({0x3f80}, {0x4f80, 0x5f80, 0x6f80, 0x7f80}));
  // The last row touches itself, and no section after its own.
  for (const SetHints& set : sets_of_one_row<MarkedPrefetch, 16384>(FFT_OP_SQUARE, x, true)) {
    for (const Recorder::Hint& hint : set.hints) {
      if (hint.kind == Recorder::Kind::touch) {
        EXPECT_TRUE(hint.target - address_of(x) < 133120 || hint.target - section < 16384)
            << std::hex << hint.target;
      }
    }
  }
}

/// The fine forward level requests every line of the next section twice, and its inverse the next row's
/// chunks 14 and 15 twice: each spread evenly over the level's 512 sets, a line pair with every second set,
/// the area in order.
TEST(Sse2Pass2LookAhead, TheFineLevelsOf16384DoubleRowsRequestALinePairWithEverySecondSet) {
  const FftSetup setup(plus_rows_of(16384));
  const fft_number x = fft_alloc_number();
  const Address next_row = address_of(x) + pass2_block_stride,
                next_section = address_of(fft_table_ptrs.pass2_block_tables) + 16384, chunk = 8320;
  const std::vector<SetHints> sets = sets_of_one_row<MarkedPrefetch, 16384>(FFT_OP_SQUARE, x, false);
  const auto pair_of = [&](int distance, int request) {
    return distance == 256 ? next_section + request % 128 * 128
                           : next_row + (14 + request % 128 / 64) * chunk + request % 64 * 128;
  };
  for (const int distance : {256, 128}) {
    SCOPED_TRACE(distance == 256 ? "fine forward level" : "fine inverse level");
    int set = 0, requests = 0;
    for (const SetHints& hints : sets) {
      if (hints.distance != distance) continue;
      std::vector<Address> due, requested;
      if (set % 2 == 1) due.push_back(pair_of(distance, requests++));
      for (const Recorder::Hint& hint : hints.hints)
        if (hint.kind == Recorder::Kind::prefetcht1) requested.push_back(hint.target);
      ASSERT_EQ(requested, due) << "set " << set;
      ++set;
    }
    EXPECT_EQ(set, 512);
  }
}

/// Row 0 of a minus transform, and what it asks of row 1, by the parts of its work: the first step, which
/// marks no sets; the sets of the first level after it (the first distance of the marks); and the rest.
struct RealRowHints {
  std::vector<Recorder::Hint> first_step;
  std::vector<SetHints> first_level, later;
};

template <class V>
RealRowHints real_row_hints(fft_operation op, fft_number x) {
  V::Hints::marks.clear();
  Recorder::take();
  fft_op_code = op;
  // Row 1 then looks ahead at row 2, and not at itself.
  pass2_loop_count = 2;
  Pass2<V, 16384>::first({x, x, x});
  const auto marks = V::Hints::marks;
  const std::vector<Recorder::Hint> hints = Recorder::take();
  RealRowHints row{{hints.begin(), hints.begin() + (marks.empty() ? hints.size() : marks[0].at)}, {}, {}};
  for (std::size_t i = 0; i < marks.size() && marks[i].lines[0] - address_of(x) < Address(pass2_block_stride);
       ++i) {
    const std::size_t end = i + 1 < marks.size() ? marks[i + 1].at : hints.size();
    const bool first_level =
        op != FFT_OP_MULTIPLY_TRANSFORMED && row.later.empty() && marks[i].distance == marks[0].distance;
    (first_level ? row.first_level : row.later)
        .push_back({marks[i].distance, marks[i].lines, {hints.begin() + marks[i].at, hints.begin() + end}});
  }
  return row;
}

/// How a variant requests a line pair of the look-ahead.
struct PairRequest {
  Recorder::Kind kind;
  std::vector<Address> lines;  ///< bytes from the pair's start
};

/// A hint as "prefetcht1 at row 1 + 0x80".
std::string text(const Recorder::Hint* hint, const Recorder::Hint* end, Address row0) {
  if (hint == end) return "none";
  static constexpr const char* kKinds[] = {"touch", "prefetcht1", "prefetchw", "prefetch"};
  const Address row = (hint->target - row0) / pass2_block_stride;
  std::ostringstream line;
  line << kKinds[int(hint->kind)] << " at row " << row << " + 0x" << std::hex
       << hint->target - row0 - row * pass2_block_stride;
  return line.str();
}

template <class V>
void expect_real_row_share(const PairRequest& request, const char* variant) {
  const Member member{Sign::minus, 5, 16, 8, 256, Storage::in_place};
  const FftSetup setup(made_up_entry(in_place::fft_sse2_minus_10240_p8_l8, member));
  const fft_number x = fft_alloc_number();
  const Address row0 = address_of(x), row1 = row0 + pass2_block_stride, chunk = 8320;
  const auto requested = [&](Address pair) {
    std::vector<Recorder::Hint> hints;
    for (const Address line : request.lines) hints.push_back({request.kind, pair + line});
    return hints;
  };
  const auto in_row1 = [&](const Recorder::Hint& hint) { return hint.target - row1 < 16 * chunk; };
  const auto expect_none_of_row1 = [&](const std::vector<SetHints>& sets, const std::string& what) {
    for (const SetHints& set : sets) {
      const auto stray = std::ranges::find_if(set.hints, in_row1);
      ASSERT_TRUE(stray == set.hints.end())
          << variant << ", " << what << ": a set at distance " << set.distance << " gave a "
          << text(std::to_address(stray), std::to_address(set.hints.end()), row0);
    }
  };

  for (const fft_operation op : {FFT_OP_FFT_ONLY, FFT_OP_SQUARE, FFT_OP_MULTIPLY}) {
    const RealRowHints row = real_row_hints<V>(op, x);
    // The first step requests its own row 512 bytes ahead, and then the pages of row 1's first four chunks
    // are touched: the next level's row 1 words.
    std::vector<Recorder::Hint> due;
    for (Address pair = 0; pair < 16 * 64; ++pair) {
      const std::vector<Recorder::Hint> ahead = requested(row0 + padded(2 * pair) * kLineBytes + 512);
      due.insert(due.end(), ahead.begin(), ahead.end());
    }
    for (const Address word : {0x0, 0xf80, 0x1f80, 0x3000, 0x4000, 0x5080, 0x6080, 0x7100, 0x8100})
      due.push_back({Recorder::Kind::touch, row1 + word});
    const auto [seen, want] = std::ranges::mismatch(row.first_step, due);
    EXPECT_TRUE(seen == row.first_step.end() && want == due.end())
        << variant << ", operation " << op << ": hint " << seen - row.first_step.begin()
        << " of the first step is "
        << text(std::to_address(seen), std::to_address(row.first_step.end()), row0) << " where "
        << text(std::to_address(want), std::to_address(due.end()), row0) << " was due";

    // Its sets at distance 4 chunks request the line pairs of those chunks once, in order, one at a set.
    ASSERT_EQ(row.first_level.size(), 512u) << variant << ", operation " << op;
    EXPECT_EQ(row.first_level[0].distance, 256);
    std::vector<Recorder::Hint> asked;
    for (const SetHints& set : row.first_level) {
      std::vector<Recorder::Hint> of_row1;
      std::ranges::copy_if(set.hints, std::back_inserter(of_row1), in_row1);
      EXPECT_LE(of_row1.size(), request.lines.size()) << variant << ", operation " << op;
      asked.insert(asked.end(), of_row1.begin(), of_row1.end());
    }
    due.clear();
    for (Address c = 0; c < 4; ++c)
      for (Address pair = 0; pair < 8192; pair += 128) {
        const std::vector<Recorder::Hint> ahead = requested(row1 + c * chunk + pair);
        due.insert(due.end(), ahead.begin(), ahead.end());
      }
    EXPECT_TRUE(asked == due) << variant << ", operation " << op << ": " << asked.size()
                              << " hints of row 1 in the first level after the first step where "
                              << due.size() << " were due";

    // Its other levels and the product ask nothing of row 1.
    expect_none_of_row1(row.later, "operation " + std::to_string(op));
  }
  // A product of transformed numbers asks nothing of row 1 at all.
  const RealRowHints product = real_row_hints<V>(FFT_OP_MULTIPLY_TRANSFORMED, x);
  EXPECT_TRUE(product.first_step.empty() && product.first_level.empty()) << variant;
  expect_none_of_row1(product.later, "transformed product");
}

/// The 3DNow hints without the requests of each set for the next, whose last in a run may point past the
/// row.
struct ThreeDNowLookAhead : ThreeDNowHints<Recorder> {
  static void prefetch_line(Address) {}
};
using MarkedThreeDNow = Policies<ThreeDNowSums, MarkingSets<ThreeDNowLookAhead>>;

TEST(Sse2Pass2LookAhead, TheRealRowOf16384DoublesAsksForRow1sFirstFourChunksInTheLevelAfterItsFirstStep) {
  expect_real_row_share<MarkedPrefetch>({Recorder::Kind::prefetcht1, {0}}, "prefetcht1");
  expect_real_row_share<MarkedThreeDNow>({Recorder::Kind::prefetchw, {0, 64}}, "3DNow");
}

/// The merged 3DNow routine of 32768 doubles requests the lines of each set a fixed number of bytes ahead,
/// by the distance and the lines of its sets: as far as the next set of the same level in the order of the
/// work. The first level also requests the source lines for reading, a line ahead.
struct Ahead {
  int distance, rows;
  int bytes;  ///< 0 for none
};

const Ahead kMerged32K[] = {
    {2048, 2, 64}, {512, 4, 64}, {256, 2, 4096}, {64, 4, 16640}, {16, 4, 256}, {4, 4, 1024},  {1, 4, 256},
    {2, 4, 512},   {8, 4, 128},  {32, 4, 8320},  {128, 2, 0},    {256, 4, 64}, {1024, 4, 64},
};

struct MarkedMerged : ThreeDNowMergedVariant {
  using Hints = MarkingSets<NextLineHints<Recorder>>;
};

TEST(Sse2Pass2LookAhead, TheMerged3DNowRowsOf32768DoublesRequestEachSetsLinesAtTheirLevelsDistance) {
  const FftSetup setup(plus_rows_of(32768));
  const fft_number x = fft_alloc_number();
  for (const fft_operation op : {FFT_OP_SQUARE, FFT_OP_MULTIPLY_TRANSFORMED}) {
    const std::vector<SetHints> sets = sets_of_one_row<MarkedMerged, 32768>(op, x, true);
    ASSERT_GT(sets.size(), 4096u);
    for (std::size_t i = 1; i < sets.size(); ++i) {
      const SetHints& set = sets[i];
      const auto ahead = std::ranges::find_if(kMerged32K, [&](const Ahead& level) {
        return level.distance == set.distance && level.rows == int(set.lines.size());
      });
      ASSERT_NE(ahead, std::end(kMerged32K)) << "distance " << set.distance;
      const bool none = ahead->bytes == 0 || (set.distance == 1 && op == FFT_OP_MULTIPLY_TRANSFORMED);
      std::vector<Recorder::Hint> expected;
      for (const Address line : set.lines)
        if (!none) expected.push_back({Recorder::Kind::prefetchw, line + ahead->bytes});
      if (set.distance == 2048)
        for (const Address line : set.lines) expected.push_back({Recorder::Kind::prefetch, line + 64});
      ASSERT_TRUE(set.hints == expected)
          << "operation " << op << ", set " << i << " at distance " << set.distance << ": "
          << set.hints.size() << " hints where " << expected.size() << " were due";
    }
  }
}

}  // namespace
}  // namespace vok::test
