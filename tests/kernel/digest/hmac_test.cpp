/*
 * Checks HMAC objects that make or verify MACs, against the RFC vectors and for the way they hold
 * on to a key. An init takes the key; update and final calls, or one whole call, then work under
 * it for any number of messages. The fixture supplies a SHA-256 example with a known result, which
 * the later tests use to see whether key and state are intact. Further tests cover a missing key,
 * failing allocations and a restart under the kept key.
 */
#include <set>

#include "support/api_test.h"

namespace velm::test {
namespace {

class Hmac : public ApiTest {
 protected:
  Z_STATUS verdict(const Object& verifier, const Data& data, const Data& mac) {
    // The starting value is neither of the two verdicts the tests expect, so a call that set
    // nothing would be noticed.
    Z_STATUS result = Z_ERR_IO;
    must(Z_CR_verify_mac(verifier.get(), data.data(), size32(data), mac.data(), size32(mac), &result));
    return result;
  }

  // This does no init, so the object must already have its key.
  Data mac_of(const Object& object) { return transform(Z_CR_mac, object, message, expected.size()); }

  // RFC 4231, 4.3.
  const Data key = from_text("Jefe");
  const Data message = from_text("what do ya want for nothing?");
  const Data expected = from_hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

  Object hmac = make(Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA256, Z_CR_SUB_MAC);
};

TEST_F(Hmac, MakesAndVerifiesTheMacsOfRfc2202AndRfc4231) {
  const std::tuple<int32_t, std::string, uint32_t> kFiles[] = {
      {Z_CR_ID_HMAC_MD5, "2202-md5", 64},        {Z_CR_ID_HMAC_SHA1, "2202-sha1", 64},
      {Z_CR_ID_HMAC_SHA224, "4231-sha224", 64},  {Z_CR_ID_HMAC_SHA256, "4231-sha256", 64},
      {Z_CR_ID_HMAC_SHA384, "4231-sha384", 128}, {Z_CR_ID_HMAC_SHA512, "4231-sha512", 128},
  };
  for (const auto& [id, file, block_size] : kFiles) {
    Object maker = make(Z_CR_TYPE_MAC, id, Z_CR_SUB_MAC);
    const Object verifier = make(Z_CR_TYPE_MAC, id, Z_CR_SUB_VERIFY);
    EXPECT_EQ(get<uint32_t>(maker, Z_CR_INFO_DIGEST_BLOCK_SIZE), block_size);
    for (const Case& vector : read_cases(debian_vectors("HMAC/rfc-" + file + ".txt"))) {
      SCOPED_TRACE(vector.where);
      const Data data = vector.bytes("Msg");
      Data mac = vector.bytes("MD");
      EXPECT_EQ(get<uint32_t>(maker, Z_CR_INFO_DIGEST_LENGTH), mac.size());
      // The key object is a temporary and is released at the end of this statement; the later MACs
      // rely on what the MAC object has kept.
      ASSERT_OK(Z_CR_mac_init(maker.get(), secret_key(vector.bytes("Key")).get()));
      ASSERT_OK(Z_CR_verify_mac_init(verifier.get(), secret_key(vector.bytes("Key")).get()));
      EXPECT_EQ(transform(Z_CR_mac, maker, data, mac.size()), mac);

      // No init from here on: each final leaves the object ready under the same key.
      for (const auto piece : odd_pieces(data)) {
        ASSERT_OK(Z_CR_mac_update(maker.get(), piece.data(), size32(piece)));
        ASSERT_OK(Z_CR_verify_mac_update(verifier.get(), piece.data(), size32(piece)));
        // A copy made in the middle of a message has to carry both the key and the partial digest.
        maker = duplicate(maker);
      }
      EXPECT_EQ(output(Z_CR_mac_final, maker, mac.size()), mac);
      Z_STATUS result = Z_ERR_IO;
      ASSERT_OK(Z_CR_verify_mac_final(verifier.get(), mac.data(), size32(mac), &result));
      EXPECT_OK(result);

      // A longer message, a longer MAC and a shorter MAC are all mismatches and not failed calls.
      // In particular, a correct MAC that lacks its last byte does not pass as a truncated one.
      EXPECT_EQ(verdict(verifier, data + Data{0}, mac), Z_ERR_FAILED);
      EXPECT_EQ(verdict(verifier, data, mac + Data{0}), Z_ERR_FAILED);
      EXPECT_EQ(verdict(verifier, data, Data(mac.begin(), mac.end() - 1)), Z_ERR_FAILED);
      // The right MAC still passes after three mismatches, with no init between.
      EXPECT_OK(verdict(verifier, data, mac));
      mac.back() ^= 1;
      EXPECT_EQ(verdict(verifier, data, mac), Z_ERR_FAILED);
    }
  }
}

// RFC 2104, 2: a key is filled up with zeros, and hashed only if it is longer than a block.
TEST_F(Hmac, TakesKeysFromNoneToBeyondABlock) {
  const auto under = [&](const Data& bytes) {
    must(Z_CR_mac_init(hmac.get(), secret_key(bytes).get()));
    return mac_of(hmac);
  };
  // The four key bytes and 60 zeros fill the 64-byte block exactly, which is what the padding
  // would have produced from the short key.
  EXPECT_EQ(under(key + Data(60)), expected);
  // At 65 bytes the key is one over the block, so it must act like its own SHA-256 digest.
  EXPECT_EQ(under(key + Data(61)), under(digest_of(Z_CR_ID_SHA256, key + Data(61))));
  EXPECT_EQ(under(Data{}), under(Data(64)));
}

// The digest layer's statuses come through unconverted, as crypto.h says.
constexpr auto kLayerNoMemory = static_cast<Z_STATUS>(10003);
constexpr auto kLayerNoKey = static_cast<Z_STATUS>(10015);

TEST_F(Hmac, DoesNothingWithoutAKey) {
  uint8_t out[32];
  uint32_t length = 0;
  Z_CR* copy = nullptr;
  // A null key means the one already held, and a new object holds none.
  EXPECT_EQ(Z_CR_mac_init(hmac.get(), nullptr), Z_ERR_INVALID_STATE);
  EXPECT_EQ(Z_CR_mac_update(hmac.get(), message.data(), size32(message)), kLayerNoKey);
  EXPECT_EQ(Z_CR_mac_final(hmac.get(), out, &length), kLayerNoKey);
  // Which status the copy gives is left open; what counts is that it fails and hands out no
  // object.
  EXPECT_NE(Z_CR_dup(hmac.get(), &copy), Z_OK);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(set(hmac, Z_CR_INFO_IMPLEMENTATION_INDEX, 0), Z_ERR_NOT_AVAILABLE);
}

TEST_F(Hmac, ReportsTheDigestLayersLackOfMemoryAsItIs) {
  std::set<Z_STATUS> refusals;
  // Each round makes the next allocation fail, first number 0, then 1 and so on. The round in
  // which none was refused shows that creation needs no more than nth allocations, and ends the
  // loop before its status is recorded.
  for (size_t nth = 0;; ++nth) {
    Z_CR* made = nullptr;
    tracking::fail_allocation(nth);
    const Z_STATUS status = Z_CR_new(context, Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA256, Z_CR_SUB_MAC, &made);
    const bool refused = tracking::stop_failing();
    Z_CR_free(made);
    if (!refused) break;
    refusals.insert(status);
  }
  // Equality demands both statuses: some allocations fail in the object's own layer and some in
  // the digest layer below.
  EXPECT_EQ(refusals, (std::set<Z_STATUS>{Z_ERR_ALLOC_FAILURE, kLayerNoMemory}));
}

TEST_F(Hmac, StartsAgainUnderTheKeptKeyWithoutAllocating) {
  ASSERT_OK(Z_CR_mac_init(hmac.get(), secret_key(key).get()));
  hmac = duplicate(hmac);
  // The count is taken after the copy, which may allocate.
  const size_t before = tracking::allocations();
  // These bytes are there to be dropped: the init with a null key must clear them and keep the
  // key.
  ASSERT_OK(Z_CR_mac_update(hmac.get(), key.data(), size32(key)));
  ASSERT_OK(Z_CR_mac_init(hmac.get(), nullptr));
  EXPECT_EQ(mac_of(hmac), expected);
  EXPECT_EQ(tracking::allocations(), before);
}

}  // namespace
}  // namespace velm::test
