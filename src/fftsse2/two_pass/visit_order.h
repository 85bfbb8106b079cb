// The visits of a direction in the order of a member: the one account of it, from which the sweeps take
// their sets and the placement the moments of its hints.
//
// A sweep is one step over the sets whose first rows have one residue, on a run of lines. A step on its own
// is one sweep, residue 0 modulo 1 on every line; a group of steps is, for each residue and each line pair,
// one sweep of each step. With forward steps 0 to 4 by residues modulo 4, 8 lines:
//
//   sweep     step 0  1  2  3  4   0  1  2  3  4   ...   0  1  2  3  4   5     6
//   residue        0                0                     3              all   all
//   lines         0-1              2-3                   6-7            0-7   0-7
//   slot           0  1  2  3  4   0  1  2  3  4   ...  15 16 17 18 19   -     -
//
// A slot is a step with one residue, the same on every line pair. Its sets are listed once, as the member
// is compiled: each as where its first row begins in the scratch buffer, and where its twiddles begin. So a
// grouped sweep only walks a list.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/order.h"

namespace vok::sse2 {

struct Sweep {
  int step = 0;
  int residue = 0, modulus = 1;
  int first_line = 0, lines = 0;
  int slot = -1;   ///< of a step that goes with others; -1 for a step on its own
  int round = -1;  ///< the sweeps of a residue on a line pair, counted over the direction; -1 as for `slot`
};

/// The visits of a group: for each residue and each line pair, `each(residue, first_line)`.
template <class F>
constexpr void for_each_visit(const StepGroup& group, int lines, F&& each) {
  for (int residue = 0; residue < group.modulus; ++residue)
    for (int line = 0; line < lines; line += 2) each(residue, line);
}

/// The sweeps of a direction, in their order.
template <class F>
constexpr void for_each_sweep(const Steps& steps, const StepGroup (&groups)[PassOrder::kMaxGroups], int lines,
                              F&& each) {
  int slot = 0, round = 0;
  for (int i = 0; i < steps.size();) {
    const StepGroup together = group_at(groups, i);
    if (together.count == 0) {
      each(Sweep{.step = i, .lines = lines});
      ++i;
      continue;
    }
    for_each_visit(together, lines, [&](int residue, int line) {
      const int first_slot = slot + residue * together.count;
      for (int k = 0; k < together.count; ++k)
        each(Sweep{together.first + k, residue, together.modulus, line, 2, first_slot + k, round});
      ++round;
    });
    slot += together.modulus * together.count;
    i += together.count;
  }
}

constexpr int rows_in_set(const Step& step) {
  return std::visit([]<class K>(K) { return K::rows; }, step.kernel);
}

/// The sets of a step whose first rows have `residue` modulo `modulus`, in the order of the step: each as
/// its number among the step's sets, its block and its first row. Its sets have `set_rows` rows each.
template <class F>
constexpr void for_each_set(const Step& step, int set_rows, int residue, int modulus, F&& each) {
  const int span = set_rows * step.distance;
  const int skip = ((residue - step.first_row) % modulus + modulus) % modulus;
  for (int block = 0; block < step.blocks; ++block)
    for (int row = skip; row < step.distance; row += modulus)
      each(block * step.distance + row, block, step.first_row + block * span + row);
}

template <class F>
constexpr void for_each_set(const Step& step, int residue, int modulus, F&& each) {
  for_each_set(step, rows_in_set(step), residue, modulus, each);
}

/// The first rows of all the sets of a step, in its order.
template <class F>
constexpr void for_each_set(const Step& step, F&& each) {
  for_each_set(step, 0, 1, [&](int, int, int row) { each(row); });
}

/// From row 0 to row `row` of a column group, in lines: its rows are `stride` lines apart, with `pad` lines
/// after every eight (in a number none, in the scratch buffer `kPadLines`).
constexpr std::ptrdiff_t row_offset(std::ptrdiff_t row, std::ptrdiff_t stride, std::ptrdiff_t pad) {
  return row * stride + row / kRowsBetweenPads * pad;
}

/// The scratch buffer has `lines` lines a row.
constexpr int scratch_line(int row, int lines) { return int(row_offset(row, lines, kPadLines)); }

constexpr int scratch_row(int line, int lines) {
  const int eights = line / (kRowsBetweenPads * lines + kPadLines);
  return eights * kRowsBetweenPads + (line - eights * (kRowsBetweenPads * lines + kPadLines)) / lines;
}

/// Where a set of a grouped sweep lies: four bytes, as a sweep reads them on every line pair.
struct SetAt {
  std::uint16_t line;     ///< of its first row in the scratch buffer
  std::uint16_t twiddle;  ///< in twiddle entries, from the first of its step
};

/// The sets of every slot of a direction, slot after slot: those of slot s from `starts[s]` to before
/// `starts[s + 1]`.
struct SlotSets {
  const SetAt* sets = nullptr;
  const std::uint16_t* starts = nullptr;
};

struct BothSlotSets {
  SlotSets inverse, forward;
};

/// `value` as a field of the lists that a member's compilation makes (its sets, its look-ahead entries),
/// which must hold it.
template <class Field>
constexpr Field narrowed_to(int value) {
  if (value < 0 || value > int(std::numeric_limits<Field>::max()))
    throw std::out_of_range("a field of a member's lists has no room for the value");
  return Field(value);
}

constexpr int twiddles_per_block(const Step& step) {
  return std::visit([&]<class K>(K) { return K::twiddles_per_block + step.distance * K::twiddles_per_set; },
                    step.kernel);
}

constexpr int twiddles_per_set(const Step& step) {
  return std::visit([]<class K>(K) { return K::twiddles_per_set; }, step.kernel);
}

/// The sets of the grouped slots of a direction as they are listed, in room for the most that any member has.
struct SlotSetsInRoom {
  static constexpr int kRoom = 4096, kSlotRoom = 1024;
  std::array<SetAt, kRoom> sets{};
  std::array<std::uint16_t, kSlotRoom + 1> starts{};
  int size = 0, slots = 0;
};

consteval SlotSetsInRoom list_slot_sets(Sign sign, int rows, int lines, const PassOrder& order,
                                        bool forward) {
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  const Steps& steps = forward ? plan.forward : plan.inverse;
  SlotSetsInRoom list;
  for_each_sweep(steps, order.groups(forward), lines, [&](const Sweep& sweep) {
    if (sweep.slot < 0 || sweep.first_line != 0) return;
    const Step& step = steps[sweep.step];
    for_each_set(step, sweep.residue, sweep.modulus, [&](int, int block, int row) {
      if (list.size == SlotSetsInRoom::kRoom) throw std::length_error("too many sets for the room");
      const int twiddle =
          block * twiddles_per_block(step) +
          (row - step.first_row - block * rows_in_set(step) * step.distance) * twiddles_per_set(step);
      if (scratch_row(scratch_line(row, lines), lines) != row)
        throw std::logic_error("a set's row does not follow from its line");
      list.sets[list.size++] = {narrowed_to<std::uint16_t>(scratch_line(row, lines)),
                                narrowed_to<std::uint16_t>(twiddle)};
    });
    if (sweep.slot != list.slots || list.slots == SlotSetsInRoom::kSlotRoom)
      throw std::logic_error("the slots of a direction come in order, within their room");
    list.starts[++list.slots] = narrowed_to<std::uint16_t>(list.size);
  });
  return list;
}

template <Sign sign, int rows, int lines, PassOrder order, bool forward>
inline constexpr SlotSetsInRoom kSlotSetsInRoom = list_slot_sets(sign, rows, lines, order, forward);

/// The same sets in arrays of their own size, which the compiled member keeps.
template <const SlotSetsInRoom& list>
struct FittedSlotSets {
  static constexpr auto sets = [] {
    std::array<SetAt, std::max(list.size, 1)> fitted{};
    std::copy_n(list.sets.begin(), list.size, fitted.begin());
    return fitted;
  }();
  static constexpr auto starts = [] {
    std::array<std::uint16_t, list.slots + 1> fitted{};
    std::copy_n(list.starts.begin(), list.slots + 1, fitted.begin());
    return fitted;
  }();
};

template <Sign sign, int rows, int lines, PassOrder order, bool forward>
inline constexpr SlotSets kSlotSets = {
    FittedSlotSets<kSlotSetsInRoom<sign, rows, lines, order, forward>>::sets.data(),
    FittedSlotSets<kSlotSetsInRoom<sign, rows, lines, order, forward>>::starts.data()};

/// The slot sets of both directions of the members with these rows, lines and order, as data.
template <Sign sign, int rows, int lines, PassOrder order>
inline constexpr BothSlotSets kBothSlotSets = {kSlotSets<sign, rows, lines, order, false>,
                                               kSlotSets<sign, rows, lines, order, true>};

}  // namespace vok::sse2
