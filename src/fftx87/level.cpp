/*
 * Turns the kernel choices of a level, known only at run time, into loops compiled for one kernel
 * and one direction. The real kernel, if any, takes the block at element 0, and the number of
 * elements it covered tells the twiddled kernels where to start. Every loop ends in the same step,
 * which shows a set to the observer and then runs one butterfly for each pair of an element's
 * width.
 */
#include "fftx87/level.h"

#include "fftx87/complex_kernels.h"
#include "fftx87/odd_radix_kernel.h"
#include "fftx87/real_kernels.h"

namespace vok::x87 {
namespace {

template <Direction kDirection>
struct Sweep {
  Column from, to;
  int elements, stride;
  SetObserver* observer;

  /// Returns the number of elements that the real kernel took.
  int real_block(RealKernel kernel) const {
    switch (kernel) {
      case RealKernel::none:
        return 0;
      case RealKernel::halves:
        return first_block(LaneSplit{});
      case RealKernel::halves2:
        return first_block(RealRadix2<Halves>{});
      case RealKernel::halves3:
        return first_block(RealRadix3{});
      case RealKernel::halves4:
        return first_block(RealRadix4<Halves>{});
      case RealKernel::odd5:
        return first_block(RealOddRadix<5>{});
      case RealKernel::odd7:
        return first_block(RealOddRadix<7>{});
      case RealKernel::radix2:
        return first_block(RealRadix2<Remainders>{});
      case RealKernel::radix4:
        return first_block(RealRadix4<Remainders>{});
    }
    return 0;
  }

  // Only the twiddled kernels heed `first`. The premultiplied ones start at element 0, so after a
  // real kernel they would transform its outputs again.
  void complex_blocks(ComplexKernel kernel, int first, const double* table) const {
    switch (kernel) {
      case ComplexKernel::none:
        return;
      case ComplexKernel::radix2:
        return twiddled<TwiddledRadix2>(first, entries_of<Twiddles>(table));
      case ComplexKernel::radix4:
        return twiddled<TwiddledRadix4>(first, entries_of<Twiddles>(table));
      case ComplexKernel::premultiplied3:
        return premultiplied<PremultipliedRadix3>(entries_of<Factor>(table));
      case ComplexKernel::premultiplied4:
        return premultiplied<PremultipliedRadix4>(entries_of<Factor>(table));
    }
  }

  // Each sweep works on a copy of itself, which `forget_loads` cannot reach.

  template <class Kernel>
  [[gnu::noinline, gnu::flatten]] int first_block(const Kernel& kernel) const {
    const Sweep sweep = *this;
    for (int element = 0; element < sweep.stride; ++element) sweep.across_element(kernel, element);
    // The size of the block just done: radix 4 at stride 8 gives 32, the first element left for
    // the complex kernel.
    return Kernel::kRadix * stride;
  }

  template <class Kernel>
  [[gnu::noinline, gnu::flatten]] void twiddled(int first, const Twiddles* entry) const {
    const Sweep sweep = *this;
    // The table starts with the entry for block `first`, not for block 0. With radix 4, stride 4,
    // first = 16 and 64 elements, the blocks at 16, 32 and 48 use entries 0, 1 and 2.
    for (int block = first; block < sweep.elements; block += Kernel::kRadix * sweep.stride, ++entry)
      for (int j = 0; j < sweep.stride; ++j) sweep.across_element(Kernel{*entry}, block + j);
  }

  template <class Kernel>
  [[gnu::noinline, gnu::flatten]] void premultiplied(const Factor* factors) const {
    const Sweep sweep = *this;
    // One block only, with the factors of a butterfly side by side: for radix 3, element 2 reads
    // factors 6 to 8.
    for (int element = 0; element < sweep.stride; ++element, factors += Kernel::kRadix)
      sweep.across_element(Kernel{factors}, element);
  }

  template <class Kernel>
  void across_element(const Kernel& kernel, int element) const {
    // Must precede the butterflies: `from` and `to` may be the same column, whose inputs are then
    // overwritten.
    if (observer) observer->before({from, element, stride, Kernel::kRadix});
    // The width of `to` bounds the loop for both columns, so `from` must be at least as wide.
    for (Butterfly<Kernel::kRadix> z(from, to, element, stride); z.position() < to.width; z.next_position()) {
      if constexpr (kDirection == Direction::forward)
        kernel.forward(z);
      else
        kernel.inverse(z);
    }
  }
};

template <Direction kDirection>
void run(Level level, const double* table, const Sweep<kDirection>& sweep) {
  sweep.complex_blocks(level.complex, sweep.real_block(level.real), table);
}

}  // namespace

void run_level(Direction direction, Level level, int elements, const double* table, const Column& from,
               const Column& to, SetObserver* observer) {
  if (direction == Direction::forward)
    run<Direction::forward>(level, table, {from, to, elements, level.stride, observer});
  else
    run<Direction::inverse>(level, table, {from, to, elements, level.stride, observer});
}

}  // namespace vok::x87
