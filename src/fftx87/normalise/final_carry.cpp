// After the last column group, the carry out of each row enters the first words of the next.
#include <utility>

#include "fftx87/geometry.h"
#include "fftx87/normalise/row_carries.h"
#include "fftx87/normalise/two_pass.h"
#include "fftx87/normalise/zero_padded_top.h"

namespace vok::x87 {
namespace {

/// The first pairs of a row.
struct RowStart {
  const Geometry& geometry;
  int row;
  Pair* pairs = geometry.row(fft_dest, row);

  TwoPassScales operator()(int column) const { return two_pass_scales(geometry, row, column); }
};

/// Adds a carry digit by digit, without normalising the words again. Times k or c it needs four words.
void spread(const RowStart& start, int lane, Real carry) {
  const int last = fft_wrap_constants.fft_wrap_active ? 3 : 1;
  carry = biased(carry);
  for (int j = 0; j < last; ++j) add_digit(start.pairs[j], lane, start(j), take_digit(carry, start(j), lane));
  add_digit(start.pairs[last], lane, start(last), unbiased(carry));
}

void plain_final_carry(const Geometry& geometry, bool generic) {
  RowCarries* carries = row_carries<RowCarries>();
  for (int row = 0; row < geometry.rows; ++row) {
    const RowStart start{geometry, row};
    const RowCarries entering = std::exchange(carries[(row == 0 ? geometry.rows : row) - 1], {});
    spread(start, 0, row == 0 ? Real{entering.high} * x87_constants.minus_c : entering.low);
    if (!generic) spread(start, 1, row == 0 ? entering.low : entering.high);
  }
}

/// The carry of L is multiplied by k in three pieces, each of which joins as a multiple of a word's base.
void carry_into_zero_padded_row(const RowStart& start, ZeroPaddedRowCarries entering,
                                const fft_split_multiplier<fft_pair>& k) {
  const Real l = entering.l;
  Real carry = biased(entering.result) + l * k.low[0];
  carry_through(start.pairs[0], 0, start(0), carry, l * k.middle[0]);
  carry_through(start.pairs[1], 0, start(1), carry, l * k.top[0] * inverse_base(start(0), 0));
  carry_through(start.pairs[2], 0, start(2), carry);
  carry_through(start.pairs[3], 0, start(3), carry);
  add_digit(start.pairs[4], 0, start(4), unbiased(carry));
}

void zero_padded_final_carry(const Geometry& geometry, bool mulconst) {
  ZeroPaddedRowCarries* carries = row_carries<ZeroPaddedRowCarries>();
  const ZeroPaddedRowCarries top = std::exchange(carries[geometry.rows - 1], {});
  const RowStart first{geometry, 0};
  finish_zero_padded_top(first.pairs, first, top.result, top.l, mulconst);
  for (int row = 1; row < geometry.rows; ++row)
    carry_into_zero_padded_row({geometry, row}, std::exchange(carries[row - 1], {}),
                               fold_factors(mulconst).k);
}

}  // namespace

void x87_twopass_final_carry() {
  const auto work = std::exchange(twopass_carry_work, {});
  if (fft_zero_padded)
    zero_padded_final_carry(Geometry{}, work.mulconst);
  else
    plain_final_carry(Geometry{}, work.generic);
}

}  // namespace vok::x87
