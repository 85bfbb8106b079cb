// Where numbers live. A number is one block, its record followed by its limbs. A temporary is a heap
// block too, unless it fits into a buffer of the lent pool; then the next ones share that buffer:
//
//   | record | limbs ... | record | limbs ... | bytes_left ...     |
//   ^ kPool              ^ kCarved            ^ next_free
#include <limits>
#include <new>
#include <vector>

#include "bigint/bigint.h"
#include "bigint/divide.h"
#include "bigint/real_fft.h"

namespace vok {
namespace {

struct bigint_temp {
  enum Kind { kHeap, kPool, kCarved };

  Kind kind;
  std::byte* start;
  std::byte* next_free = nullptr;
  size_t bytes_left = 0;
};

constexpr size_t kStackGrowth = 100;

std::vector<bigint_temp> bigint_temp_stack;
bigint_buffer_pool lent_pool;

size_t bigint_temp_capacity() { return bigint_temp_stack.capacity(); }
/// The data size of an FFT number; 0 without a setup, so that nothing fits.
size_t bigint_temp_fft_bytes() { return lent_pool.buffer_bytes; }

bool is_valid_room(int64_t limbs) { return limbs >= 0 && limbs <= std::numeric_limits<int32_t>::max(); }

size_t block_bytes(int64_t limbs) { return sizeof(bigint) + sizeof(uint32_t) * limbs; }

bigint* place_zero(void* block) {
  return new (block) bigint{0, reinterpret_cast<uint32_t*>(static_cast<std::byte*>(block) + sizeof(bigint))};
}

bigint_temp find_space(size_t bytes) {
  const size_t need = (bytes + alignof(bigint) - 1) / alignof(bigint) * alignof(bigint);
  if (need > bigint_temp_fft_bytes())
    return {bigint_temp::kHeap, static_cast<std::byte*>(::operator new(bytes))};

  if (!bigint_temp_stack.empty() && bigint_temp_stack.back().bytes_left >= need) {
    const bigint_temp& previous = bigint_temp_stack.back();
    return {bigint_temp::kCarved, previous.next_free, previous.next_free + need, previous.bytes_left - need};
  }
  auto* const buffer = static_cast<std::byte*>(lent_pool.take());
  if (buffer == nullptr) throw std::bad_alloc();
  return {bigint_temp::kPool, buffer, buffer + need, bigint_temp_fft_bytes() - need};
}

}  // namespace

bigint_ptr bigint_alloc(int64_t units) {
  const int64_t limbs = units / 2 + units % 2;
  if (!is_valid_room(limbs)) return nullptr;
  void* const block = ::operator new(block_bytes(limbs), std::nothrow);
  return bigint_ptr(block == nullptr ? nullptr : place_zero(block));
}

bigint& bigint_temp_push(int64_t limbs) {
  if (!is_valid_room(limbs)) throw std::bad_alloc();
  // The stack grows first, so that nothing can fail once the space is taken.
  if (bigint_temp_depth() == bigint_temp_capacity()) {
    bigint_temp_stack.reserve(bigint_temp_capacity() + kStackGrowth);
  }
  bigint_temp_stack.push_back(find_space(block_bytes(limbs)));
  return *place_zero(bigint_temp_stack.back().start);
}

void bigint_temp_pop(size_t count) {
  for (; count > 0; --count) {
    const bigint_temp& top = bigint_temp_stack.back();
    if (top.kind == bigint_temp::kHeap) ::operator delete(top.start);
    if (top.kind == bigint_temp::kPool) lent_pool.give_back(top.start);
    bigint_temp_stack.pop_back();
  }
}

size_t bigint_temp_depth() { return bigint_temp_stack.size(); }

bigint_temp_scope::~bigint_temp_scope() {
  // bigint_free_all may have emptied the stack meanwhile.
  if (bigint_temp_depth() > depth_) bigint_temp_pop(bigint_temp_depth() - depth_);
}

bigint& bigint_temp_scope::push(int64_t limbs) { return bigint_temp_push(limbs); }

bigint& bigint_temp_scope::push_copy(const bigint& value, int64_t spare_limbs) {
  bigint& copy = push(value.length() + spare_limbs);
  bigint_copy(value, copy);
  return copy;
}

void bigint_lend_pool(const bigint_buffer_pool& pool) { lent_pool = pool; }

void bigint_free_all() {
  bigint_temp_pop(bigint_temp_depth());
  bigint_temp_stack = std::vector<bigint_temp>();
  lent_pool = {};
  bigint_release_caches();
}

void bigint_release_caches() {
  bigint_fft_release_tables();
  bigint_release_reciprocal();
}

}  // namespace vok
