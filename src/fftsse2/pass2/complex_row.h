// Pass 2 on a complex row of n lines, which holds two sequences of 2 n values.
//
// Pass 1 leaves it in line_order: a sequence in each half of a line, the values i and i + n side by side.
//
//   x[i].re x[i+n].re   x[i].im x[i+n].im   |   y[i].re y[i+n].re   y[i].im y[i+n].im
//
// The gather gives each sequence a lane, and the scatter restores this order. The twiddles between the two
// passes are folded into the two outer levels on each side, as a coarse and a fine factor from the row's
// section of `pass2_block_tables`. The inner levels are alike for all rows, and `InnerOrder` says in which
// order they visit the lines. In distances of lines:
//
//   gather n/2,  fine n/8,  inner down to 4,  point-wise 1,  inner up from 2,  fine n/16,  scatter n/4
#pragma once

#include <algorithm>

#include "fftsse2/line_sweeps.h"
#include "fftsse2/pass2/row_look_ahead.h"

namespace vok::sse2 {

struct Padded {
  static constexpr std::ptrdiff_t offset(std::size_t lines) { return padded(lines); }
  static constexpr std::ptrdiff_t at(std::size_t line) { return padded(line); }
};

/// The same row of the numbers of an operation.
struct RowOperands {
  Line *dest, *source, *factor;
  const Line* next;  ///< the row of the destination to request meanwhile
};

/// How many lines ahead of itself the gather requests. The number is odd, since the look-ahead has named the
/// first line of each pair, and a processor with 64-byte lines has then fetched only that one.
inline constexpr int kGatherLead = 17;

/// An inner level cuts blocks of an even power of four in four, and others in two.
constexpr int radix_of(int span) { return std::countr_zero(unsigned(span)) % 2 == 0 ? 4 : 2; }

/// One inner level, which cuts blocks of `span` lines, and its inverse.
template <class V, int span>
struct InnerLevel {
  static constexpr int radix = radix_of(span);
  static constexpr int distance = span / radix;
  using Forward = std::conditional_t<radix == 4, radix4_twiddle_forward, radix2_twiddle_forward>;
  using Inverse = std::conditional_t<radix == 4, radix4_twiddle_inverse_fourrow, radix2_twiddle_inverse>;

  /// On the lines [first, first + count), by the level's sweep; or on those of them that are `residue` modulo
  /// `interleave`, by a walk that its caller inlines.
  template <int interleave>
  static void forward(Line* row, std::size_t first, int count, int residue, const twiddle_entry* table) {
    const twiddle_entry* w = table + first / span * Forward::twiddles_per_block;
    if constexpr (interleave == 1) {
      sweep<V, Forward, distance>(row, Padded{}, first, count / span, w);
    } else {
      static_assert(distance % interleave == 0);
      sweep_sets<V, Forward, distance, interleave>(row, Padded{}, first, count / span, residue, w);
    }
  }

