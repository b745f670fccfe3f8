// What of GCM the API does not reach: the small tables, IVs of any length, and set-ups in any order.
#include "symmetric/mode/gcm.h"

#include "symmetric/cipher/cipher_test.h"

namespace velm::test {
namespace {

class GcmEngine : public CipherLayerTest {
 protected:
  static LayerStatus set_iv(const Context& ctx, Data iv) {
    return Z1_CIPH_CTX_set(ctx.get(), kGcmSetIv, static_cast<int32_t>(iv.size()), iv.data());
  }

  static LayerStatus end_aad(const Context& ctx) { return Z1_CIPH_CTX_set(ctx.get(), kGcmEndAad, 0, nullptr); }

  // The text's result and the tag.
  static Data message(const Context& ctx, const Data& aad, const Data& text) {
    // A null output marks the input as additional data. Key and IV must be set before this call,
    // and the additional data must be ended before the text, or the tag cannot cover both
    // correctly.
    EXPECT_OK(Z1_CIPH_CTX_cipher(ctx.get(), nullptr, aad));
    EXPECT_OK(end_aad(ctx));
    const Data result = run(ctx, text);
    Data tag(kGcmTagSize);
    EXPECT_OK(Z1_CIPH_CTX_get(ctx.get(), kGcmTag, nullptr, tag.data()));
    return result + tag;
  }
};

TEST_F(GcmEngine, NistVectorsThroughBothRecords) {
  // Both contexts serve all the vectors, so each new key must also replace whatever the previous
  // case left behind.
  const Context contexts[] = {bound(Z1_CIPH_METH_gcm_8k()), bound(Z1_CIPH_METH_gcm_64k())};
  for (const Case& c : read_cases(debian_vectors("ciphers/AES/GCM/gcmEncryptExtIV256.rsp"))) {
    // Only the first case of each section runs, which still covers every combination of lengths in
    // the file.
    if (c.index != 0) continue;
    const Data expected = c.bytes("CT") + c.bytes("Tag");
    for (const Context& ctx : contexts) {
      ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), c.bytes("Key"), nullptr, kCipherEncrypt));
      ASSERT_OK(set_iv(ctx, c.bytes("IV")));
      Data sealed = message(ctx, c.bytes("AAD"), c.bytes("PT"));
      // Some vectors carry a shortened tag, so the tail is cut: 16 bytes of text with a 4-byte tag
      // leave 20 bytes to compare.
      sealed.resize(expected.size());
      ASSERT_EQ(sealed, expected) << ctx->meth->name << ", " << c.where;
    }
  }
}

TEST_F(GcmEngine, EveryKeyNeedsItsOwnIv) {
  const Data key = pattern(16), iv = pattern(12, 2), aad = pattern(5, 3), text = pattern(40, 4);
  // The reference comes from the 64k record, so the runs on the 8k record below also compare the
  // two tables.
  const Data expected = message(keyed(Z1_CIPH_METH_gcm_64k(), key, iv, kCipherEncrypt), aad, text);

  const Context ctx = bound(Z1_CIPH_METH_gcm_8k());
  ASSERT_OK(Z1_CIPH_CTX_set(ctx.get(), kGcmCounterMethod, 0, const_cast<Z1_CIPH_METH*>(Z1_CIPH_METH_aes_ctr_fast())));
  EXPECT_EQ(set_iv(ctx, {}), LayerStatus::kBadLength);
  // An IV of 12 bytes goes straight into the counter block. Any other length has to be hashed with
  // GHASH, which needs the key, so 16 bytes are refused at this point.
  EXPECT_EQ(set_iv(ctx, pattern(16)), LayerStatus::kNotInitialised);
  ASSERT_OK(set_iv(ctx, iv));
  // The IV was accepted ahead of the key, but no message can proceed until the key is there as
  // well.
  EXPECT_EQ(end_aad(ctx), LayerStatus::kNotInitialised);
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), key, nullptr, kCipherEncrypt));
  EXPECT_EQ(message(ctx, aad, text), expected);

  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), key, nullptr, kCipherEncrypt));
  // Setting even the same key again discards the IV, because using one IV twice under a key breaks
  // GCM.
  EXPECT_EQ(Z1_CIPH_CTX_cipher(ctx.get(), nullptr, aad), LayerStatus::kNotInitialised);
  ASSERT_OK(set_iv(ctx, iv));
  EXPECT_EQ(message(ctx, aad, text), expected);
}

}  // namespace
}  // namespace velm::test
