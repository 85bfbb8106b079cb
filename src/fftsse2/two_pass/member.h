// A two-pass routine as one row of data, and how such a row becomes the four slots of a table entry.
//
// The number is a matrix. Pass 1 transforms its columns, a group of a few lines at a time, and pass 2 its
// rows:
//
//   row 0   | group | group | ... | pad | group | ... | pad | tail |      a chunk is 128 lines,
//   row 1   | group | group | ... | pad | group | ... | pad | tail |      a pad 2 lines
//   ...      \____ chunk ________/
//
// A few rows are transformed in place. Many would fight for the same cache sets and page translations, so the
// first inverse level gathers a group into the scratch buffer, and the last forward level scatters it again.
#pragma once

#include <typeinfo>

#include "fftsse2/pass2/pass2.h"
#include "fftsse2/sign.h"
#include "fftsse2/two_pass/group_visit.h"
#include "fftsse2/two_pass/look_ahead.h"
#include "fftsse2/two_pass/order.h"
#include "fftsse2/two_pass/placement.h"
#include "fftsse2/two_pass/visit_order.h"

namespace vok::sse2 {

enum class Storage { in_place, scratch };

struct Member {
  Sign sign;
  int rows;
  int chunks;  ///< in a row
  int lines;   ///< of each row in a column group: 2, 4 or 8
  int tail;    ///< bytes behind the last pad of a row; -128 takes that pad away
  Storage storage;
  InPlaceLookAhead in_place_ahead{};
  ScratchLookAhead scratch_ahead{};
  const PlacedAhead* placed_ahead = nullptr;  ///< of a scratch member that looks ahead
  PassOrder order{};                          ///< of the steps inside the scratch buffer
  const BothSlotSets* grouped = nullptr;      ///< the sets of its grouped sweeps, where its order has any

  constexpr int length() const { return rows * chunks * kChunkLines * kLineDoubles; }
  constexpr int groups() const { return chunks * kChunkLines / lines; }
  /// In lines.
  constexpr std::ptrdiff_t row_stride() const { return padded(chunks * kChunkLines) + tail / kLineBytes; }
};

/// Defined in frame.h, and compiled once for each variant of pass 1.
template <class V>
void run_two_pass(const Member& member, Pass2Routine pass2, fft_operation op);

/// What a variant is made of. A routine names those of its two passes: a family given the wrong variant still
/// computes the right words, so the tests hold these against the family instead.
struct VariantParts {
  const std::type_info* sums;
  const std::type_info* hints;
};

template <class V>
inline constexpr VariantParts kPartsOf = {&typeid(typename V::Sums), &typeid(typename V::Hints)};

struct TwoPassRoutine : fft_routine {
  Member member;
  VariantParts pass1, pass2;
};

constexpr bool has_groups(const PassOrder& order) {
  return order.forward[0].count != 0 || order.inverse[0].count != 0;
}

/// A member as its routine runs it: with the sets of its grouped sweeps listed, and the entries of a scratch
/// member's runs placed, at compile time.
template <Member member>
consteval Member with_placed_ahead() {
  static_assert(listed_kernels(make_plan(member.sign, member.rows, Walk::scratch_columns), member.order),
                "the kernels of a group of this member have no loop: list them in GroupKernels");
  Member placed = member;
  if constexpr (has_groups(member.order))
    placed.grouped = &kBothSlotSets<member.sign, member.rows, member.lines, member.order>;
  if constexpr (member.storage == Storage::scratch && member.scratch_ahead.any())
    placed.placed_ahead =
        &kPlacedAhead<member.sign, member.rows, member.lines, member.scratch_ahead, member.order>;
  return placed;
}

template <Member member>
inline constexpr Member kPlacedMember = with_placed_ahead<member>();

template <class V, class Pass2Variant, Member member, fft_operation op>
void two_pass_slot() {
  using Rows = Pass2<Pass2Variant, member.length() / member.rows>;
  run_two_pass<V>(member, member.sign == Sign::minus ? Rows::first : Rows::blocks, op);
}

/// A family whose pass 1 has sums or hints of its own names the variant of its pass 2 as well.
template <class V, Member member, class Pass2Variant = V>
inline constexpr TwoPassRoutine kTwoPass = {
    {two_pass_slot<V, Pass2Variant, kPlacedMember<member>, FFT_OP_FFT_ONLY>,
     two_pass_slot<V, Pass2Variant, kPlacedMember<member>, FFT_OP_SQUARE>,
     two_pass_slot<V, Pass2Variant, kPlacedMember<member>, FFT_OP_MULTIPLY>,
     two_pass_slot<V, Pass2Variant, kPlacedMember<member>, FFT_OP_MULTIPLY_TRANSFORMED>},
    kPlacedMember<member>,
    kPartsOf<V>,
    kPartsOf<Pass2Variant>};

}  // namespace vok::sse2

// A family lists its routines once, as `routine(name, value)` each. Its header declares them and its own file
// defines them, so that the look-ahead of each member is placed in one file, and a table that names a routine
// needs no more than its address.
#define VOK_DECLARE_TWO_PASS(name, ...) extern const TwoPassRoutine name;
#define VOK_DEFINE_TWO_PASS(name, ...) constinit const TwoPassRoutine name = __VA_ARGS__;