  template <int interleave>
  static void inverse(Line* row, std::size_t first, int count, int residue, const twiddle_entry* table) {
    const twiddle_entry* w = table + first / (span / 2) * Inverse::twiddles_per_block;
    if constexpr (interleave == 1) {
      sweep<V, Inverse, distance / 2>(row, Padded{}, first, count / (span / 2), w);
    } else {
      static_assert(distance / 2 % interleave == 0);
      sweep_sets<V, Inverse, distance / 2, interleave>(row, Padded{}, first, count / (span / 2), residue, w);
    }
  }
};

/// The inner levels from blocks of `span` lines down to four.
constexpr int inner_levels(int span) { return span <= 4 ? 0 : 1 + inner_levels(span / radix_of(span)); }

/// Inner levels that run together: `levels` of them from blocks of `coarsest` lines down. They take the lines
/// in sub-blocks: the segments of `segment` lines in turn, and in each its lines of each residue modulo
/// `interleave` in turn, each through all of the levels before the next. Where every distance of the levels
/// is a multiple of the interleave, a sub-block depends on nothing else, so that the order changes no result.
struct LevelGroup {
  int coarsest, levels;
  int segment, interleave;
};

/// The order of a row's inner levels. Each slice of the row goes through the forward groups, the product and
/// the inverse groups, in the order listed, before the next slice.
struct InnerOrder {
  int slice;
  std::array<LevelGroup, 2> forward, inverse;
  int groups;
};

constexpr int finer_span(int span, int levels) {
  return levels == 0 ? span : finer_span(span / radix_of(span), levels - 1);
}

/// Whether the groups of each direction take the levels from blocks of `span` lines down to four, each once.
constexpr bool takes_every_level(const InnerOrder& order, int span) {
  int forward = span, inverse = 4;
  for (int i = 0; i < order.groups; ++i) {
    const LevelGroup& coarse = order.forward[i];
    const LevelGroup& fine = order.inverse[i];
    if (coarse.coarsest != forward || finer_span(fine.coarsest, fine.levels) != inverse) return false;
    forward = finer_span(coarse.coarsest, coarse.levels);
    inverse = fine.coarsest;
  }
  return forward == 4 && inverse == span;
}

/// The merged 3DNow routine of 32768 doubles runs its inner levels in pairs, by segments.
template <class V>
concept PairsItsLevels = V::pairs_inner_levels;

template <class V, int span, int levels, int interleave>
void forward_levels(Line* row, std::size_t first, int count, int residue, const twiddle_entry* table) {
  using Level = InnerLevel<V, span>;
  Level::template forward<interleave>(row, first, count, residue, table);
  if constexpr (levels > 1)
    forward_levels<V, Level::distance, levels - 1, interleave>(row, first, count, residue, table);
}

template <class V, int span, int levels, int interleave>
void inverse_levels(Line* row, std::size_t first, int count, int residue, const twiddle_entry* table) {
  using Level = InnerLevel<V, span>;
  if constexpr (levels > 1)
    inverse_levels<V, Level::distance, levels - 1, interleave>(row, first, count, residue, table);
  Level::template inverse<interleave>(row, first, count, residue, table);
}

/// Calls `each` after each sub-block.
template <class V, LevelGroup group, bool forward, class Each>
void run_levels(Line* row, int first, int count, const twiddle_entry* table, Each each) {
  for (int segment = first; segment < first + count; segment += group.segment)
    for (int residue = 0; residue < group.interleave; ++residue, each())
      if constexpr (forward)
        forward_levels<V, group.coarsest, group.levels, group.interleave>(row, segment, group.segment,
                                                                          residue, table);
      else
        inverse_levels<V, group.coarsest, group.levels, group.interleave>(row, segment, group.segment,
                                                                          residue, table);
}

/// A group that takes the lines by sub-blocks, in one loop with the walks of its levels and the look-ahead
/// inlined: a sub-block is too small to pay for a call of each level's sweep.
template <class V, LevelGroup group, bool forward, class Ahead>
[[gnu::flatten, gnu::noinline]] void run_sub_blocks(Line* row, int first, int count,
                                                    const twiddle_entry* table, Ahead& ahead) {
  run_levels<V, group, forward>(row, first, count, table, [&ahead] { ahead.sub_block(); });
}

// What a loop over sets requests of the next row, given each set's number.

/// The whole next row, two line pairs for each set of four lines.
struct NextRowAhead {
  const Line* next;

