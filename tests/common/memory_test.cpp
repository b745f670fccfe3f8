/*
 * Checks the memory layer, its growing buffer and the locks. The tracking hooks stand in for the
 * allocator, so a test can refuse an allocation, count live blocks or look into a block as it is
 * released. Failures are followed by a look at the old contents, which have to be unchanged. The
 * hooks and the lock callback are shared by the whole process, so a test that sets one must leave
 * the earlier state behind.
 */
#include "common/module/dmem/heap.h"
#include "common/module/dmem/hooks.h"
#include "common/os/lock/lock.h"
#include "support/layer_test.h"

namespace velm::test {
namespace {

using Memory = LayerTest;

TEST_F(Memory, HooksAreReplacedAllOrNone) {
  // One of the three is null, so the other two must not be taken over either.
  Z_set_mem_functions(std::malloc, nullptr, std::free);
  Z_MALLOC_FUNC allocate = nullptr;
  Z_FREE_FUNC release = nullptr;
  Z_get_mem_functions(&allocate, nullptr, &release);
  EXPECT_EQ(allocate, tracking::allocate);
  EXPECT_EQ(release, tracking::release);
}

TEST_F(Memory, ReallocationZeroFillsOnlyTheNewBytesAndSurvivesFailure) {
  void* block = nullptr;
  ASSERT_OK(Z_DMEM_realloc(&block, 2, mem, 0, 0));
  std::memset(block, 0x11, 2);
  tracking::fail_allocation(0);
  EXPECT_EQ(Z_DMEM_realloc(&block, 4, mem, 2, kZeroFill), LayerStatus::kNoMemory);
  // The fourth argument is the old size, which tells where zero filling begins. The block is still
  // valid after the refused call, so its two bytes 11 come through.
  ASSERT_OK(Z_DMEM_realloc(&block, 4, mem, 2, kZeroFill));
  EXPECT_EQ(to_hex({static_cast<uint8_t*>(block), 4}), "11110000");
  Z_DMEM_free(block, mem);
}

TEST_F(Memory, DefaultObjectLivesUntilTheLastCleanup) {
  Z_dmem_lib_start();
  Owned<Z_DMEM> child;
  ASSERT_OK(Z_DMEM_new(child.out(), nullptr, Z_dmem_get_default(), 0));
  EXPECT_EQ(child->parent, Z_dmem_get_default());
  // The child has to go before the cleanup, as its parent is the default object.
  child.reset();
  Z_dmem_lib_cleanup();
  EXPECT_EQ(tracking::live_blocks(), 1U);
}

TEST_F(Memory, BufferTakesItsOwnBytesAndWipesWhatItDrops) {
  size_t released = 0;
  tracking::on_release([&](Bytes block) {
    ++released;
    EXPECT_EQ(to_hex(block), std::string(2 * block.size(), '0'));
  });
  {
    Buffer buffer;
    ASSERT_OK(buffer.assign(from_hex("010203")));
    ASSERT_OK(buffer.assign(Bytes(buffer).subspan(1)));
    ASSERT_OK(buffer.resize(3));
    tracking::fail_allocation(0);
    EXPECT_EQ(buffer.allocate(8), LayerStatus::kNoMemory);
    EXPECT_EQ(to_hex(buffer), "020300");
  }
  // One block from each assign, the second of which reads from the first, and one from resize. The
  // refused allocate adds none, and the last block is released when the scope ends.
  EXPECT_EQ(released, 3U);
}

TEST(MemoryHelpers, CountBitsAndOrderByLengthFirst) {
  // With true the leading zero byte is skipped and 0x81 has 8 bits; with false both bytes count in
  // full.
  EXPECT_EQ(Z_num_bits(from_hex("0081"), true), 8U);
  EXPECT_EQ(Z_num_bits(from_hex("0081"), false), 16U);
  EXPECT_EQ(Z_num_bits(from_hex("0000")), 0U);
  // The shorter value comes first whatever its bytes are, so zz sorts before aaa.
  EXPECT_EQ(Z_mem_cmp("zz", "aaa", 2, 3), -1);
  EXPECT_GT(Z_mem_cmp("b", "a", 1, 1), 0);
}

TEST(Locks, LockedAddChangesNothingWhenTheLockFails) {
  int32_t value = 1;
  EXPECT_EQ(Z_locked_add(&value, 2, Z_LOCK_REFERENCES), 3);
  // A callback that returns 0 reports that the lock was not obtained.
  Z_lock_set_cb([](int32_t, int32_t, const char*, int32_t) { return 0; });
  EXPECT_EQ(Z_locked_add(&value, 2, Z_LOCK_REFERENCES), -1);
  EXPECT_EQ(value, 3);
  // The callback is global, so leaving it set would make locking fail in later tests.
  Z_lock_set_cb(nullptr);
}

TEST(Locks, NamesFollowTheIds) {
  // A negative id still gives a text, while an id without a name gives null.
  EXPECT_STREQ(Z_lock_get_name(-5), "ERROR");
  EXPECT_STREQ(Z_lock_get_name(Z_LOCK_RAND), "rand");
  EXPECT_STREQ(Z_lock_get_name(Z_LOCK_SELF_TEST_RESULTS), "FIPS selftests thread");
  EXPECT_EQ(Z_lock_get_name(Z_LOCK_REFERENCES), nullptr);
  EXPECT_EQ(Z_lock_get_name(Z_LOCK_COUNT), nullptr);
}

}  // namespace
}  // namespace velm::test
