// Heap blocks at a chosen alignment, for FFT numbers and tables.
//
//   | slack | heap pointer | size bytes ... |
//                          ^ p, with p + offset a multiple of the alignment
#pragma once

#include <cstddef>
#include <memory>

namespace vok {

/// An uninitialised block whose address is a multiple of `alignment`; null without memory.
void* aligned_malloc(size_t size, size_t alignment);
/// As aligned_malloc, but it is the address plus `offset` that is a multiple of `alignment`.
void* aligned_malloc_offset(size_t size, size_t alignment, size_t offset);
/// Releases a block of either function. Null is allowed.
void aligned_free(void* block);

struct aligned_deleter {
  void operator()(void* block) const { aligned_free(block); }
};
/// Owns an aligned block, as in aligned_ptr<double[]>.
template <class T>
using aligned_ptr = std::unique_ptr<T, aligned_deleter>;

}  // namespace vok
