// What a row of 16384 doubles asks of the next while it works: the next row, and its section of
// `pass2_block_tables`.
//
// Each stage of the row's work touches a few pages of what it will request, one word each, and then requests
// its share of line pairs, in turn, spread over its work. With a product the next row is requested twice:
//
//   stage of the row         touches, requests                      next row's chunks
//   fine forward level       next section, twice over
//   finest three levels      next row                               0 to 5, twice over
//   product                  next row                               6, 7 twice (forward only: 6 to 9 once)
//   their inverse            next row                               8 to 13 twice
//   fine inverse level       next row                               14, 15 twice
//   scatter                  this section's last page, next one     the next section, once
//
// A product of transformed numbers, which has no forward levels, requests chunks 0 to 3 once, 4 to 9 and
// 10, 11 twice in its last three stages. The pages' words lie a little past each page's start, since the rows
// are padded; they never leave the next row, or the row itself when it is the last.
//
// The real row 0 of a minus transform asks less of row 1, and in one stage: the first level after its first
// step touches the pages of chunks 0 to 3 and requests them once, a line pair at every other set. A product
// of transformed numbers, which has no forward levels, asks nothing of row 1 there.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "fftcore/operands.h"
#include "fftsse2/variant.h"

namespace vok::sse2 {

/// The share of one stage of the work: the pages it touches, by their bytes from the next row's start, and
/// the chunks of that row whose line pairs it requests, `times` over.
struct AheadShare {
  std::array<std::uint32_t, 13> pages;
  int page_count;
  int first_chunk, chunks, times;

  constexpr int requests() const { return chunks * kChunkLines / 2 * times; }
};

/// A run of pages, `step` bytes apart.
constexpr AheadShare pages_from(std::uint32_t first, int count, std::uint32_t step, AheadShare share) {
  for (int i = 0; i < count; ++i) share.pages[share.page_count++] = first + i * step;
  return share;
}

inline constexpr AheadShare kFinestLevelsAhead =
    pages_from(0x7100, 6, 0x1000, pages_from(0xf80, 6, 0x1000, {{0}, 1, 0, 6, 2}));
inline constexpr AheadShare kFinestInverseAhead =
    pages_from(0x17500, 6, 0x1000, pages_from(0x11380, 6, 0x1000, {{}, 0, 8, 6, 2}));
inline constexpr AheadShare kFineInverseAhead = {{0x1d680, 0x1e680, 0x1f700, 0x20700}, 4, 14, 2, 2};
inline constexpr AheadShare kProductAhead = {{0xd280, 0xe280, 0xf300, 0x10300}, 4, 6, 2, 2};
inline constexpr AheadShare kForwardOnlyAhead = {
    {0xd280, 0xe280, 0xf300, 0x10300, 0x11380, 0x12380, 0x13400, 0x14400}, 8, 6, 4, 1};

// Without forward levels the next row is requested from its start.
inline constexpr AheadShare kTransformedProductAhead = {
    {0, 0xf80, 0x1f80, 0x3000, 0x4000, 0x5080, 0x6080, 0x7100, 0x8100}, 9, 0, 4, 1};
inline constexpr AheadShare kTransformedFinestInverseAhead =
    pages_from(0xf300, 6, 0x1000, pages_from(0x9180, 6, 0x1000, {{}, 0, 4, 6, 2}));
inline constexpr AheadShare kTransformedFineInverseAhead = {
    {0x15480, 0x16480, 0x17500, 0x18500}, 4, 10, 2, 2};

/// The real row's first level after its first step. It asks for what a product without forward levels asks
/// for: the start of the next row.
inline constexpr AheadShare kRealRowAhead = kTransformedProductAhead;

/// Whether a row of this many lines shares out its look-ahead over its stages, rather than touching all of
/// the next row and its section as it begins and requesting the row in its product.
constexpr bool ahead_by_stages(int lines) { return lines == 2048; }

/// The pages of a section that the fine levels touch.
inline constexpr std::array<std::uint32_t, 4> kSectionPages = {0xf80, 0x1f80, 0x2f80, 0x3f80};

/// Hands out the line pairs of an area in turn, starting over at its end. The area is made of runs of line
/// pairs with a gap after each (a chunk and its pad), so that a request costs an addition and a count.
class AheadStream {
 public:
  /// The chunks of a share, in a row that starts at `row`.
  AheadStream(const Line* row, const AheadShare& share)
      : AheadStream(address_of(row + padded(share.first_chunk * kChunkLines)), kChunkLines / 2, share.chunks,
                    kPadLines * kLineBytes) {}
  /// A section of `bytes` bytes.
  AheadStream(const void* section, std::size_t bytes)
      : AheadStream(address_of(section), int(bytes / kPairBytes), 1, 0) {}

  template <class Hints>
  void request() {
    Hints::line_pair(at_);
    at_ += kPairBytes;
    if (--left_ == 0) next_run();
  }

  /// The next `count` line pairs, as few runs at a time as they take.
  template <class Hints>
  void request(int count) {
    while (count > 0) {
      const int now = std::min(count, left_);
#pragma GCC unroll 8
      for (int i = 0; i < now; ++i) Hints::line_pair(at_ + i * kPairBytes);
      at_ += now * kPairBytes;
      left_ -= now;
      count -= now;
      if (left_ == 0) next_run();
    }
  }

 private:
  static constexpr Address kPairBytes = 2 * kLineBytes;

  AheadStream(Address first, int run, int runs, Address gap)
      : first_(first),
        end_(first + runs * (run * kPairBytes + gap)),
        at_(first),
        gap_(gap),
        run_(run),
        left_(run) {}

  void next_run() {
    at_ += gap_;
    if (at_ == end_) at_ = first_;
    left_ = run_;
  }

  Address first_, end_, at_, gap_;
  int run_, left_;
};

template <class Hints>
void touch_words(Address base, const auto& pages, int count) {
  for (int i = 0; i < count; ++i) Hints::page_touch(reinterpret_cast<const void*>(base + pages[i]));
}

/// A line pair of a stream at every other set.
struct StreamAhead {
  AheadStream* stream;

  template <class Hints>
  void at_set(std::size_t set) {
    if (set % 2) stream->request<Hints>();
  }
};

/// The same for a loop that has the stream to itself, which can then keep its place in registers.
struct OwnStreamAhead {
  AheadStream stream;

  template <class Hints>
  void at_set(std::size_t set) {
    if (set % 2) stream.request<Hints>();
  }
};

}  // namespace vok::sse2
