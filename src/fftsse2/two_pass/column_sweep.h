// The loop that runs one step of a plan over all its sets on every line of a column group, and the work on
// one set of a step that goes with others, which the loop of its group (`group_visit.h`) runs.
//
// Everything but the kernel is a run-time value, so that all members of a variant share one loop a kernel.
#pragma once

#include <algorithm>
#include <array>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/ahead_cursor.h"
#include "fftsse2/two_pass/visit_order.h"

namespace vok::sse2 {

/// The rows of a column group: in a number, or in the scratch buffer, which has a pad after every eight.
struct GroupRows {
  Line* first;
  std::ptrdiff_t stride, pad;

  /// Also right between the rows of a set, whose distance is a power of two or a multiple of eight.
  std::ptrdiff_t offset(std::size_t rows) const { return row_offset(std::ptrdiff_t(rows), stride, pad); }
  Line* row(std::size_t number) const { return first + offset(number); }
};

inline GroupRows scratch_rows(int lines) {
  return {lines_of(fft_table_ptrs.pass1_scratch), lines, kPadLines};
}

/// What a step requests beside each set that it writes.
struct SetAhead {
  static constexpr unsigned kAllRows = ~0u;

  std::ptrdiff_t offset = 0;  ///< in lines
  unsigned rows = 0;          ///< a bit for each row of the set
  /// The radix-8 inverse, which has no requests of its own, asks line by line for the next line of each row
  /// that it writes.
  bool next_lines = false;
};

template <class Hints, int rows>
void request_ahead(const LineSet<rows>& set, int lines, SetAhead ahead) {
  // One address walks the line pairs of the set's first row; the other rows lie at fixed distances from it.
  const auto request = [&](unsigned mask) {
    const Address first = address_of(set.line[0]) + ahead.offset * kLineBytes,
                  end = first + lines * kLineBytes;
    for (Address pair = first; pair < end; pair += 2 * kLineBytes) {
#pragma GCC unroll 8
      for (int row = 0; row < rows; ++row)
        if (mask >> row & 1) Hints::line_pair(pair + (set.line[row] - set.line[0]) * kLineBytes);
    }
  };
  // The usual case is worth a loop without tests.
  if (ahead.rows == SetAhead::kAllRows) {
    request(SetAhead::kAllRows);
  } else if (ahead.rows != 0) {
    request(ahead.rows);
  }
}

/// The scatter writes four rows. With the first line of a pair it requests that pair of the next group in its
/// first two rows, and with the second line in the other two.
template <class Hints, class Set>
void request_scattered(const Set& set, std::ptrdiff_t line, std::ptrdiff_t ahead) {
  const auto request = [&](int row, std::ptrdiff_t pair) {
    Hints::line_pair(address_of(set.line[row]) + pair * kLineBytes);
  };
  // The rows are constants, which keeps the set's lines in registers.
  if (line % 2 == 0) {
    request(0, ahead), request(1, ahead);
  } else {
    request(2, ahead - 1), request(3, ahead - 1);
  }
}

/// Finds the sets of a step.
template <int rows>
class SetFinder {
 public:
  SetFinder(const GroupRows& group, int distance) : distance_(distance) {
#pragma GCC unroll 8
    for (int row = 0; row < rows; ++row) offsets_[row] = group.offset(row * distance);
  }

  LineSet<rows> at(Line* first) const {
    return make_set<rows>(distance_, [&](int row) { return first + offsets_[row]; });
  }

