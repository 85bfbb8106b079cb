// The loop that runs one step of a plan over a column group: over all its sets on every line, or over the
// sets of one residue on one line pair, where steps go together.
//
// Everything but the kernel is a run-time value, so that all members of a variant share one loop a kernel.
#pragma once

#include <algorithm>
#include <array>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/ahead_cursor.h"

namespace vok::sse2 {

/// The rows of a column group: in a number, or in the scratch buffer, which has a pad after every eight.
struct GroupRows {
  Line* first;
  std::ptrdiff_t stride, pad;

  /// Also right between the rows of a set, whose distance is a power of two or a multiple of eight.
  std::ptrdiff_t offset(std::size_t rows) const { return rows * stride + rows / kRowsBetweenPads * pad; }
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

/// The sets of a step that one sweep visits, and the lines of each: those whose first rows have one residue,
/// on a run of the group's lines.
struct Visits {
  int residue = 0, modulus = 1;
  int first_line = 0, lines = 0;
};

template <class V, class K>
[[gnu::flatten, gnu::noinline]] void sweep_columns(const Step& step, GroupRows from, GroupRows to,
                                                   Visits visits, SetAhead ahead,
                                                   AheadCursor<typename V::Hints>& cursor) {
  using Hints = typename V::Hints;
  const int distance = step.distance, lines = visits.lines;
  const SetFinder<K::rows> inputs(from, distance), outputs(to, distance);
  // A copy of the cursor, which lives in registers through the sweep.
  AheadCursor<Hints> ahead_hints = cursor;
  // The first set of each block with the residue; the others follow `modulus` rows apart.
  const int skip = ((visits.residue - step.first_row) % visits.modulus + visits.modulus) % visits.modulus;
  const twiddle_entry* block_w = first_twiddle(step);
  for (int block = 0; block < step.blocks;
       ++block, block_w += K::twiddles_per_block + distance * K::twiddles_per_set) {
    const int first = step.first_row + block * K::rows * distance;
    const twiddle_entry* w = block_w + skip * K::twiddles_per_set;
    for (int row = first + skip; row < first + distance;
         row += visits.modulus, w += visits.modulus * K::twiddles_per_set) {
      Line *in = from.row(row) + visits.first_line, *out = to.row(row) + visits.first_line;
      Hints::set_begins(block, row);
      Hints::visit_lines(visits.first_line, lines);
      ahead_hints.set_begins();
      if constexpr (!K::scatters) request_ahead<Hints>(outputs.at(out), lines, ahead);
      const auto line_loop = [&]<bool next_lines>() {
        // The lines run in stretches up to the next line at which hints fall, so that a line pays no test of
        // its own. What comes at the end of a line waits for the start of the next, where nothing else comes
        // between. The scatter, whose requests do come between, carries no entries.
        for (std::ptrdiff_t line = 0;; ahead_hints.reach_line(line)) {
          for (const std::ptrdiff_t stop = std::min<std::ptrdiff_t>(ahead_hints.first_line_due(), lines);
               line < stop; ++line) {
            const auto x = inputs.at(in + line), y = outputs.at(out + line);
            if constexpr (K::scatters) request_next_lines<Hints, K::next_line_rows>(x, 1);
            request_next_lines<Hints, next_lines ? (1u << K::rows) - 1 : K::next_line_rows>(y, 1);
            K::template run<typename V::Sums>(x, y, w);
            Hints::line_ends();
            // The scatter requests the next group in the rows of a line once it has written it.
            if constexpr (K::scatters)
              if (ahead.rows != 0) request_scattered<Hints>(y, visits.first_line + line, ahead.offset);
          }
          if (line == lines) break;
        }
        if (ahead_hints.due_before(lines)) [[unlikely]]
          ahead_hints.reach_line(lines);
      };
      // Only the radix-8 inverse is asked for next lines by some members, and not by others.
      if constexpr (std::is_same_v<K, radix8_real_inverse>) {
        ahead.next_lines ? line_loop.template operator()<true>() : line_loop.template operator()<false>();
      } else {
        line_loop.template operator()<false>();
      }
      Hints::set_ends();
      ahead_hints.set_ends();
    }
  }
  cursor = ahead_hints;
}

template <class V>
using StepSweep = void (*)(const Step&, GroupRows, GroupRows, Visits, SetAhead,
                           AheadCursor<typename V::Hints>&);

/// The sweep of each step of a direction, its kernel chosen once.
template <class V>
std::array<StepSweep<V>, Steps::kMaxSteps> sweeps_of(const Steps& steps) {
  std::array<StepSweep<V>, Steps::kMaxSteps> sweeps{};
  for (int i = 0; i < steps.size(); ++i)
    sweeps[i] = std::visit([]<class K>(K) -> StepSweep<V> { return &sweep_columns<V, K>; }, steps[i].kernel);
  return sweeps;
}

}  // namespace vok::sse2