  template <class Hints>
  void at_set(std::size_t set) {
    Hints::line_pair(address_of(next + padded(4 * set)));
    Hints::line_pair(address_of(next + padded(4 * set) + 2));
  }
};

/// The twiddles of this level repeat after `period` lines, a power of two. It is the slowest loop, and so the
/// one that requests the next row.
template <class V, fft_operation op, class Ahead>
[[gnu::flatten, gnu::noinline]] void sweep_pointwise_in_lanes(RowOperands row, int first, int count,
                                                              int period, const twiddle_entry* table,
                                                              Ahead ahead) {
  const auto set = [](Line* lines) { return line_set<Padded, 4, 1>(lines); };
  for (std::size_t line = first, end = line + count; line != end; line += 4) {
    const std::ptrdiff_t at = padded(line);
    V::Hints::visits(set(row.dest + at));
    if constexpr (op != FFT_OP_MULTIPLY_TRANSFORMED)
      request_next_lines<typename V::Hints, 0b1111>(set(row.dest + at), 4);
    ahead.template at_set<typename V::Hints>(line / 4);
    pointwise_in_lanes<typename V::Sums, op>(set(row.source + at), set(row.factor + at), set(row.dest + at),
                                             table + (line & (period - 1)) / 2 * kTriple);
  }
}

template <class V, int n>
class ComplexRow {
  using Sums = typename V::Sums;
  using Hints = typename V::Hints;

  /// This many consecutive lines share a coarse factor, and have a fine factor each.
  static constexpr std::size_t kRun = n <= 128 ? 4 : n <= 1024 ? 8 : 16;
  /// A quartet of a section has a twiddle for each input of a butterfly.
  static constexpr int kQuartet = 4;
  static constexpr int kCoarseQuartets = n / 2 / kRun;
  /// The inner levels finish this many lines before they go on, so that these stay in the first-level cache.
  static constexpr int kSlice = std::max(n / 8, std::min(n, 256));

  static constexpr InnerOrder order() {
    if constexpr (n == 2048) {
      // The three finest levels by a line in four of two chunks, and back by every other line of a chunk.
      return {n, {{{256, 3, 256, 4}}}, {{{256, 3, 128, 2}}}, 1};
    } else if constexpr (n == 4096 && PairsItsLevels<V>) {
      return {n, {{{512, 2, 512, 64}, {64, 2, 64, 4}}}, {{{64, 2, 32, 2}, {512, 2, 256, 32}}}, 2};
    } else {
      constexpr LevelGroup all = {n / 8, inner_levels(n / 8), kSlice, 1};
      return {kSlice, {all}, {all}, 1};
    }
  }
  static constexpr InnerOrder kOrder = order();
  static_assert(takes_every_level(kOrder, n / 8));

 public:
  static constexpr int kSectionTwiddles = (kCoarseQuartets + 4 * kRun) * kQuartet;

  /// Rows of 16384 doubles share out their look-ahead over the stages of their work.
  static constexpr bool kAheadByStages = ahead_by_stages(n);

  static void transform(fft_operation op, RowOperands row, const twiddle_entry* section) {
    const twiddle_entry* fine = section + kCoarseQuartets * kQuartet;
    const twiddle_entry* shared = twiddles_of(fft_table_ptrs.pass2_shared_table);
    const bool forward = op != FFT_OP_MULTIPLY_TRANSFORMED, inverse = op != FFT_OP_FFT_ONLY;
    StageAhead ahead{row, section};

    if (forward) {
      gather(row.source, row.dest, section);
      ahead.begin_section();
      fine_forward(row.dest, fine, ahead.sets());
    }
    for (int first = 0; first < n; first += kOrder.slice) {
      if (forward) {
        ahead.begin(kFinestLevelsAhead);
        run_groups<true>(row.dest, first, shared, ahead);
      }
      with_operation(op, [&](auto constant) {
        constexpr fft_operation operation = constant();
        ahead.begin(operation == FFT_OP_FFT_ONLY               ? kForwardOnlyAhead
                    : operation == FFT_OP_MULTIPLY_TRANSFORMED ? kTransformedProductAhead
                                                               : kProductAhead);
        if constexpr (kAheadByStages)
          sweep_pointwise_in_lanes<V, operation>(row, first, kOrder.slice, n / 4, shared, ahead.sets());
        else
          sweep_pointwise_in_lanes<V, operation>(row, first, kOrder.slice, n / 4, shared,
                                                 NextRowAhead{row.next});
      });
      if (inverse) {
        ahead.begin(forward ? kFinestInverseAhead : kTransformedFinestInverseAhead);
        run_groups<false>(row.dest, first, shared, ahead);
      }
    }
    if (inverse) {
      ahead.begin(forward ? kFineInverseAhead : kTransformedFineInverseAhead);
      fine_inverse(row.dest, fine, ahead.sets());
      ahead.begin_scatter();
      scatter(row.dest, section);
    }
  }

