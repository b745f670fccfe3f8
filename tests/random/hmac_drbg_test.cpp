/*
 * Tests the HMAC generator beneath a buffer and a lock layer, with entropy from a callback that
 * the test controls. The callback records how much was asked for and can claim to have delivered a
 * different amount, which is how the tests provoke failed gathers and count reseeds. SetUp leaves
 * an instantiated chain at 128 bits; later changes to the callback's fields act on the next
 * gather.
 */
#include "entropy/methods.h"
#include "fixture.h"

namespace velm::test {
namespace {

class HmacDrbg : public ChainTest {
 protected:
  void SetUp() override {
    const EntropyCallback callback = {this, [](void* arg, uint32_t, MutableBytes out, Gathered& got) {
                                        auto& self = *static_cast<HmacDrbg*>(arg);
                                        self.gathers.push_back(out.size());
                                        std::ranges::fill(out, self.filler);
                                        // Four leading bytes stay the same whatever the filler is,
                                        // so with claimed = 4 a change of filler must not show in
                                        // the output, while with 5 one filler byte counts.
                                        std::fill_n(out.begin(), 4, 0x42);
                                        got.bytes = self.claimed.value_or(out.size());
                                        return kOk;
                                      }};
    ASSERT_OK(Z1_ENTR_CTX_new_entropy(entropy.out(), Z1_ENTR_METH_cb(), mem));
    ASSERT_OK(Z1_ENTR_CTX_set(entropy.get(), kEntropyCallback, kEntropyCallbackRecord, &callback));
    build({Z_RAND_METH_hmac(), Z_RAND_METH_buf_mem(), Z_RAND_METH_lock()});
    ASSERT_OK(set(kRandHmac, kHmacMethod, &kHmac));
    ASSERT_OK(set(kRandHmac, kHmacDigest, &kSha1Fast));
    ASSERT_OK(set_strength(kHmacMaxStrength, 128));
    // Instantiation gathers entropy, so the source has to be attached first.
    ASSERT_OK(ctrl(kRandAttachEntropy, 0, entropy.get()));
    ASSERT_OK(ctrl(kRandInstantiate));
  }

  LayerStatus set_strength(int32_t sub, int32_t bits) { return set(kRandHmac, sub, &bits); }

  Data fresh_output() {
    // EXPECT is used because a fatal assertion returns without a value and does not compile in a
    // function that returns Data. The flush drops output that the buffer layer kept from the
    // previous instantiation.
    EXPECT_OK(ctrl(kRandInstantiate));
    EXPECT_OK(ctrl(kRandFlush));
    return draw(20);
  }

  Owned<Z1_ENTR_CTX> entropy;
  std::vector<size_t> gathers;
  uint8_t filler = 1;
  std::optional<uint32_t> claimed;
};

TEST_F(HmacDrbg, AFailedSelfTestEndsTheChainForGood) {
  EXPECT_OK(Z1_RAND_hmac_self_test(chain.get()));
  EXPECT_OK(try_draw(1));
  tracking::fail_allocation(0);
  EXPECT_EQ(Z1_RAND_hmac_self_test(chain.get()), kNoMemory);
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_EQ(seed(pattern(1)), kFailed);
  // Instantiation itself reports success, yet the draw after it must still fail: it does not clear
  // a failed self-test.
  EXPECT_OK(ctrl(kRandInstantiate));
  EXPECT_EQ(try_draw(1), kFailed);
}

TEST_F(HmacDrbg, GivesNothingBetweenAFailedInstantiationAndAGoodOne) {
  // Nothing, more than the 16 bytes that 128 bits come to, and the largest count. The good
  // instantiation at the end of a round restores the state that the next one starts from.
  for (const uint32_t count : {0U, 17U, UINT32_MAX}) {
    EXPECT_OK(try_draw(1));
    claimed = count;
    EXPECT_EQ(ctrl(kRandInstantiate), kFailed);
    claimed.reset();
    EXPECT_EQ(try_draw(1), kFailed);
    EXPECT_EQ(seed(pattern(1)), kFailed);
    EXPECT_OK(ctrl(kRandInstantiate));
  }
}

TEST_F(HmacDrbg, UsesOnlyTheEntropyThatWasDelivered) {
  claimed = 4;
  const Data first = fresh_output();
  filler = 2;
  EXPECT_EQ(fresh_output(), first);
  claimed = 5;
  EXPECT_NE(fresh_output(), first);
}

TEST_F(HmacDrbg, TakesTheCallersNonceAndPersonalisationOnce) {
  const Data plain = fresh_output();
  const Data nonce = pattern(8);
  for (const int32_t sub : {kHmacNonce, kHmacAdditionalInput}) {
    gathers.clear();
    ASSERT_OK(set_bytes(kRandHmac, sub, nonce));
    EXPECT_NE(fresh_output(), plain);
    // A caller's nonce saves one of the two gathers; additional input saves none.
    EXPECT_EQ(gathers.size(), sub == kHmacNonce ? 1U : 2U);
    EXPECT_EQ(fresh_output(), plain);
  }
}

TEST_F(HmacDrbg, ARefusedStrengthChangesNothing) {
  for (const int32_t sub : {kHmacMaxStrength, kHmacStrength}) {
    for (const int32_t bits : {INT32_MIN, -1, 0, 129, 257}) EXPECT_EQ(set_strength(sub, bits), kStrengthRefused);
  }
  int32_t strength = 0;
  ASSERT_OK(ctrl(kRandReadStrength, 0, &strength));
  EXPECT_EQ(strength, 128);

  ASSERT_OK(set(kRandHmac, kHmacDigest, &kSha224Fast));
  EXPECT_EQ(set_strength(kHmacMaxStrength, 193), kStrengthRefused);
  EXPECT_OK(set_strength(kHmacMaxStrength, 192));
  // SHA-1 allows 128 bits at most, so it cannot replace SHA-224 while the maximum is 192.
  EXPECT_EQ(set(kRandHmac, kHmacDigest, &kSha1Fast), kStrengthRefused);
  EXPECT_OK(set_strength(kHmacStrength, 81));
  EXPECT_OK(seed({}));
  // 81 bits round up to 11 bytes.
  EXPECT_EQ(gathers.back(), 11U);
}

TEST_F(HmacDrbg, LimitsARequestAndReseedsWhenTheCounterRunsOut) {
  ASSERT_OK(ctrl(kRandBufferMode, kBufferBypass));
  EXPECT_OK(try_draw(65536));
  EXPECT_EQ(try_draw(65537), kFailed);

  gathers.clear();
  // Taken low word first, this is 2^48 - 1. One more draw succeeds, the next must reseed and fails
  // on the empty gather, and the one after reseeds well. Hence two gathers of 16 bytes for four
  // draws.
  const uint32_t last[] = {0xffffffff, 0xffff};
  ASSERT_OK(set(kRandHmac, kHmacCounter, last));
  EXPECT_OK(try_draw(1));
  claimed = 0;
  EXPECT_EQ(try_draw(1), kFailed);
  claimed.reset();
  EXPECT_OK(try_draw(1));
  EXPECT_OK(try_draw(1));
  EXPECT_EQ(gathers, (std::vector<size_t>{16, 16}));
}

}  // namespace
}  // namespace velm::test
