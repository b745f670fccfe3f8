// What the crypto API cannot reach of key wrap: the choice of cipher, and a context's own rules.
#include "symmetric/mode/key_wrap.h"

#include "symmetric/cipher/cipher_test.h"

namespace velm::test {
namespace {

// Each test starts with a context that has a method but neither cipher nor key, and must set both
// before a wrap can succeed.
class KeyWrapContext : public LayerTest {
 protected:
  KeyWrapContext() { EXPECT_OK(Z1_KW_CTX_new_kw(ctx.out(), Z1_KW_METH_x9_102_aeskw(), mem)); }

  LayerStatus wrap() { return Z1_KW_CTX_wrap(ctx.get(), out, nullptr, key_data); }

  // RFC 3394, 4.6.
  const Data kek = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Data key_data = from_hex("00112233445566778899aabbccddeeff000102030405060708090a0b0c0d0e0f");
  const Data wrapped = from_hex("28c9f404c4b810f4cbccb35cfb87f8263f5786e2d80ed326cbc7f0e71a99f43bfb988b9b7a02dd21");

  Owned<Z1_KW_CTX> ctx;
  // Members initialise in declaration order, so wrapped must stand above this line. Its 40 bytes
  // are the 32 of key_data and eight that wrapping adds.
  Data out = Data(wrapped.size());
};

TEST_F(KeyWrapContext, RunsOverEveryAesImplementation) {
  ASSERT_OK(Z1_KW_CTX_set_key(*ctx, kek));
  for (const Z1_CIPH_METH* aes : records_of("aes-ecb")) {
    SCOPED_TRACE(aes->name);
    Z1_KW_CTX_set_cipher(*ctx, aes);
    ASSERT_OK(wrap());
    EXPECT_EQ(out, wrapped);

    for (const uint8_t damage : {0, 1}) {
      out = wrapped;
      out.back() ^= damage;
      uint32_t length = 0;
      // Starts as the opposite of the expected answer, so an unwrap that leaves it alone fails the
      // test.
      bool intact = damage != 0;
      // Input and output share one buffer. Damage is reported through intact while the status
      // stays OK, so the status alone does not tell a caller that the key is good.
      ASSERT_OK(Z1_KW_CTX_unwrap(ctx.get(), out, &length, out, &intact));
      EXPECT_EQ(intact, damage == 0);
      EXPECT_EQ(Data(out.begin(), out.begin() + length) == key_data, damage == 0);
    }
  }
}

TEST_F(KeyWrapContext, ChecksCipherIvAndKeyWhenTheyAreUsed) {
  EXPECT_EQ(wrap(), LayerStatus::kNotInitialised);
  Z1_KW_CTX_set_cipher(*ctx, Z1_CIPH_METH_aes_ecb_fast());
  EXPECT_EQ(wrap(), LayerStatus::kKeyRefused);
  ASSERT_OK(Z1_KW_CTX_set_key(*ctx, pattern(20)));
  EXPECT_EQ(wrap(), LayerStatus::kKeyRefused);
  ASSERT_OK(Z1_KW_CTX_set_key(*ctx, kek));
  // The setter takes a 4-byte IV, as it took the 20-byte key, and the refusal comes from the wrap.
  // Eight bytes of a6 are the default of RFC 3394, hence the unchanged result below.
  ASSERT_OK(Z1_KW_CTX_set_iv(*ctx, Data(4, 0xa6)));
  EXPECT_EQ(wrap(), LayerStatus::kBadParameter);
  ASSERT_OK(Z1_KW_CTX_set_iv(*ctx, Data(8, 0xa6)));
  ASSERT_OK(wrap());
  EXPECT_EQ(out, wrapped);

  EXPECT_EQ(Z1_KW_CTX_wrap(ctx.get(), {}, nullptr, key_data), LayerStatus::kNullArgument);
  EXPECT_EQ(Z1_KW_CTX_unwrap(ctx.get(), out, nullptr, wrapped, nullptr), LayerStatus::kNullArgument);
  // AES-CBC has the right block but chains, and triple DES in ECB has only an 8-byte block.
  for (const Z1_CIPH_METH* meth : {Z1_CIPH_METH_aes_cbc_fast(), Z1_CIPH_METH_des3_ecb_fast()}) {
    Z1_KW_CTX_set_cipher(*ctx, meth);
    EXPECT_EQ(wrap(), LayerStatus::kUnsuitableCipher);
  }
}

TEST_F(KeyWrapContext, NeitherRebindingNorAFailedReplacementLeavesTheOldKey) {
  Z1_KW_CTX_set_cipher(*ctx, Z1_CIPH_METH_aes_ecb_fast());
  ASSERT_OK(Z1_KW_CTX_set_key(*ctx, kek));
  ASSERT_OK(wrap());
  // Rebinding drops the key and leaves one live block. The next wrap complains of the key, not of
  // a missing cipher, so the cipher setting survives.
  ASSERT_OK(Z1_KW_CTX_new_kw(ctx.in_out(), Z1_KW_METH_x9_102_aeskw(), nullptr));
  EXPECT_EQ(tracking::live_blocks(), 1U);
  EXPECT_EQ(wrap(), LayerStatus::kKeyRefused);

  ASSERT_OK(Z1_KW_CTX_set_key(*ctx, kek));
  // The old key must be gone even though its replacement could not be stored.
  tracking::fail_allocation(0);
  EXPECT_EQ(Z1_KW_CTX_set_key(*ctx, pattern(16)), LayerStatus::kNoMemory);
  EXPECT_TRUE(tracking::stop_failing());
  EXPECT_EQ(wrap(), LayerStatus::kKeyRefused);
}

}  // namespace
}  // namespace velm::test
