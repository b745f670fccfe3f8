/*
 * Checks the PBKDF1 and PBKDF2 objects, which need a password, a salt, an iteration count and a
 * key length before they derive. The values are set one by one or together in one structure, and
 * the derived key is compared with RFC 6070 or stored vectors. The remaining tests look at the
 * limits of each value, at the status for each missing one, and at whether the password is wiped
 * from released memory.
 */
#include <velm/kdf_info.h>

#include "support/api_test.h"
#include "support/hygiene.h"

namespace velm::test {
namespace {

class Pbkdf : public ApiTest {
 protected:
  // The status is returned rather than checked, because one test expects it to be a refusal.
  Z_STATUS configure(const Data& with_password, const Data& with_salt, uint32_t iterations, uint32_t length) {
    return set(kdf, Z_CR_INFO_PBKDF_PARAMETERS,
               Z_CR_PBKDF_PARAMETERS{item(with_password), item(with_salt), iterations, length});
  }

  Data derive() {
    // The buffer takes its size from the object, so the key length has to be set beforehand.
    Data key = pattern(get<uint32_t>(kdf, Z_CR_INFO_DERIVED_KEY_LENGTH));
    must(Z_CR_derive_key(kdf.get(), key.data()));
    return key;
  }

  const Data password = pattern(12, 2);
  const Data salt = pattern(8, 3);
  Object kdf = make(Z_CR_TYPE_KDF, Z_CR_ID_PBKDF2_HMAC_SHA1);
};

// The file writes a zero byte as \0.
Data unescaped(std::string text) {
  // At most one escape is replaced, two characters by one byte: ten characters such as pass\0word
  // become nine bytes.
  if (const size_t place = text.find("\\0"); place != std::string::npos) text.replace(place, 2, 1, '\0');
  return from_text(text);
}

TEST_F(Pbkdf, MatchesRfc6070) {
  for (const Case& vector : read_cases(debian_vectors("KDF/rfc-6070-PBKDF2-SHA1.txt"))) {
    SCOPED_TRACE(vector.where);
    if (vector.number("ITERATIONS") > 4096) continue;  // one case has 2^24, which takes minutes under emulation
    ASSERT_OK(set(kdf, Z_CR_INFO_DERIVED_KEY_LENGTH, vector.number("LENGTH")));
    ASSERT_OK(set(kdf, Z_CR_INFO_ITERATIONS, vector.number("ITERATIONS")));
    ASSERT_OK(set(kdf, Z_CR_INFO_SALT, unescaped(vector.text("SALT"))));
    ASSERT_OK(set(kdf, Z_CR_INFO_PASSWORD, unescaped(vector.text("PASSWORD"))));
    EXPECT_EQ(derive(), vector.bytes("DERIVED_KEY"));
  }
}

TEST_F(Pbkdf, EverySchemeMatchesTheModelAlsoFromTheValuesItLent) {
  for (const Case& vector : read_cases(project_vectors("kernel/kdf/pbkdf.rsp"))) {
    SCOPED_TRACE(vector.where);
    const Data expected = vector.bytes("KEY");
    kdf = make(Z_CR_TYPE_KDF, vector.number("ID"));
    ASSERT_OK(configure(vector.bytes("PASSWORD"), vector.bytes("SALT"), vector.number("ITERATIONS"), size32(expected)));
    EXPECT_EQ(derive(), expected);
    // The structure just read goes back into the same object, so its pointers may refer to the
    // object's own password and salt. Releasing those before copying them would destroy the input.
    ASSERT_OK(set(kdf, Z_CR_INFO_PBKDF_PARAMETERS, get<Z_CR_PBKDF_PARAMETERS>(kdf, Z_CR_INFO_PBKDF_PARAMETERS)));
    EXPECT_EQ(derive(), expected);
  }
}

TEST_F(Pbkdf, RefusesValuesOutOfRange) {
  // PBKDF1 cannot give more than one digest, so 21 bytes are too many for SHA-1 and 17 for MD5 and
  // MD2, and its salt must have exactly 8 bytes. For PBKDF2 an empty salt, zero iterations and a
  // zero key length are refused.
  const std::tuple<int32_t, size_t, uint32_t, uint32_t> kRefused[] = {
      // id, salt length, iterations, key length
      {Z_CR_ID_PBKDF1_SHA1, 8, 1, 21},      {Z_CR_ID_PBKDF1_MD5, 8, 1, 17},      {Z_CR_ID_PBKDF1_MD2, 8, 1, 17},
      {Z_CR_ID_PBKDF1_SHA1, 7, 1, 1},       {Z_CR_ID_PBKDF1_SHA1, 16, 1, 1},     {Z_CR_ID_PBKDF2_HMAC_SHA1, 0, 1, 1},
      {Z_CR_ID_PBKDF2_HMAC_SHA1, 8, 0, 20}, {Z_CR_ID_PBKDF2_HMAC_SHA1, 8, 1, 0},
  };
  for (const auto& [id, salt_length, iterations, key_length] : kRefused) {
    kdf = make(Z_CR_TYPE_KDF, id);
    EXPECT_EQ(configure(password, pattern(salt_length), iterations, key_length), Z_ERR_BAD_VALUE);
    // The password is stored before the refused value is reached, while the key length is still at
    // zero.
    EXPECT_EQ(data_of(get<Z_ITEM>(kdf, Z_CR_INFO_PASSWORD)), password) << "what came before the refusal stays";
    EXPECT_EQ(get<uint32_t>(kdf, Z_CR_INFO_DERIVED_KEY_LENGTH), 0U);
  }
  EXPECT_EQ(set(kdf, Z_CR_INFO_PASSWORD, Z_ITEM{}), Z_ERR_NULL_ARG);
  // A length without a pointer is refused before anything is read.
  EXPECT_EQ(set(kdf, Z_CR_INFO_SALT, Z_ITEM{8, nullptr}), Z_ERR_NULL_ARG);
  EXPECT_EQ(set(kdf, Z_CR_INFO_KEY_LENGTH, 20), Z_ERR_NOT_SUPPORTED);
}

TEST_F(Pbkdf, DerivesOnlyWithAllFourValuesAndWipesThePasswordOnEveryPath) {
  const ReleaseWatch watch({password});
  for (const int32_t id : {Z_CR_ID_PBKDF1_SHA1, Z_CR_ID_PBKDF2_HMAC_SHA512}) {
    uint8_t out[16];
    const auto attempt = [&] { return Z_CR_derive_key(kdf.get(), out); };
    kdf = make(Z_CR_TYPE_KDF, id);
    // A missing password or salt is reported as a null argument, a missing iteration count or key
    // length as a bad value. The statuses below change as the gaps are filled.
    EXPECT_EQ(attempt(), Z_ERR_NULL_ARG);
    // The password is not set again later, so it must be in place once starve is done.
    starve([&] { return set(kdf, Z_CR_INFO_PASSWORD, password); });
    EXPECT_EQ(attempt(), Z_ERR_NULL_ARG);
    ASSERT_OK(set(kdf, Z_CR_INFO_SALT, salt));
    EXPECT_EQ(attempt(), Z_ERR_BAD_VALUE);
    ASSERT_OK(set(kdf, Z_CR_INFO_ITERATIONS, 3));
    EXPECT_EQ(attempt(), Z_ERR_BAD_VALUE);
    // Sixteen bytes stay within the 20 that PBKDF1 with SHA-1 can give, so both algorithms can use
    // one buffer.
    ASSERT_OK(set(kdf, Z_CR_INFO_DERIVED_KEY_LENGTH, uint32_t{sizeof out}));
    starve(attempt);
    // Releasing the object inside the loop lets the watch see it go.
    kdf.reset();
  }
}

}  // namespace
}  // namespace velm::test
