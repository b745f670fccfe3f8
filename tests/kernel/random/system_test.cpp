// No row names the system generator, so its slots are called directly.
#include <velm/random_info.h>

#include <cstdlib>

#include "kernel/random/random.h"
#include "support/layer_test.h"

namespace velm::test {
namespace {

// Calls create and free from the method table on a Z_CR that it holds by value and zeroes first.
class SystemRandom : public LayerTest {
 protected:
  SystemRandom() { EXPECT_OK(kernel.create(&object)); }
  ~SystemRandom() override { kernel.free(&object); }

  Data draw(uint32_t length) {
    Data out(length);
    EXPECT_OK(kernel.operation.random(&object, length, out.data(), &length));
    EXPECT_EQ(length, out.size());
    return out;
  }

  Data draw_after(const Data& seed) {
    // Puts libc's generator into a known state, so that the result depends on the seed alone.
    srandom(1);
    EXPECT_OK(kernel.init.seed(&object, seed.data(), size32(seed)));
    return draw(8);
  }

  const Z_CK_METH& kernel = *z_ck_random_sys_mth();
  Z_CR object = {};
};

TEST_F(SystemRandom, ServesLibcsWordsHighByteFirst) {
  srandom(1);  // 0x6b8b4567, 0x327b23c6 ...
  // Six bytes take the first word whole and the top two bytes of the second, 0x327b.
  EXPECT_EQ(to_hex(draw(6)), "6b8b4567327b");
}

TEST_F(SystemRandom, EverySeedByteCounts) {
  EXPECT_NE(draw_after({1, 2, 3}), draw_after({0, 2, 3}));
  // Three bytes do not fill a 4-byte word, so the last would be lost if only whole words were
  // mixed in.
  EXPECT_NE(draw_after({1, 2, 3}), draw_after({1, 2, 0}));
}

TEST_F(SystemRandom, SeedsFromItsEntropyFunction) {
  const Z_CR_SYSTEM_ENTROPY_FUNC fill = [](uint8_t* out, uint32_t length) { std::fill_n(out, length, 7); };
  const Data expected = draw_after(Data(16, 7));
  ASSERT_OK(kernel.set_info(&object, Z_CR_INFO_SYSTEM_ENTROPY, reinterpret_cast<void*>(fill)));
  // The draw for expected moved libc's state on, so it is set back before the comparison.
  srandom(1);
  ASSERT_OK(kernel.set_info(&object, Z_CR_INFO_ADD_ENTROPY, ""));
  EXPECT_EQ(draw(8), expected);
  EXPECT_EQ(kernel.set_info(&object, Z_CR_INFO_SEED_FILE, "/nonexistent/seed"), Z_ERR_FAILED);
  EXPECT_EQ(kernel.set_info(&object, Z_CR_INFO_RANDOM_BLOCK_SIZE, ""), Z_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace velm::test
