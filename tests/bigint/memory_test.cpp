// Allocation, the stack of temporaries, and what happens when memory runs out.
#include <cstring>
#include <functional>

#include "bigint/aligned_memory.h"
#include "bigint/operands.h"
#include "support/failing_allocation.h"

namespace vok::test {
namespace {

/// A pool of two buffers.
class BigintPool : public testing::Test {
 protected:
  static constexpr size_t kBytes = 256;
  // The limbs that fit in one buffer behind the bigint header.
  static constexpr int64_t kWholeBuffer = (kBytes - sizeof(bigint)) / sizeof(uint32_t);

  void SetUp() override {
    free_buffers = {buffers[0], buffers[1]};
    bigint_lend_pool({kBytes, take, [](void* buffer) { free_buffers.push_back(buffer); }});
  }
  // The buffers are members of the fixture and end with it, so the loan has to end before the next
  // test.
  void TearDown() override { bigint_free_all(); }

  static void* take() {
    // An empty pool answers null, which bigint_temp_push must turn into std::bad_alloc.
    if (free_buffers.empty()) return nullptr;
    void* const buffer = free_buffers.back();
    free_buffers.pop_back();
    return buffer;
  }

  // Static, because take and the lambda that gives a buffer back have no access to the fixture
  // object.
  static inline std::vector<void*> free_buffers;
  alignas(8) std::byte buffers[2][kBytes];
};

TEST_F(BigintPool, SmallTemporariesShareABufferWithoutOverlap) {
  bigint& first = bigint_temp_push(3);
  // All 96 bits are set, so a write of the second temporary into these limbs would change the
  // value.
  assign(power_of_two(96) - 1, first);
  bigint& second = bigint_temp_push(1);
  bigint_set_int(-5, second);
  EXPECT_EQ(free_buffers.size(), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&second) % alignof(bigint), 0);
  EXPECT_TRUE(holds(first, power_of_two(96) - 1));
  // The first temporary still lies in the buffer, so only the second pop may give it back.
  bigint_temp_pop(1);
  EXPECT_EQ(free_buffers.size(), 1);
  bigint_temp_pop(1);
  EXPECT_EQ(free_buffers.size(), 2);
}

TEST_F(BigintPool, OnlyWhatFitsTakesABuffer) {
  // One limb too many for a buffer, so the memory must come from elsewhere and both buffers stay
  // free.
  bigint_temp_push(kWholeBuffer + 1);
  EXPECT_EQ(free_buffers.size(), 2);
  bigint_temp_push(kWholeBuffer);
  EXPECT_EQ(free_buffers.size(), 1);
  // Even a number without limbs needs its header, and the first buffer is full, so this takes the
  // second one.
  bigint_temp_push(0);
  EXPECT_EQ(free_buffers.size(), 0);
  // This size would fit a buffer but none is left. The failed push must not count as a temporary.
  EXPECT_THROW(bigint_temp_push(kWholeBuffer), std::bad_alloc);
  EXPECT_EQ(bigint_temp_depth(), 3);
}

TEST_F(BigintPool, FreeAllReturnsTheBuffersAndEndsTheLoanEvenInsideAScope) {
  bigint_temp_push(1);
  {
    bigint_temp_scope temps;
    temps.push(kWholeBuffer);
    // Leaves the scope with a temporary that is already gone, which its destructor has to cope
    // with.
    bigint_free_all();
  }
  bigint_temp_push(1);
  EXPECT_EQ(free_buffers.size(), 2);
}

TEST(BigintMemory, TemporariesSurviveTheGrowthOfTheStack) {
  bigint_temp_scope temps;
  std::vector<bigint*> numbers;
  // The pointers are kept while the stack grows, and each number holds its own index, so a moved
  // or overlapping one is found below.
  for (int i = 0; i < 250; ++i) bigint_set_int(i, *numbers.emplace_back(&temps.push(1)));
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(holds(*numbers[i], i));
}

TEST(BigintMemory, AlignedBlocksLieAtTheirOffset) {
  for (const size_t alignment : {8, 128, 4096}) {
    for (const size_t offset : {0, 4, 96, 5000}) {
      const aligned_ptr<void> block(aligned_malloc_offset(100, alignment, offset));
      // The address at the offset is aligned, not the block itself: with alignment 128 and offset
      // 96 the block starts 32 bytes past a multiple of 128.
      EXPECT_EQ((reinterpret_cast<uintptr_t>(block.get()) + offset) % alignment, 0);
      std::memset(block.get(), 0xFF, 100);
    }
  }
}

TEST(BigintMemory, ImpossibleAndFailedAllocationsGiveNull) {
  // Adding the alignment to this size would wrap around to a small number.
  EXPECT_EQ(aligned_malloc(SIZE_MAX - 8, 64), nullptr);
  // Cut to 32 bits, this length would be 0.
  EXPECT_EQ(bigint_alloc(int64_t{1} << 33), nullptr);
  EXPECT_EQ(bigint_alloc(-4), nullptr);
  // The comma keeps the failure in force until the end of the full expression, so it covers the
  // allocation. The extra parentheses hide the comma from the macro.
  EXPECT_EQ((FailingAllocation(0), aligned_malloc(8, 8)), nullptr);
  EXPECT_EQ((FailingAllocation(0), bigint_alloc(8)), nullptr);
}

TEST(BigintMemory, ARepeatedDivisorKeepsItsReciprocal) {
  Random random;
  const bigint_ptr divisor = to_bigint(random.bits(40 * 32));
  const bigint_ptr first = to_bigint(random.bits(45 * 32)), second = to_bigint(random.bits(45 * 32));
  bigint_div(*divisor, *first);
  // Computing the reciprocal takes dozens of temporaries.
  FailingAllocation failure(10);
  // Computing the reciprocal again would go past the allocations that are let through and throw.
  EXPECT_NO_THROW(bigint_div(*divisor, *second));
}

TEST(BigintMemory, AVeryUnequalProductHoldsOneLongTemporary) {
  Random random;
  const mpz_class a = random.bits(50 * 32), b = random.bits(312'500 * 32);
  // The destination gets its 312,500 + 50 limbs before the limit on long blocks applies.
  const bigint_ptr x = to_bigint(a), y = to_bigint(b, 312'550);
  FailingAllocation second_long_block(1, 100'000);
  bigint_mul(*x, *y);
  EXPECT_TRUE(holds(*y, a * b));
}

TEST(BigintMemory, EveryFailedAllocationThrowsLeaksNothingAndSpoilsNoCache) {
  Random random;
  const mpz_class a = random.bits(100 * 32), b = random.bits(220 * 32), factor = random.bits(152 * 32);
  // The expected inverse follows from 2 * factor = -1 modulo 2 * factor + 1: the inverse of factor
  // is -2, that is 2 * factor - 1. With factor 5, 5 * 9 = 45 = 4 * 11 + 1.
  const struct {
    std::function<void(const bigint&, bigint&)> operation;
    mpz_class a, b, expected;
  } cases[] = {
      {bigint_mod, a, b, b % a},
      {bigint_gcd, factor * 1009, factor * 997, factor},
      {bigint_modinv, factor * 2 + 1, factor, factor * 2 - 1},
      {[](const bigint&, bigint& y) { bigint_parse_decimal("100000000000000000000", y); }, 0, 0,
       kbnc(1, 10, 20, 0)},
  };
  for (const auto& test : cases) {
    const bigint_ptr x = to_bigint(test.a), y = to_bigint(0, 220);
    // Each round fails a later allocation, until the operation finishes without meeting the
    // failure.
    for (int64_t n = 0;; ++n) {
      // Empties the caches, so that each round makes the same allocations and the count of blocks
      // is comparable.
      bigint_free_all();
      const int64_t blocks = live_allocations();
      // The previous round may have left anything in y. This comes before the failure is armed, so
      // that n counts only allocations of the operation.
      assign(test.b, *y);
      bool thrown = false;
      FailingAllocation failure(n);
      try {
        test.operation(*x, *y);
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
      ASSERT_EQ(failure.stop(), thrown) << "allocation " << n;
      // Runs again with whatever the interrupted run left in the caches; a half-built entry would
      // give a wrong result.
      ASSERT_TRUE(gives(test.operation, test.a, test.b, 220, test.expected)) << "after allocation " << n;
      bigint_free_all();
      ASSERT_EQ(live_allocations(), blocks) << "allocation " << n;
      if (!thrown) break;
    }
  }
}

}  // namespace
}  // namespace vok::test
