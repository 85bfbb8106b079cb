// Normalises one column group of a two-pass number. Each row has its own two carry chains, which run from
// group to group by way of `carry_array`; the final carry then joins the rows.
#include "fftx87/normalise/two_pass.h"

#include <type_traits>

#include "fftx87/geometry.h"
#include "fftx87/normalise/arithmetic.h"
#include "fftx87/normalise/norm_tables.h"
#include "fftx87/normalise/row_carries.h"
#include "fftx87/normalise/zero_padded_top.h"

namespace vok::x87 {
namespace {

struct TwoPassLayout {
  static void for_each_pair(auto visit) {
    const Geometry geometry;
    const Weight* columns = entries_of<Weight>(fft_table_ptrs.weight_table);
    const std::uint8_t* classes = fft_table_ptrs.word_class_bytes;
    std::ptrdiff_t byte = 0;
    // A whole row is visited before the next, because the carries of `NormalisedResult` must meet
    // the words in ascending order. The class bytes lie group by group, so `byte` has to jump:
    // with 4 rows and 3 groups of 2 pairs, row 0 reads bytes 0, 1, 8, 9, 16 and 17, and row 1
    // starts at byte 2.
    for (int row = 0; row < geometry.rows; ++row, byte += twopass_add_wrap_step) {
      const Weight* row_lanes = row_weights(row);
      for (int group = 0; group < geometry.groups(); ++group, byte += twopass_add_row_step) {
        const int column = group * geometry.group_width;
        const std::ptrdiff_t at = row * geometry.row_pitch + column_offset(column);
        for (int j = 0; j < geometry.group_width; ++j)
          visit(at + j, TwoPassScales{classes[byte++], columns + column + j, row_lanes});
      }
    }
  }

  static TwoPassScales first_scales() { return two_pass_scales(Geometry{}, 0, 0); }

  /// k spans at most two words.
  static void keep_top_remainder(double* base, const std::int32_t* offsets, Real& carry) {
    if (!fft_wrap_constants.fft_k_split_active) return;
    const double* top = fft_wrap_constants.fft_wrap_top;
    // The integer part of the remainder goes into the top word, and the fraction, scaled by
    // `top[1]`, into the other without further rounding.
    const Real remainder = split_top_carry(carry), first = rounded(remainder);
    add_to_word(fft_word_at(base, offsets[0]), first * top[0]);
    add_to_word(fft_word_at(base, offsets[1]), (remainder - first) * top[1]);
  }
};

template <Variant kVariant>
[[gnu::noinline, gnu::flatten]] void sweep(const Column group, Real sum) {
  using Carries = std::conditional_t<has(kVariant, kZpad), ZeroPaddedRowCarries, RowCarries>;
  // Both kinds of entry use the same storage, so all groups of one operation need variants that
  // agree on the kind.
  Carries* carries = row_carries<Carries>();
  const Weight* columns = entries_of<Weight>(fft_norm_weight_ptr);
  const Weight* row_lanes = row_weights(0);
  const std::uint8_t* classes = fft_norm_class_ptr;
  // The sum and the error go on from the earlier groups. The two carries are placeholders, which
  // `resume` overwrites at the start of each row.
  Running running{.low = 0, .high = 0, .sum = sum + sum_out_lanes[0], .error = fft_max_roundoff};

  for (int row = 0, rows = loop_count_r12; row < rows; ++row, row_lanes += 2, classes += group.width) {
    Pair* pairs = group[row];
    carries[row].resume(running);
    for (std::ptrdiff_t j = 0; j < group.width; ++j) {
      if constexpr (has(kVariant, kRational))
        normalise_pair<kVariant>(pairs[j], RationalScales{columns}, running);
      else
        normalise_pair<kVariant>(pairs[j], TwoPassScales{classes[j], columns + j, row_lanes}, running);
    }
    carries[row].suspend(running);
  }

  sum_out_lanes[0] = static_cast<double>(running.sum);
  if constexpr (has(kVariant, kErrchk)) fft_max_roundoff = static_cast<double>(running.error);
  // Rational numbers use one weight and no class bytes, so their pointers stay put. Otherwise the
  // class pointer has passed rows * width bytes, but the weight pointer moves on by one width, as
  // all rows share the column weights.
  if constexpr (!has(kVariant, kRational)) {
    fft_norm_class_ptr = classes;
    fft_norm_weight_ptr = &columns[group.width].inverse;
  }
}

/// The top words lie in the last group, and may be transformed before the final carry comes.
void split_last_carry(Pair* first) {
  // The carry out of the top word is that of lane 1 in the last row. Only its quotient is put
  // back, for the final carry to multiply by -c; without a split the same value returns.
  double& waiting = row_carries<RowCarries>()[loop_count_r12 - 1].high;
  Real carry = waiting;
  TwoPassLayout::keep_top_remainder(&first->re, fft_wrap_constants.fft_high_word_scratch_offsets, carry);
  waiting = static_cast<double>(carry);
}

template <Variant kVariant>
void normalise() {
  const auto [group, pass1_group_counter] = group_in_hand;
  // The final carry is not a template, so it learns the variant from here, and resets the record
  // when it takes it.
  twopass_carry_work = {.generic = has(kVariant, kGeneric), .mulconst = has(kVariant, kMulconst)};
  if constexpr (!has(kVariant, kGeneric | kZpad)) {
    // The add-in offset counts from the start of a group, so the add-in is applied just where the
    // counter matches its block.
    sweep<kVariant>(group, pass1_group_counter == fft_addin_block ? -add_addin(group.first) : 0);
    // The sweep has to come first, since it stores the carry that is split here.
    if (pass1_group_counter == FFT_LAST_GROUP) split_last_carry(group.first);
  } else if constexpr (has(kVariant, kGeneric)) {
    sweep<kVariant>(group, 0);
  } else {
    // The top of a zero-padded number is left to the final carry, which calls
    // `finish_zero_padded_top` with the carries of the last row.
    sweep<kVariant>(group, unwrap_products(group.first, group.width));
  }
}

constexpr fft_norm_table kTable = norm_table_of(
    arithmetic_of<TwoPassLayout>(), []<Variant kVariant>() -> fft_procedure { return normalise<kVariant>; });

}  // namespace
}  // namespace vok::x87

constinit const vok::fft_norm_table vok::norm_table_x87_twopass = x87::kTable;
