// Runs one level of a plan down a column.
//
// The unit finishes one operation a cycle, and a butterfly has 34, which hides all address arithmetic. So the
// plans and the views are read at run time, and each kernel exists once for all lengths.
#pragma once

#include "fftcore/routine_interface.h"
#include "fftx87/column.h"
#include "fftx87/plan.h"

namespace vok::x87 {

/// The elements that `column.width` neighbouring butterflies combine.
struct ElementSet {
  Column column;
  int first, stride, radix;

  const Pair* operator[](int j) const { return column[first + j * stride]; }
  /// The stride is a power of two, and the sets of a block fill the gaps between each other's elements.
  int next_first() const { return first + 1 + ((first + 1) & (stride - 1) ? 0 : (radix - 1) * stride); }
};

/// Is shown each set of a level before it is read.
class SetObserver {
 public:
  virtual void before(const ElementSet& set) = 0;

 protected:
  ~SetObserver() = default;
};

/// `from` and `to` are the same column, or do not overlap. `table` holds the factors of the complex kernel.
void run_level(Direction direction, Level level, int elements, const double* table, const Column& from,
               const Column& to, SetObserver* observer = nullptr);

/// The table of a level of `plan()`.
inline const double* plan_table(Level level) {
  const bool twiddled = level.complex == ComplexKernel::radix2 || level.complex == ComplexKernel::radix4;
  return twiddled ? fft_table_ptrs.pass1_level_tables[level.table()]
                  : fft_table_ptrs.plus_premultiplier_table;
}

}  // namespace vok::x87
