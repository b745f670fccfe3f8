// The padding layers over a layer that changes nothing, so that the tests see and give the blocks themselves.

#include "fixture.h"
#include "pkalg/layer.h"
#include "symmetric/digest/methods.h"

namespace velm::test {
namespace {

// The last layer of each chain here. Both operations copy the number unchanged, so the block that
// a padding layer builds comes out as the result of sign or encrypt, and the bytes given to
// decrypt reach the padding layer as its block. A query that gets this far is answered with 512,
// whatever item it asks for.
const Z2_ALG_METH* identity() {
  static constexpr Z2_ALG_METH kMethod = {
      .op = [](Z2_ALG_CTX&, void* block, uint32_t word) -> LayerStatus {
        TRY(accept(word, kNumberBlock, kOpEncrypt | kOpDecrypt));
        const auto& io = block_as<Z2_ALG_BN_IO>(block);
        return Z1_BN_copy(*io.out, *io.in, *io.ctx);
      },
      .ctrl = z2_alg_ctrl_chain,
      .set = z2_alg_set_chain,
      // As long as the longest modulus of these tests.
      .get = [](Z2_ALG_CTX&, AlgItem, void* out) { return layer_answer<uint32_t>(out, 512); },
  };
  return &kMethod;
}

const Z1_DGST_METH* digest_named(const std::string& name) {
  return name == "sha1" ? &kSha1Fast : name == "sha256" ? &kSha256Fast : &kSha512Fast;
}

// 2^bits - 1, behind a zero that must not count.
Data all_ones(uint32_t bits) { return Data{0, static_cast<uint8_t>((1 << bits % 8) - 1)} + Data(bits / 8, 0xff); }

// That modulus less a number of its length.
Data complement(Data number) {
  // Inverting the bytes equals subtracting from 2^n - 1 when n is a multiple of 8, because no
  // digit borrows: 0x6a becomes 0x95, and a final 33cc becomes cc33.
  for (uint8_t& byte : number) byte = static_cast<uint8_t>(~byte);
  return number;
}

class RsaPadding : public RsaLayerTest {
 protected:
  // Puts the given layers over identity, with 2^bits - 1 as the modulus and the digest stored
  // under digest_item. OAEP and PSS have digest items of their own, so their tests name one.
  template <Z2_ALG_MFUNC... kLayers>
  Chain layers(uint32_t bits, AlgItem digest_item = kItemDigest, const Z1_DGST_METH* digest = &kSha1Fast) {
    Chain chain = make(chain_list<kLayers..., identity>, {{kItemRsaModulus.id, all_ones(bits)}});
    EXPECT_OK(Z2_ALG_CTX_set(chain.get(), digest_item, digest));
    return chain;
  }
};

// 104 bits make a block of 13 bytes, of which 12 are seen, since the leading 00 is not given out.
// The two zeros and the type byte take three, and at least eight bytes of padding must remain,
// which leaves two for data.
TEST_F(RsaPadding, Pkcs1Encodes) {
  const Chain signer = layers<Z2_ALG_METH_pkcs1_sign_add_padding>(104);
  EXPECT_EQ(sign(signer, {7, 8}), from_hex("01 ffffffffffffffff 00 0708"));
  EXPECT_EQ(sign(signer, {}), from_hex("01 ffffffffffffffffffff 00"));
  EXPECT_EQ(sign(signer, {7, 8, 9}), kBadLength);
  // Ten bytes less three leave seven for the padding, too few even when there is no data.
  EXPECT_EQ(sign(layers<Z2_ALG_METH_pkcs1_sign_add_padding>(80), {}), kBadLength);
  EXPECT_EQ(decrypt(signer, {7}), kRefused);

  const Chain encrypter = layers<Z2_ALG_METH_pkcs1_encrypt_add_padding>(104);
  stream.stuck_at = 0x5a;
  // One byte of data leaves 13 - 3 - 1 = 9 bytes of padding. The flag turns the last eight into
  // 03, so just the first still shows the source.
  EXPECT_EQ(encrypt(encrypter, {7}, 13, kAlgSslRollback), from_hex("02 5a 0303030303030303 00 07"));
  stream.stuck_at = 0;
  // A zero inside the padding would be taken for the separator, so the zeros of the stuck source
  // must not get into the block. They turn up as ff.
  EXPECT_EQ(encrypt(encrypter, {7}), from_hex("02 ffffffffffffffffff 00 07"));
  // Room is needed for the whole block of 13 bytes, although the result has 12.
  EXPECT_EQ(encrypt(encrypter, {7}, 12), kBufferTooSmall);
  // The nine bytes of padding are now one more than the source grants in a request, and its
  // refusal must come through.
  stream.longest = 8;
  EXPECT_EQ(encrypt(encrypter, {7}), kRefused);
  ASSERT_OK(Z2_ALG_CTX_set(encrypter.get(), kItemRandom, nullptr));
  EXPECT_EQ(encrypt(encrypter, {7}), kNoRandomSource);
}

TEST_F(RsaPadding, Pkcs1Decodes) {
  const Chain type_1 = layers<Z2_ALG_METH_pkcs1_verify_check_padding>(104);
  const Chain type_2 = layers<Z2_ALG_METH_pkcs1_decrypt_check_padding>(104);
  // The rows sit on either side of each rule. Type 1 needs eight or more ff and nothing else
  // before the separator; type 2 needs eight or more nonzero bytes, and its separator must exist.
  // With the rollback flag a block is refused when the last eight bytes of padding are all 03: a
  // 5a in the last place, or with seven 03 after it, lets the block pass.
  const struct {
    const Chain& chain;
    const char* block;
    Outcome expected;
    uint32_t flags = 0;
  } kCases[] = {
      {type_1, "0001 ffffffffffffffff 00 0008", Data{0, 8}},
      {type_1, "0001 ffffffffffffff 00 070809", kBadData},
      {type_1, "0001 fffffffffffffffffe 00 07", kBadData},
      {type_1, "0001 feffffffffffffffff 00 07", kBadData},
      {type_1, "0002 ffffffffffffffff 00 0708", kBadData},
      {type_2, "0002 0102030405060708 00 0000", Data{0, 0}},
      {type_2, "0002 0102030405060708090a 00", Data{}},
      {type_2, "0002 0102030405060708090a0b", kBadData},
      {type_2, "0002 01020304050607 00 080900", kBadData},
      {type_2, "0002 00 0203040506070809 00 07", kBadData},
      {type_2, "0102 0102030405060708 00 0708", kBadData},
      {type_2, "0001 ffffffffffffffff 00 0708", kBadData},
      {type_2, "000002 0102030405060708 00 07", kBadData},
      {type_2, "", kBadData},
      {type_2, "0002 5a 0303030303030303 00 07", Data{7}},
      {type_2, "0002 5a 0303030303030303 00 07", kBadData, kAlgSslRollback},
      {type_2, "0002 035a 03030303030303 00 03", Data{3}, kAlgSslRollback},
      {type_2, "0002 0303030303030303 5a 00 07", Data{7}, kAlgSslRollback},
  };
  // Two bytes hold the data of each good row. The second row carries three, yet the fault in its
  // padding is what must be reported, not the lack of room.
  for (const auto& c : kCases) EXPECT_EQ(decrypt(c.chain, from_hex(c.block), 2, c.flags), c.expected) << c.block;

  // Without its leading 00 the block is still the same number and decodes; what fails is fitting
  // two bytes into one.
  EXPECT_EQ(decrypt(type_2, from_hex("02 0102030405060708 00 0708"), 1), kBufferTooSmall);
  EXPECT_EQ(decrypt(layers<Z2_ALG_METH_pkcs1_decrypt_check_padding>(8), {}), kBadData);
  EXPECT_EQ(encrypt(type_2, {7}), kRefused);
}

TEST_F(RsaPadding, DigestInfoIsMatchedWhole) {
  const Data digest = pattern(20);
  // The 63 visible bytes of a 64-byte block: 01, then 61 - n bytes of ff, the separator and n
  // bytes of content.
  const auto block = [](const Data& content) { return Data{1} + Data(61 - content.size(), 0xff) + Data{0} + content; };
  // The outer length 0x21 is 33: 2 + 9 for the algorithm with its NULL parameters, 2 + 20 for the
  // digest. Without the NULL both lengths drop by two, to 1f and 07.
  const Data with_null = from_hex("3021 3009 06052b0e03021a 0500 0414") + digest;
  const Chain signer = layers<Z2_ALG_METH_asn1_sign, Z2_ALG_METH_pkcs1_sign_add_padding>(512);
  EXPECT_EQ(sign(signer, digest), block(with_null));
  EXPECT_EQ(sign(signer, pattern(21)), kBadLength);

  const Chain verifier = layers<Z2_ALG_METH_asn1_verify, Z2_ALG_METH_pkcs1_verify_check_padding>(512);
  // Signing writes the NULL, but verifying has to take both forms. Nothing may follow the digest,
  // though: one extra zero is enough to fail.
  EXPECT_TRUE(verifies(verifier, block(with_null), digest));
  EXPECT_TRUE(verifies(verifier, block(from_hex("301f 3007 06052b0e03021a 0414") + digest), digest));
  EXPECT_FALSE(verifies(verifier, block(with_null + Data{0}), digest));
  EXPECT_FALSE(verifies(verifier, block(with_null), pattern(20, 2)));
  EXPECT_FALSE(verifies(verifier, with_null, digest));

  // Over a padding, leading zeros are part of the data.
  const Chain raw = layers<Z2_ALG_METH_raw_verify, Z2_ALG_METH_pkcs1_verify_check_padding>(512);
  EXPECT_TRUE(verifies(raw, block({0, 7}), {0, 7}));
  EXPECT_FALSE(verifies(raw, block({7}), {0, 7}));
}

TEST_F(RsaPadding, DigestInfoTakesLengthsOfSeveralOctets) {
  // No digest is this long, but a DigestInfo must still be DER: X.690, 8.1.3.5.
  Z1_DGST_METH longest = kSha512Fast;
  // From 128 on, a DER length needs a prefix octet. For 200 the digest takes 81 c8, and the outer
  // length is 15 + 3 + 200 = 218, or 81 da. For 255 it is 15 + 3 + 255 = 273, which needs two
  // octets: 82 01 11.
  const struct {
    uint32_t bits;
    uint8_t digest_length;
    const char* header;
  } kCases[] = {
      {2048, 200, "3081da 300d 0609608648016503040203 0500 0481c8"},
      {4096, 255, "30820111 300d 0609608648016503040203 0500 0481ff"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.header);
    // The chains get a pointer to this method, so the length has to be in place before they are
    // built and used.
    longest.length = c.digest_length;
    const Data digest = pattern(c.digest_length);
    const Data info = from_hex(c.header) + digest;
    // One byte short of the modulus, as the leading 00 is not shown. In the first row the info has
    // 21 + 200 bytes, which leaves 256 - 3 - 221 = 32 bytes of ff.
    const Data block = Data{1} + Data(c.bits / 8 - 3 - info.size(), 0xff) + Data{0} + info;
    const Chain signer =
        layers<Z2_ALG_METH_asn1_sign, Z2_ALG_METH_pkcs1_sign_add_padding>(c.bits, kItemDigest, &longest);
    EXPECT_EQ(sign(signer, digest), block);
    const Chain verifier =
        layers<Z2_ALG_METH_asn1_verify, Z2_ALG_METH_pkcs1_verify_check_padding>(c.bits, kItemDigest, &longest);
    EXPECT_TRUE(verifies(verifier, block, digest));
  }
}

// The block has 128 bytes, two of them the trailer, so header and digest share 126. The header is
// 6a when one byte is left, else 6b, as many bb as needed, and ba. The last head has 106 bytes and
// goes with a digest of 20.
TEST_F(RsaPadding, X931HasEveryHeaderLength) {
  const Chain signer = layers<Z2_ALG_METH_x931_sign_add_padding>(1024);
  const Chain checker = layers<Z2_ALG_METH_x931_verify_check_padding>(1024);
  for (const Data& head :
       {from_hex("6a"), from_hex("6bba"), from_hex("6bbbba"), Data{0x6b} + Data(104, 0xbb) + Data{0xba}}) {
    const Data digest = pattern(126 - head.size());
    const Data block = head + digest + from_hex("33cc");
    EXPECT_EQ(sign(signer, digest), block);
    EXPECT_EQ(decrypt(checker, block), digest);
    // Signing gives the smaller of the block and the modulus less the block, so the checker must
    // accept either. Here the complement starts with 0x95 and is the larger.
    EXPECT_EQ(decrypt(checker, complement(block)), digest);
  }
  // A digest of 126 bytes leaves no byte for the header.
  EXPECT_EQ(sign(signer, pattern(126)), kBadLength);

  // Under a modulus just above 2^1023 the other root is the smaller.
  ASSERT_OK(set_bytes(signer.get(), kItemRsaModulus, Data{0x80} + Data(127, 0xff)));
  // The block would be 6a, 125 zeros and 33cc. Subtracted from 80ff...ff it gives 0x80 - 0x6a =
  // 0x16, then ff, then cc33, which is smaller and so is the one returned.
  EXPECT_EQ(sign(signer, Data(125)), Data{0x16} + Data(125, 0xff) + from_hex("cc33"));
}

TEST_F(RsaPadding, X931RefusesMalformedBlocksAndKeys) {
  const Chain checker = layers<Z2_ALG_METH_x931_verify_check_padding>(1024);
  // Apart from the empty and the short block, each has the full 128 bytes and departs from a good
  // one in one place: the first byte, either trailer byte, a run of bb with no ba to end it, a
  // header that leaves no digest, or a bc among the bb.
  for (const Data& block : {
           Data{},
           Data{0x6a} + Data(124) + from_hex("33cc"),  // shorter than the modulus
           Data{0x6c} + Data(125) + from_hex("33cc"),
           Data{0x6a} + Data(125) + from_hex("34cc"),
           Data{0x6a} + Data(125) + from_hex("33bc"),
           Data{0x6b} + Data(125, 0xbb) + from_hex("33cc"),
           Data{0x6b} + Data(124, 0xbb) + from_hex("ba33cc"),
           Data{0x6b, 0xbb, 0xbc, 0xba} + Data(122) + from_hex("33cc"),
       }) {
    EXPECT_EQ(decrypt(checker, block), kBadData) << to_hex(block);
  }

  const Chain signer = layers<Z2_ALG_METH_x931_sign_add_padding>(1280);
  EXPECT_EQ(Z2_ALG_CTX_set(signer.get(), kItemDigest, &kMd5Fast), kBadValue);
  EXPECT_EQ(Z2_ALG_CTX_set(signer.get(), kItemDigest, nullptr), kNullArgument);
  // 0x0102 is 258, an even exponent.
  EXPECT_EQ(set_bytes(signer.get(), kItemRsaPublicExponent, Data{1, 2}), kBadValue);
  EXPECT_EQ(set_bytes(signer.get(), kItemRsaPublicExponent, {}), kBadValue);
  // The length must be 1024 bits plus a multiple of 256: 768 is too short and 1152 lies between
  // two steps.
  for (const uint32_t bits : {768, 1152})
    EXPECT_EQ(set_bytes(signer.get(), kItemRsaModulus, all_ones(bits)), kBadLength);
  // In 160 bytes a digest of 20 would leave 138 for the header, so the length error shows that the
  // signer does not carry on as before after the refused moduli.
  EXPECT_EQ(sign(signer, pattern(20)), kBadLength);
}

TEST_F(RsaPadding, OaepAgreesWithTheModel) {
  for (const Case& c : cases("blocks.rsp", "oaep")) {
    SCOPED_TRACE(c.text("Case"));
    const Data block = c.bytes("Block");
    const Z1_DGST_METH* const label_digest = digest_named(c.text("LabelDigest"));
    // The encoder takes the label digest by its own item, the decoder by the common one, which
    // also sets the mask digest. The mask digest must therefore be set afterwards.
    const Chain encoder = layers<Z2_ALG_METH_oaep_add_padding>(8 * size32(block), kItemOaepLabelDigest, label_digest);
    const Chain decoder = layers<Z2_ALG_METH_oaep_check_padding>(8 * size32(block), kItemOaepDigest, label_digest);
    for (Z2_ALG_CTX* const chain : {encoder.get(), decoder.get()}) {
      ASSERT_OK(Z2_ALG_CTX_set(chain, kItemOaepMaskDigest, digest_named(c.text("MaskDigest"))));
      ASSERT_OK(set_bytes(chain, kItemOaepLabel, c.bytes("Label")));
    }
    // A case with no message describes a block that must be refused.
    if (!c.has("Message")) {
      EXPECT_EQ(decrypt(decoder, block), kBadData);
      continue;
    }
    const Data message = c.bytes("Message");
    // Back to the start of the random stream, so that the encoder draws the seed with which the
    // expected block was made.
    stream.states[0] = 0;
    EXPECT_EQ(encrypt(encoder, message, block.size()), block);
    EXPECT_EQ(decrypt(decoder, block, message.size()), message);
  }
}

// With SHA-1, a block of 64 bytes holds at most 64 - 2 * 20 - 2 = 22 bytes of message. 328 bits
// are 41 bytes, one less than an empty message needs.
TEST_F(RsaPadding, OaepKeepsItsLimits) {
  const Chain encoder = layers<Z2_ALG_METH_oaep_add_padding>(512, kItemOaepDigest);
  const Chain decoder = layers<Z2_ALG_METH_oaep_check_padding>(512, kItemOaepDigest);
  const Data block = encrypt(encoder, pattern(22)).output;
  EXPECT_EQ(encrypt(encoder, pattern(23)), kBadLength);
  EXPECT_EQ(encrypt(encoder, {}, 63), kBufferTooSmall);
  EXPECT_EQ(decrypt(decoder, block, 21), kBufferTooSmall);
  EXPECT_EQ(decrypt(decoder, Data{0} + block), kBadLength);
  EXPECT_EQ(encrypt(layers<Z2_ALG_METH_oaep_add_padding>(328, kItemOaepDigest), {}), kBadLength);
  EXPECT_EQ(decrypt(layers<Z2_ALG_METH_oaep_check_padding>(328, kItemOaepDigest), {}), kBadLength);
  // A mask digest does not stand in for the label digest.
  EXPECT_EQ(encrypt(layers<Z2_ALG_METH_oaep_add_padding>(512, kItemOaepMaskDigest), {}), kNoDigest);
  EXPECT_EQ(encrypt(layers<Z2_ALG_METH_oaep_add_padding>(512, kItemOaepDigest, &kDigestNull), {}), kUnsuitableDigest);

  stream.longest = 19;
  // A seed shorter than the digest is not topped up: all 20 bytes are asked of the source, which
  // grants 19. With 21 bytes given, the source is not needed.
  ASSERT_OK(set_bytes(encoder.get(), kItemOaepSeed, pattern(19)));
  EXPECT_EQ(encrypt(encoder, {7}), kRefused);
  ASSERT_OK(set_bytes(encoder.get(), kItemOaepSeed, pattern(21)));
  EXPECT_EQ(decrypt(decoder, encrypt(encoder, {7}).output), Data{7});
}

TEST_F(RsaPadding, PssAgreesWithTheModel) {
  for (const Case& c : cases("blocks.rsp", "pss")) {
    SCOPED_TRACE(c.where);
    const Z1_DGST_METH* const digest = digest_named(c.text("Digest"));
    const Chain verifier = layers<Z2_ALG_METH_pss_check_padding>(c.number("Bits"), kItemPssDigest, digest);
    const bool valid = c.number("Valid") != 0;
    EXPECT_EQ(verifies(verifier, c.bytes("Block"), c.bytes("Hash")), valid);
    if (!valid) continue;

    const Chain signer = layers<Z2_ALG_METH_pss_add_padding>(c.number("Bits"), kItemPssDigest, digest);
    // No data but a length asks for a random salt of that length.
    const AlgBytes salt = {nullptr, c.number("SaltLength")};
    ASSERT_OK(Z2_ALG_CTX_set(signer.get(), kItemPssSalt, &salt));
    stream.states[0] = 0;
    EXPECT_EQ(sign(signer, c.bytes("Hash")), c.bytes("Block"));
    // Length zero is not the default, so the second signing would give another block.
    if (c.text("Case") == "no salt") continue;

    // The others have the default salt: as long as the digest, or as the modulus allows.
    ASSERT_OK(Z2_ALG_CTX_set(signer.get(), kItemPssSalt, nullptr));
    // The first signing has used up part of the stream; without the rewind the salt would differ.
    stream.states[0] = 0;
    EXPECT_EQ(sign(signer, c.bytes("Hash")), c.bytes("Block"));
  }
}

TEST_F(RsaPadding, PssKeepsItsLimits) {
  const Data hash = pattern(20);
  // PSS encodes into one bit less than the modulus and needs 20 + 2 bytes besides the salt. 169
  // bits leave 168, or 21 bytes, so this is the longest modulus that fails; 0 and 1 bit test the
  // subtraction itself.
  for (const uint32_t bits : {0, 1, 8, 160, 169}) {
    EXPECT_EQ(sign(layers<Z2_ALG_METH_pss_add_padding>(bits, kItemPssDigest), hash), kBadLength);
    EXPECT_FALSE(verifies(layers<Z2_ALG_METH_pss_check_padding>(bits, kItemPssDigest), {0xbc}, hash));
  }

  const Chain signer = layers<Z2_ALG_METH_pss_add_padding>(512, kItemPssDigest);
  // The default salt has 20 bytes, one more than the source grants.
  stream.longest = 19;
  EXPECT_EQ(sign(signer, hash), kRefused);
  // 64 - 20 - 2 = 42 is the longest salt. The two large lengths wrap in 32 bits when 22 is added,
  // to 0 and 21, and must not pass as short ones.
  for (const uint32_t length : {43U, UINT32_MAX - 21, UINT32_MAX}) {
    const AlgBytes salt = {nullptr, length};
    ASSERT_OK(Z2_ALG_CTX_set(signer.get(), kItemPssSalt, &salt));
    EXPECT_EQ(sign(signer, hash), kBadLength);
  }
  ASSERT_OK(set_bytes(signer.get(), kItemPssSalt, pattern(42)));
  const Data signature = sign(signer, hash).output;
  const Chain verifier = layers<Z2_ALG_METH_pss_check_padding>(512, kItemPssDigest);
  // The verifier is not told the salt length and has to find it in the block.
  EXPECT_TRUE(verifies(verifier, signature, hash));
  EXPECT_FALSE(verifies(verifier, Data{0} + signature, hash));
}

}  // namespace
}  // namespace velm::test