 private:
  static constexpr std::size_t kSectionBytes = kSectionTwiddles * sizeof(twiddle_entry);

  /// The look-ahead of the row's stages; nothing where the rows are of another length.
  class StageAhead {
   public:
    StageAhead(RowOperands row, const twiddle_entry* section)
        : next_(row.next), section_(section), last_(row.next == row.dest), stream_(section, 0) {}

    /// The touches of a stage, and its line pairs of the next row.
    void begin(const AheadShare& share) {
      if constexpr (kAheadByStages) {
        touch_words<Hints>(address_of(next_), share.pages, share.page_count);
        stream_ = AheadStream(next_, share);
        per_sub_block_ = share.requests() / kSubBlocks;
      }
    }
    /// The next section; the last row touches none, as its own section may end the rows' tables.
    void begin_section() {
      if constexpr (kAheadByStages) {
        if (!last_) touch_words<Hints>(address_of(section_ + kSectionTwiddles), kSectionPages, 4);
        stream_ = AheadStream(section_ + kSectionTwiddles, kSectionBytes);
      }
    }
    /// The scatter requests the next section itself.
    void begin_scatter() {
      if constexpr (kAheadByStages) {
        Hints::page_touch(reinterpret_cast<const char*>(section_) + kSectionBytes - kLineBytes * 2);
        if (!last_) touch_words<Hints>(address_of(section_ + kSectionTwiddles), kSectionPages, 4);
      }
    }

    /// For the one loop of the stage, which takes the stream with it.
    auto sets() {
      if constexpr (kAheadByStages)
        return OwnStreamAhead{stream_};
      else
        return NoAhead{};
    }
    void sub_block() {
      if constexpr (kAheadByStages) stream_.request<Hints>(per_sub_block_);
    }

   private:
    static constexpr int kSubBlocks = n / kOrder.forward[0].segment * kOrder.forward[0].interleave;
    static_assert(!kAheadByStages ||
                  (kOrder.groups == 1 &&
                   n / kOrder.inverse[0].segment * kOrder.inverse[0].interleave == kSubBlocks));

    const Line* next_;
    const twiddle_entry* section_;
    bool last_;
    AheadStream stream_;
    int per_sub_block_ = 0;
  };

  template <LevelGroup group, bool forward>
  static void run_group(Line* row, int first, const twiddle_entry* shared, StageAhead& ahead) {
    if constexpr (group.interleave == 1)
      run_levels<V, group, forward>(row, first, kOrder.slice, shared, [&ahead] { ahead.sub_block(); });
    else
      run_sub_blocks<V, group, forward>(row, first, kOrder.slice, shared, ahead);
  }

  template <bool forward>
  static void run_groups(Line* row, int first, const twiddle_entry* shared, StageAhead& ahead) {
    [&]<int... group>(std::integer_sequence<int, group...>) {
      (run_group<(forward ? kOrder.forward : kOrder.inverse)[group], forward>(row, first, shared, ahead),
       ...);
    }
    (std::make_integer_sequence<int, kOrder.groups>{});
  }