 private:
  std::ptrdiff_t offsets_[rows];
  int distance_;
};

inline const twiddle_entry* first_twiddle(const Step& step) {
  if (step.level == kOuterLevel) return twiddles_of(fft_table_ptrs.plus_premultiplier_table);
  return twiddles_of(fft_table_ptrs.pass1_level_tables[step.level]) + kTriple * step.first_triple;
}

/// The kernel's work on one line of a set, and the next lines that it requests.
template <class V, class K, unsigned next_rows>
inline void run_line(const LineSet<K::rows>& x, const LineSet<K::rows>& y, const twiddle_entry* w) {
  if constexpr (K::scatters) request_next_lines<typename V::Hints, K::next_line_rows>(x, 1);
  request_next_lines<typename V::Hints, next_rows>(y, 1);
  K::template run<typename V::Sums>(x, y, w);
  V::Hints::line_ends();
}

/// The rows whose next lines the kernel requests, where the member asks for them or not. Only a kernel that
/// may be asked ever requests them, whichever kernels share its group or its step's flag.
template <class K>
constexpr unsigned next_rows(bool next_lines) {
  return next_lines && K::may_request_next_lines ? (1u << K::rows) - 1 : K::next_line_rows;
}

/// Every set of a step, on every line.
template <class V, class K>
[[gnu::flatten, gnu::noinline]] void sweep_columns(const Step& step, GroupRows from, GroupRows to, int lines,
                                                   SetAhead ahead, AheadCursor<typename V::Hints>& cursor) {
  using Hints = typename V::Hints;
  const int distance = step.distance;
  const SetFinder<K::rows> inputs(from, distance), outputs(to, distance);
  // A copy of the cursor, which lives in registers through the sweep.
  AheadCursor<Hints> ahead_hints = cursor;
  const twiddle_entry* const first_w = first_twiddle(step);
  for_each_set(step, K::rows, 0, 1, [&](int set, int block, int row) {
    // A block's twiddles, then those of each of its sets.
    const twiddle_entry* const w = first_w + block * K::twiddles_per_block + set * K::twiddles_per_set;
    Line *in = from.row(row), *out = to.row(row);
    Hints::set_begins(block, row);
    Hints::visit_lines(0, lines);
    ahead_hints.set_begins();
    if constexpr (!K::scatters) request_ahead<Hints>(outputs.at(out), lines, ahead);
    const auto line_loop = [&]<bool next_lines>() {
      // The lines run in stretches up to the next line at which hints fall, so that a line pays no test of
      // its own. What comes at the end of a line waits for the start of the next, where nothing else comes
      // between. The scatter, whose requests do come between, carries no entries.
      for (std::ptrdiff_t line = 0;; ahead_hints.reach_line(line)) {
        for (const std::ptrdiff_t stop = std::min<std::ptrdiff_t>(ahead_hints.first_line_due(), lines);
             line < stop; ++line) {
          const auto y = outputs.at(out + line);
          run_line<V, K, next_rows<K>(next_lines)>(inputs.at(in + line), y, w);
          // The scatter requests the next group in the rows of a line once it has written it.
          if constexpr (K::scatters)
            if (ahead.rows != 0) request_scattered<Hints>(y, line, ahead.offset);
        }
        if (line == lines) break;
      }
      if (ahead_hints.due_before(lines)) [[unlikely]]
        ahead_hints.reach_line(lines);
    };
    if constexpr (std::is_same_v<K, radix8_real_inverse>) {
      ahead.next_lines ? line_loop.template operator()<true>() : line_loop.template operator()<false>();
    } else {
      line_loop.template operator()<false>();
    }
    Hints::set_ends();
    ahead_hints.set_ends();
  });
  cursor = ahead_hints;
}

/// The most rows of a set of any kernel.
inline constexpr int kMostSetRows = [] {
  int most = 0;
  [&]<std::size_t... k>(std::index_sequence<k...>) {
    ((most = std::max(most, std::variant_alternative_t<k, Kernel>::rows)), ...);
  }
  (std::make_index_sequence<std::variant_size_v<Kernel>>{});
  return most;
}();

/// A step that goes with others, as its sweeps find it in the scratch buffer: worked out once for each
/// pass, so that a sweep has nothing to work out.
struct GroupedStep {
  Line* rows = nullptr;  ///< row 0 of the scratch buffer
  const twiddle_entry* twiddles = nullptr;
  /// From the first row of a set to each of its rows. Small, as the steps of a group are read at every sweep.
  std::int32_t set_bytes[kMostSetRows]{};
  std::int16_t first_row = 0, distance = 0;
  std::int16_t lines = 0;  ///< of a row of the scratch buffer
};

/// Where a set of a grouped step begins its lines: `first_line` of its first row.
template <class K>
inline LineSet<K::rows> grouped_set(const GroupedStep& step, const SetAt& at, int first_line) {
  const Address first = address_of(step.rows + at.line + first_line);
  return make_set<K::rows>(step.distance,
                           [&](int row) { return reinterpret_cast<Line*>(first + step.set_bytes[row]); });
}

/// The same rows of a set one line further on: the second line of a visit's pair, found without asking its
/// step again.
template <int rows>
inline LineSet<rows> next_line(const LineSet<rows>& set) {
  return make_set<rows>(set.distance, [&](int row) { return set.line[row] + 1; });
}

/// For the recorder of the tests: the block of a set, and its lines.
template <class V, class K>
inline void grouped_set_begins(const GroupedStep& step, const SetAt& at, int first_line) {
  const int row = scratch_row(at.line, step.lines);
  V::Hints::set_begins((row - step.first_row) / (K::rows * step.distance), row);
  V::Hints::visit_lines(first_line, 2);
}

/// The two lines of a set share its twiddles. The compiler would keep them through both, which spills them
/// to the stack; each line reads them from the table instead.
inline const twiddle_entry* read_again(const twiddle_entry* w) {
  asm("" : "+r"(w));
  return w;
}

/// One set on two lines, with no hint of the cursor.
template <class V, class K, unsigned next_rows>
inline void quiet_set(const GroupedStep& step, const SetAt& at, int first_line) {
  grouped_set_begins<V, K>(step, at, first_line);
  const twiddle_entry* const w = step.twiddles + at.twiddle;
  const LineSet<K::rows> x = grouped_set<K>(step, at, first_line);
  run_line<V, K, next_rows>(x, x, w);
  const LineSet<K::rows> y = next_line(x);
  run_line<V, K, next_rows>(y, y, read_again(w));
  V::Hints::set_ends();
}

template <class V>
using StepSweep = void (*)(const Step&, GroupRows, GroupRows, int, SetAhead, AheadCursor<typename V::Hints>&);

/// The sweep of each step of a direction, its kernel chosen once.
template <class V>
std::array<StepSweep<V>, Steps::kMaxSteps> sweeps_of(const Steps& steps) {
  std::array<StepSweep<V>, Steps::kMaxSteps> sweeps{};
  for (int i = 0; i < steps.size(); ++i)
    sweeps[i] = std::visit([]<class K>(K) -> StepSweep<V> { return &sweep_columns<V, K>; }, steps[i].kernel);
  return sweeps;
}

}  // namespace vok::sse2
