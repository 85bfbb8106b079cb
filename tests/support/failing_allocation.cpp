// Replaces operator new and delete by malloc and free, which AddressSanitizer still watches.
#include "support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace vok::test {
namespace {

// Shared by the whole process, as are the three below, because operator new has no object to
// consult.
std::atomic<int64_t> successes_left = -1;  // Negative when no failure is due.
std::atomic<size_t> smallest_counted = 0;
std::atomic<bool> has_failed = false;
std::atomic<int64_t> live_blocks = 0;

void* allocate(size_t bytes) noexcept {
  // The count drops only for requests that are large enough, as the decrement is tested last. With
  // n = 2, two such requests lower it to 1 and 0; the third finds 0, fails, and leaves -1, so
  // later ones succeed.
  if (successes_left >= 0 && bytes >= smallest_counted && successes_left-- == 0) {
    has_failed = true;
    return nullptr;
  }
  // malloc(0) may return null, which would pass for exhausted memory, while operator new owes a
  // distinct block even for 0 bytes.
  void* const block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block != nullptr) ++live_blocks;
  return block;
}

void* allocate_or_throw(size_t bytes) {
  void* const block = allocate(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void release(void* block) noexcept {
  // Deleting null is legal and was never counted by allocate.
  if (block != nullptr) --live_blocks;
  std::free(block);
}

}  // namespace

FailingAllocation::FailingAllocation(int64_t n, size_t min_bytes) {
  has_failed = false;
  smallest_counted = min_bytes;
  // Set last, since this starts the countdown; the threshold and the cleared flag must be in place
  // by then.
  successes_left = n;
}

bool FailingAllocation::stop() {
  // has_failed stays as it is, so a second call, as from the destructor, gives the same answer.
  successes_left = -1;
  return has_failed;
}

int64_t live_allocations() { return live_blocks; }

}  // namespace vok::test

// The sanitizer's runtime defines each form on its own, so each must be replaced.
void* operator new(size_t bytes) { return vok::test::allocate_or_throw(bytes); }
void* operator new[](size_t bytes) { return vok::test::allocate_or_throw(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return vok::test::allocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return vok::test::allocate(bytes); }
void operator delete(void* block) noexcept { vok::test::release(block); }
void operator delete[](void* block) noexcept { vok::test::release(block); }
void operator delete(void* block, size_t) noexcept { vok::test::release(block); }
void operator delete[](void* block, size_t) noexcept { vok::test::release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { vok::test::release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { vok::test::release(block); }
