// Allocates FFT numbers, each in an aligned block of its own with the header in front.
#include "fftcore/pool.h"

#include <cstring>
#include <vector>

#include "fftcore/layout.h"
#include "fftcore/setup_state.h"

namespace vok {
namespace {

// Blocks own the memory and the free list only points into it. Sizes and alignment follow the
// current setup, so fft_teardown empties the pool before another length takes over.
struct Pool {
  std::vector<aligned_ptr<void>> blocks;
  std::vector<fft_number> free_list;  ///< has room for every block, so that handing back cannot fail
};
Pool fft_pool;

bool make_room_in_lists() try {
  const std::size_t count = fft_pool.blocks.size();
  // Tests the list reserved last, so a failed second reserve is retried on the next call. Capacity
  // grows 50, 75, 112.
  if (count < fft_pool.free_list.capacity()) return true;
  const std::size_t capacity = count == 0 ? 50 : count + count / 2;
  fft_pool.blocks.reserve(capacity);
  fft_pool.free_list.reserve(capacity);
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

fft_number new_number() {
  if (!make_room_in_lists()) return nullptr;
  constexpr std::size_t kHeaderBytes = sizeof(fft_number_header);
  const std::uint32_t data_bytes = fft_number_data_size(fft_length);
  const auto [alignment, offset] = fft_number_align;
  // Places the data, not the header, at the wanted offset: {1024, 128} puts it 128 bytes past a
  // multiple of 1024. Adding alignment first keeps the unsigned difference from wrapping.
  void* block = aligned_malloc_offset(kHeaderBytes + data_bytes, alignment,
                                      (kHeaderBytes + alignment - offset) % alignment);
  if (!block) return nullptr;
  fft_pool.blocks.emplace_back(block);

  std::memset(block, 0, kHeaderBytes + data_bytes);
  const fft_number x = static_cast<double*>(block) + kHeaderBytes / sizeof(double);
  fft_header(x).alloc_flag = 1;
  fft_header(x).data_bytes = static_cast<std::int32_t>(data_bytes);
  fft_header(x).unnorm_adds = 1;
  return x;
}

}  // namespace

fft_number fft_alloc_number() {
  if (fft_pool.free_list.empty()) return new_number();
  // A reused number keeps its old data and header; only new ones are zeroed.
  const fft_number x = fft_pool.free_list.back();
  fft_pool.free_list.pop_back();
  return x;
}

void fft_free_number(fft_number x) {
  // After a release, late returns to the still empty pool are ignored.
  if (x && !fft_pool.blocks.empty()) fft_pool.free_list.push_back(x);
}

void fft_release_pool() { fft_pool = Pool{}; }

}  // namespace vok
