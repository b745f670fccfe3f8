/*
 * Checks the X9.63 key derivation objects, which hash a secret, a counter and optional shared info
 * into a key of the length asked for. NIST vectors cover the five SHA variants, with the inputs of
 * one object replaced from case to case. A second test covers a missing secret, refused inputs and
 * the rule that the object does not hand its secret back.
 */
#include <velm/kdf_info.h>

#include "support/api_test.h"
#include "support/hygiene.h"

namespace velm::test {
namespace {

class X963 : public ApiTest {
 protected:
  Data derive(size_t length) {
    Data key = pattern(length);
    must(Z_CR_derive_key_data(kdf.get(), size32(key), key.data()));
    return key;
  }

  const Data secret = pattern(24);
  Object kdf = make(Z_CR_TYPE_KDF, Z_CR_ID_KDF_X963_SHA1);
};

// Each section keeps one object, so every case replaces the inputs of the one before.
TEST_F(X963, MatchesNist) {
  const std::map<std::string, int32_t> ids = {{"SHA-1", Z_CR_ID_KDF_X963_SHA1},
                                              {"SHA-224", Z_CR_ID_KDF_X963_SHA224},
                                              {"SHA-256", Z_CR_ID_KDF_X963_SHA256},
                                              {"SHA-384", Z_CR_ID_KDF_X963_SHA384},
                                              {"SHA-512", Z_CR_ID_KDF_X963_SHA512}};
  for (const Case& vector : read_cases(debian_vectors("KDF/ansx963_2001.txt"))) {
    SCOPED_TRACE(vector.where);
    // The first case of a section brings a new object, made for the hash that the section names.
    if (vector.index == 0) kdf = make(Z_CR_TYPE_KDF, ids.at(vector.section.front()));
    // An empty item would be refused, so it is left unset. That is right only while no earlier
    // case of the section has set any shared info.
    if (const Data info = vector.bytes("SharedInfo"); !info.empty()) must(set(kdf, Z_CR_INFO_KDF_SHARED_INFO, info));
    must(set(kdf, Z_CR_INFO_KDF_SECRET, vector.bytes("Z")));
    Data expected = vector.bytes("key_data");
    EXPECT_EQ(derive(expected.size()), expected);
    // A shorter key is the start of the longer one, and 7 bytes end inside the first digest.
    expected.resize(7);
    EXPECT_EQ(derive(expected.size()), expected);
  }
}

TEST_F(X963, NeedsASecretAndNeverGivesItOut) {
  const ReleaseWatch watch({secret});
  uint8_t out = 0;
  EXPECT_EQ(Z_CR_derive_key_data(kdf.get(), 1, &out), Z_ERR_NULL_ARG);
  ASSERT_OK(set(kdf, Z_CR_INFO_KDF_SECRET, secret));
  for (const int32_t id : {Z_CR_INFO_KDF_SECRET, Z_CR_INFO_KDF_SHARED_INFO}) {
    EXPECT_EQ(set(kdf, id, Z_ITEM{0, &out}), Z_ERR_BAD_DATA);
    EXPECT_EQ(set(kdf, id, Z_ITEM{1, nullptr}), Z_ERR_BAD_DATA);
    // The secret is set, yet reading it gives a null pointer.
    EXPECT_EQ(get<Z_ITEM>(kdf, id).data, nullptr);
  }
  EXPECT_EQ(set(kdf, Z_CR_INFO_ITERATIONS, 1), Z_ERR_NOT_SUPPORTED);
  // Twenty bytes are one SHA-1 digest, so a single round with counter 1 gives the key. The match
  // also shows that the refused settings left the secret in place and added no shared info.
  EXPECT_EQ(derive(20), digest_of(Z_CR_ID_SHA1, secret + from_hex("00000001")));
  EXPECT_EQ(get<uint32_t>(kdf, Z_CR_INFO_KEY_LENGTH), 20U);
  // The release must happen while the watch is still alive.
  kdf.reset();
}

}  // namespace
}  // namespace velm::test
