// Aligned blocks cut from ordinary heap blocks; aligned_memory.h has the layout.
#include "bigint/aligned_memory.h"

#include <cstdint>
#include <cstring>
#include <new>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

namespace vok {

void* aligned_malloc(size_t size, size_t alignment) { return aligned_malloc_offset(size, alignment, 0); }

void* aligned_malloc_offset(size_t size, size_t alignment, size_t offset) {
  // Room for the stored heap pointer and for the bytes that the alignment may skip.
  const size_t overhead = alignment + sizeof(void*);
  // Keeps the sum below from wrapping round to a small block.
  if (size > PTRDIFF_MAX - overhead) return nullptr;
  void* const raw = ::operator new(size + overhead, std::nothrow);
  if (raw == nullptr) return nullptr;

  std::byte* block = static_cast<std::byte*>(raw) + overhead;
  // With alignment 64, offset 0, 8-byte pointers and raw at 1008, block starts at 1080 and drops
  // by 56 to 1024; the pointer then fits at 1016.
  block -= (reinterpret_cast<uintptr_t>(block) + offset) % alignment;
  // Copied bytewise, as an arbitrary offset may leave this place unaligned for a pointer.
  std::memcpy(block - sizeof raw, &raw, sizeof raw);
#ifdef __SANITIZE_ADDRESS__
  // What the alignment leaves over would hide an overrun.
  __asan_poison_memory_region(block + size, static_cast<std::byte*>(raw) + overhead - block);
#endif
  return block;
}

void aligned_free(void* block) {
  if (block == nullptr) return;
  void* raw = nullptr;
  std::memcpy(&raw, static_cast<std::byte*>(block) - sizeof raw, sizeof raw);
  ::operator delete(raw);
}

}  // namespace vok
