/*
 * Checks a generator that gives back its seed as output, each byte once, and serves nothing when
 * the seed is used up. Seed may come from memory or from a file. In bypass it passes draws to
 * another generator instead, which has to be attached first. The fixture makes one such object for
 * each test and has a helper that attaches one object to another.
 */
#include "random_test.h"

namespace velm::test {
namespace {

class PadObject : public RandomTest {
 protected:
  static Z_STATUS put_over(const Object& upper, const Object& lower) {
    return Z_CR_set_info(upper.get(), Z_CR_INFO_PAD_GENERATOR, lower.get());
  }

  const Object pad = generator(Z_CR_ID_RANDOM_OTP);
};

TEST_F(PadObject, ServesEachByteOnceAndNoOthers) {
  EXPECT_EQ(try_draw(pad), Z_ERR_FAILED);
  const Data bytes = pattern(74);
  ASSERT_OK(seed(pad, bytes));
  EXPECT_EQ(draw(pad, 4), slice(bytes, 0, 4));
  EXPECT_EQ(draw(pad, 65), slice(bytes, 4, 69));
  // The expected count is 74, the length of the seed, though 4 + 65 = 69 bytes have been drawn.
  // That leaves 5, so a request for 6 fails.
  EXPECT_EQ(get<uint32_t>(pad, Z_CR_INFO_PAD_BYTES_SERVED), 74U);
  EXPECT_EQ(try_draw(pad, 6), Z_ERR_FAILED);

  ASSERT_OK(seed(pad, pattern(100, 2)));
  ASSERT_OK(try_draw(pad, 1));
  ASSERT_OK(set(pad, Z_CR_INFO_RANDOM_RESET, 0));
  EXPECT_EQ(try_draw(pad, 1), Z_ERR_FAILED);
}

TEST_F(PadObject, ARepeatedBlockStopsItUntilTheTestIsSetAgain) {
  EXPECT_EQ(set(pad, Z_CR_INFO_RANDOM_BLOCK_SIZE, 19), Z_ERR_FAILED);
  ASSERT_OK(set(pad, Z_CR_INFO_RANDOM_BLOCK_SIZE, 20));
  ASSERT_OK(seed(pad, pattern(20) + pattern(20) + pattern(30, 2)));
  EXPECT_EQ(try_draw(pad, 40), Z_ERR_FAILED);
  EXPECT_EQ(try_draw(pad, 1), Z_ERR_FAILED);
  EXPECT_EQ(get<uint32_t>(pad, Z_CR_INFO_CONTINUOUS_TEST), Z_CR_TEST_FORCE_FAILURE);
  for (const uint32_t mode : {Z_CR_TEST_ON, Z_CR_TEST_FORCE_FAILURE, Z_CR_TEST_OFF}) {
    ASSERT_OK(set(pad, Z_CR_INFO_CONTINUOUS_TEST, mode));
    EXPECT_EQ(get<uint32_t>(pad, Z_CR_INFO_CONTINUOUS_TEST), mode);
  }
  // 40 bytes are asked for and 30 come: the failed draw used up the two equal blocks, and draw
  // cuts its result to the length reported.
  EXPECT_EQ(draw(pad, 40), pattern(30, 2));
}

TEST_F(PadObject, TakesOnlyTheFirstKilobyteOfASeedFile) {
  const Data content = pattern(3000);
  EXPECT_EQ(seed_from(pad, kMissingFile), Z_ERR_FAILED);
  EXPECT_OK(seed_from(pad, TemporaryFile({}).path()));
  ASSERT_OK(seed_from(pad, TemporaryFile(content).path()));
  EXPECT_EQ(draw(pad, 1024), slice(content, 0, 1024));
  EXPECT_EQ(try_draw(pad, 1), Z_ERR_FAILED);
}

TEST_F(PadObject, IsAWindowOntoAnotherGenerator) {
  const Object below = generator(Z_CR_ID_RANDOM), twin = generator(Z_CR_ID_RANDOM);
  ASSERT_OK(set(pad, Z_CR_INFO_PAD_BYPASS, 1));
  EXPECT_EQ(try_draw(pad), Z_ERR_NULL_ARG);
  ASSERT_OK(put_over(pad, below));
  ASSERT_OK(seed(below, pattern(4)));
  EXPECT_EQ(try_draw(pad), Z_ERR_INTERNAL_ERROR) << "a part of a key";

  ASSERT_OK(seed(below, pattern(36)));
  // The twin gets the same 4 + 36 = 40 bytes of key, so the pad must give exactly its output.
  ASSERT_OK(seed(twin, pattern(4) + pattern(36)));
  ASSERT_OK(set(pad, Z_CR_INFO_RANDOM_BLOCK_SIZE, 20));  // which must not cost the generator its key
  EXPECT_EQ(draw(pad, 50), draw(twin, 50));
}

TEST_F(PadObject, RefusesAGeneratorThatLeadsBackToIt) {
  const Object second = generator(Z_CR_ID_RANDOM_OTP), third = generator(Z_CR_ID_RANDOM_OTP);
  ASSERT_OK(put_over(second, pad));
  ASSERT_OK(put_over(third, second));
  // The chain runs from third to second to pad, so these would close loops of one, two and three
  // objects.
  for (const Object* loop : {&pad, &second, &third}) EXPECT_EQ(put_over(pad, *loop), Z_ERR_BAD_VALUE);
  EXPECT_EQ(put_over(pad, make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1)), Z_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace velm::test
