// The steps of Euclid's algorithm on a pair a >= b >= 0, and the matrix that records them:
//
//   | a |   | G0  G1 | | first a |
//   | b | = | G2  G3 | | first b |
//
// Pair and matrix hold pointers, so that exchanging two numbers copies nothing. Every step takes
// the matrix as a pointer that is null when only the gcd is wanted.
#pragma once

#include <array>
#include <optional>

#include "bigint/bigint.h"

namespace vok {

struct bigint_pair {
  bigint* a;
  bigint* b;
};

using bigint_matrix = std::array<bigint*, 4>;

/// An identity matrix whose entries have room for `limbs` limbs each.
bigint_matrix bigint_push_identity(bigint_temp_scope& temps, int64_t limbs);
/// The column (x, y) = m (x, y). Each needs room only for its result.
void bigint_matrix_apply(const bigint_matrix& m, bigint& x, bigint& y);
/// g = m g.
void bigint_matrix_mul(const bigint_matrix& m, bigint_matrix& g);
/// g = [[0, 1], [1, -q]] g.
void bigint_matrix_quotient_step(const bigint& q, bigint_matrix& g);

/// A run of quotients as one matrix of single limbs. It is [[w0, -w1], [-w2, w3]], and the
/// negative of that when `swapped`, which is after an odd number of quotients.
struct bigint_lehmer_matrix {
  uint32_t w0 = 1, w1 = 0, w2 = 0, w3 = 1;
  bool swapped = false;
};

/// The quotients of u / v that their top 64 bits make certain, if there are any.
std::optional<bigint_lehmer_matrix> bigint_lehmer_digits(const bigint& u, const bigint& v);
/// Applies those quotients to the whole numbers in one pass; false if there were none.
bool bigint_lehmer_step(bigint& u, bigint& v, bigint_matrix* g);
/// (a, b) = (b, a mod b), for b > 0.
void bigint_division_step(bigint_pair& pair, bigint_matrix* g);

/// A bound on the limbs of a / b, for b > 0.
int32_t bigint_quotient_limbs(const bigint_pair& pair);
/// A Lehmer step where it can make progress, else a division step; b > 0.
void bigint_euclid_step(bigint_pair& pair, bigint_matrix* g);
/// Steps until b is 0, which leaves the gcd in a.
void bigint_gcd_lehmer_loop(bigint_pair& pair, bigint_matrix* g);

}  // namespace vok