  [[gnu::flatten, gnu::noinline]] static void gather(Line* source, Line* dest, const twiddle_entry* w) {
    for (std::size_t run = 0; run < n / 2; run += kRun, w += kQuartet) {
      Hints::line_pair(address_of(w) + (kAheadByStages ? 6 : kGatherLead) * kLineBytes);
      const std::ptrdiff_t first = padded(run);
      for (std::size_t i = 0; i < kRun; ++i) {
        const auto x = line_set<Padded, 2, n / 2>(source + first + i);
        const auto y = line_set<Padded, 2, n / 2>(dest + first + i);
        Hints::visits(y);
        request_next_lines<Hints, 0b11>(y, 1);
        Hints::next_source_line(address_of(&x[0]) + kLineBytes);
        Hints::next_source_line(address_of(&x[1]) + kLineBytes);
        if constexpr (kAheadByStages) {
          Hints::line_pair(address_of(&y[0]) + 6 * kLineBytes);
          Hints::line_pair(address_of(&y[1]) + 6 * kLineBytes);
        } else {
          // The two halves of the row take turns.
          Hints::line_pair(address_of(i % 2 == 0 ? &y[0] : &y[1] - 1) + kGatherLead * kLineBytes);
        }
        store_adjacent(y[0], y[1],
                       rotated_fwd<Sums::gather>(load_adjacent(transposed(x[0]), transposed(x[1])), w));
      }
    }
  }

  template <class Ahead>
  [[gnu::flatten, gnu::noinline]] static void fine_forward(Line* row, const twiddle_entry* fine,
                                                           Ahead ahead) {
    for (std::size_t half = 0; half < 2; ++half) {
      for (std::size_t i = 0; i < n / 8; ++i) {
        const auto set = line_set<Padded, 4, n / 8>(row + padded(half * (n / 2)) + padded(i));
        const twiddle_entry* w = fine + (2 * half * kRun + i % kRun) * kQuartet;
        Hints::visits(set);
        request_next_lines<Hints, 0b1111>(set, 1);
        ahead.template at_set<Hints>(i);
        forward_pair(
            set, set, [w](const Quad& z) { return rotated_fwd<Sums::fine>(z, w); },
            [w](const Quad& z) { return rotated_fwd<Sums::fine>(z, w + kRun * kQuartet); });
      }
    }
  }

  template <class Ahead>
  [[gnu::flatten, gnu::noinline]] static void fine_inverse(Line* row, const twiddle_entry* fine,
                                                           Ahead ahead) {
    for (std::size_t quarter = 0; quarter < 4; ++quarter) {
      for (std::size_t i = 0; i < n / 16; ++i) {
        const auto set = line_set<Padded, 4, n / 16>(row + padded(quarter * (n / 4)) + padded(i));
        const twiddle_entry* w = fine + (quarter * kRun + i % kRun) * kQuartet;
        const auto inverse = [w](const Quad& z) { return rotated_inv<Sums::rotated_inverse>(z, w); };
        Hints::visits(set);
        request_next_lines<Hints, 0b1111>(set, 1);
        ahead.template at_set<Hints>(i);
        inverse_pair(set, set, inverse, inverse);
      }
    }
  }

  [[gnu::flatten, gnu::noinline]] static void scatter(Line* row, const twiddle_entry* coarse) {
    for (std::size_t i = 0; i < n / 4; ++i) {
      const auto set = line_set<Padded, 4, n / 4>(row + padded(i));
      const twiddle_entry* w = coarse + i / kRun * kQuartet;
      Hints::visits(set);
      request_next_lines<Hints, 0b1111>(set, 1);
      // A quartet is as long as a line pair, and a section has no more of them than this loop has turns.
      if (i < kSectionTwiddles / kQuartet)
        Hints::line_pair(address_of(coarse + kSectionTwiddles + i * kQuartet));
      inverse_pair(
          set, set, [w](const Quad& z) { return rotated_inv<Sums::rotated_inverse>(z, w); },
          [w](const Quad& z) {
            return rotated_inv<Sums::rotated_inverse>(z, w + kCoarseQuartets / 2 * kQuartet);
          },
          [](Line& even, Line& odd, const Quad& z) {
            store(even, transposed(z.z0, z.z2));
            store(odd, transposed(z.z1, z.z3));
          });
    }
  }
};

}  // namespace vok::sse2
