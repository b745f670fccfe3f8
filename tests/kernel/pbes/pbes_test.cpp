/*
 * Exercises password-based encryption through the cipher API: results against vector files, which
 * settings are refused and when, retries after too little room, and failed allocations. The tests
 * set password, salt, iterations and, for PBES2, a PRF and a cipher on the shared `pbes` object,
 * then init it with a null key, since the key is derived from those settings. Data is taken only
 * after a successful init. `check` replaces `pbes` with copies of itself, so later steps run on a
 * copy.
 */
#include <velm/cipher_info.h>
#include <velm/kdf_info.h>

#include "kernel/cipher/cipher_fixture.h"
#include "support/hygiene.h"

namespace velm::test {
namespace {

class Pbes : public CipherTest {
 protected:
  // Both directions, whole and then in pieces across copies. The last init is that of a copy.
  void check(const Case& vector, Z_ITEM* iv) {
    const Data plaintext = vector.bytes("PLAINTEXT");
    const Data ciphertext = vector.bytes("CIPHERTEXT");
    const size_t room = ciphertext.size();
    ASSERT_OK(Z_CR_encrypt_init(pbes.get(), nullptr, iv));
    EXPECT_EQ(transform(Z_CR_encrypt, pbes, plaintext, room), ciphertext);
    ASSERT_OK(Z_CR_decrypt_init(pbes.get(), nullptr, iv));
    EXPECT_EQ(transform(Z_CR_decrypt, pbes, ciphertext, room), plaintext);

    // The object is swapped for its copy after each piece, so a partly filled block and the
    // chaining state must survive the copying. `room` is the length of the whole ciphertext, which
    // is enough for any single piece.
    const auto in_pieces = [&](auto next, auto final, const Data& in) {
      Data out;
      for (const auto piece : odd_pieces(in)) {
        out = out + transform(next, pbes, piece, room);
        pbes = duplicate(pbes);
      }
      return out + output(final, pbes, room);
    };
    ASSERT_OK(Z_CR_encrypt_init(pbes.get(), nullptr, iv));
    EXPECT_EQ(in_pieces(Z_CR_encrypt_update, Z_CR_encrypt_final, plaintext), ciphertext);
    ASSERT_OK(Z_CR_decrypt_init(pbes.get(), nullptr, iv));
    EXPECT_EQ(in_pieces(Z_CR_decrypt_update, Z_CR_decrypt_final, ciphertext), plaintext);
  }

  // PBES1 reads the first three members.
  Z_STATUS configure(int32_t prf = Z_CR_ID_HMAC_SHA1, int32_t cipher = Z_CR_ID_DES_CBC) {
    return set(pbes, Z_CR_INFO_PBES_PARAMETERS, Z_CR_PBES2_PARAMETERS{item(password), item(salt), 2, prf, cipher});
  }

  // Encrypts 24 bytes in place and gives back only the status, which tells whether the object
  // takes data in its present state.
  Z_STATUS update() {
    uint8_t out[32];
    uint32_t length = sizeof out;
    return Z_CR_encrypt_update(pbes.get(), out, 24, out, &length);
  }

  const Data password = pattern(12, 2);
  const Data salt = pattern(8, 3);
  // Members are initialised in the order of their declaration, so `salt` has to stand above this
  // one. Its 8 bytes fit the block of DES, the cipher that `configure` picks by default.
  Z_ITEM some_iv = item(salt);
  Object pbes = make(Z_CR_TYPE_CIPHER, Z_CR_ID_PBES2);
};

TEST_F(Pbes, Version1MatchesTheModel) {
  for (const Case& vector : read_cases(project_vectors("kernel/pbes/pbes1.rsp"))) {
    SCOPED_TRACE(vector.where);
    pbes = make(Z_CR_TYPE_CIPHER, vector.number("ID"));
    ASSERT_OK(set(pbes, Z_CR_INFO_PASSWORD, vector.bytes("PASSWORD")));
    ASSERT_OK(set(pbes, Z_CR_INFO_SALT, vector.bytes("SALT")));
    ASSERT_OK(set(pbes, Z_CR_INFO_ITERATIONS, vector.number("ITERATIONS")));
    // The parameters are read and written back unchanged, so the results checked next also show
    // that the getter's answer is one the setter takes.
    ASSERT_OK(set(pbes, Z_CR_INFO_PBES_PARAMETERS, get<Z_CR_PBES1_PARAMETERS>(pbes, Z_CR_INFO_PBES_PARAMETERS)));
    check(vector, nullptr);
  }
}

// One object serves all cases, so each choice of cipher must drop the settings of the last.
TEST_F(Pbes, Version2MatchesTheModel) {
  const std::pair<const char*, int32_t> kCipherSettings[] = {{"KEY_LENGTH", Z_CR_INFO_DERIVED_KEY_LENGTH},
                                                             {"RC2_BITS", Z_CR_INFO_PBES2_RC2_BITS},
                                                             {"RC5_ROUNDS", Z_CR_INFO_PBES2_RC5_ROUNDS}};
  for (const Case& vector : read_cases(project_vectors("kernel/pbes/pbes2.rsp"))) {
    SCOPED_TRACE(vector.where);
    ASSERT_OK(set(pbes, Z_CR_INFO_PASSWORD, vector.bytes("PASSWORD")));
    ASSERT_OK(set(pbes, Z_CR_INFO_SALT, vector.bytes("SALT")));
    ASSERT_OK(set(pbes, Z_CR_INFO_ITERATIONS, vector.number("ITERATIONS")));
    ASSERT_OK(set(pbes, Z_CR_INFO_PBES2_PRF, vector.number("PRF")));
    ASSERT_OK(set(pbes, Z_CR_INFO_PBES2_CIPHER, vector.number("CIPHER")));
    // This round trip and the choice of cipher come before the loop, because choosing a cipher
    // drops the settings that the loop makes.
    ASSERT_OK(set(pbes, Z_CR_INFO_PBES_PARAMETERS, get<Z_CR_PBES2_PARAMETERS>(pbes, Z_CR_INFO_PBES_PARAMETERS)));
    for (const auto& [name, id] : kCipherSettings) {
      if (!vector.has(name)) continue;
      ASSERT_OK(set(pbes, id, vector.number(name)));
      EXPECT_EQ(get<uint32_t>(pbes, id), vector.number(name));
    }
    const Data iv = vector.bytes("IV");
    Z_ITEM iv_item = item(iv);
    check(vector, &iv_item);
  }
}

TEST_F(Pbes, Version1TakesNeitherKeyNorIvAndNoDataBeforeAnInit) {
  pbes = make(Z_CR_TYPE_CIPHER, Z_CR_ID_PBE_SHA1_DES);
  // Nothing is set yet, so the init lacks its parameters. Once `configure` has run, the two
  // refusals below are due to the key and to the IV alone.
  EXPECT_EQ(Z_CR_encrypt_init(pbes.get(), nullptr, nullptr), Z_ERR_NULL_ARG);
  ASSERT_OK(configure());
  EXPECT_EQ(Z_CR_encrypt_init(pbes.get(), secret_key(salt).get(), nullptr), Z_ERR_BAD_VALUE);
  EXPECT_EQ(Z_CR_encrypt_init(pbes.get(), nullptr, &some_iv), Z_ERR_BAD_VALUE);
  EXPECT_EQ(set(pbes, Z_CR_INFO_DERIVED_KEY_LENGTH, 20), Z_ERR_NOT_SUPPORTED);
  // Both inits above were refused, so the object still has none.
  EXPECT_NE(update(), Z_OK);
}

TEST_F(Pbes, Version2SaysWhatIsStillMissing) {
  // The status names the first gap found: Z_ERR_FAILED without a cipher, Z_ERR_BAD_VALUE without a
  // PRF, and Z_ERR_NULL_ARG while password and salt are missing. Each set below closes one gap and
  // moves the init on to the next.
  const auto init = [&] { return Z_CR_encrypt_init(pbes.get(), nullptr, &some_iv); };
  Z_CR* copy = nullptr;
  EXPECT_EQ(update(), Z_ERR_NULL_ARG);
  EXPECT_EQ(init(), Z_ERR_FAILED);
  EXPECT_EQ(set(pbes, Z_CR_INFO_KEY_LENGTH, 8), Z_ERR_FAILED);
  ASSERT_OK(set(pbes, Z_CR_INFO_PBES2_CIPHER, Z_CR_ID_DES_CBC));
  EXPECT_EQ(init(), Z_ERR_BAD_VALUE);
  ASSERT_OK(set(pbes, Z_CR_INFO_PBES2_PRF, Z_CR_ID_HMAC_SHA1));
  EXPECT_EQ(init(), Z_ERR_NULL_ARG);

  // Password, salt and iterations precede the PRF in the structure and are kept although the PRF
  // is refused. The earlier PRF and cipher stay too, which is why the init further down succeeds.
  EXPECT_EQ(configure(Z_CR_ID_HMAC_MD5), Z_ERR_BAD_VALUE);
  // All settings are there, but no init has succeeded so far, and in that state a copy is refused.
  EXPECT_EQ(Z_CR_dup(pbes.get(), &copy), Z_ERR_NULL_ARG);
  EXPECT_EQ(Z_CR_encrypt_init(pbes.get(), secret_key(salt).get(), &some_iv), Z_ERR_BAD_VALUE);
  EXPECT_EQ(Z_CR_encrypt_init(pbes.get(), nullptr, nullptr), Z_ERR_NULL_ARG);
  EXPECT_OK(init()) << "the members before the refused one were taken";

  // The password is refused as it is set, whereas the salt is taken and refused only by the init.
  EXPECT_EQ(set(pbes, Z_CR_INFO_PASSWORD, from_text("")), Z_ERR_BAD_VALUE);
  EXPECT_OK(set(pbes, Z_CR_INFO_SALT, from_text("")));
  EXPECT_EQ(init(), Z_ERR_BAD_VALUE);
}

TEST_F(Pbes, Version2ChecksASettingAgainstItsCipher) {
  // Each row gives a cipher, a setting, its value and the expected status. IV lengths count bytes
  // and block sizes count bits: for RC5, 8 and 64 mean the same block and are taken, 16 and 128
  // mean a larger one that is not supported, and 12 bytes or 8 bits are bad values.
  const std::tuple<int32_t, int32_t, uint32_t, Z_STATUS> kSettings[] = {
      {Z_CR_ID_AES_256_CBC, Z_CR_INFO_KEY_LENGTH, 16, Z_ERR_BAD_VALUE},
      {Z_CR_ID_AES_256_CBC, Z_CR_INFO_IV_LENGTH, 16, Z_ERR_NOT_SUPPORTED},
      {Z_CR_ID_AES_256_CBC, Z_CR_INFO_PADDING, 0, Z_ERR_NOT_SUPPORTED},
      {Z_CR_ID_AES_256_CBC, Z_CR_INFO_PBES2_CIPHER, Z_CR_ID_AES_256_ECB, Z_ERR_BAD_VALUE},
      {Z_CR_ID_AES_256_CBC, Z_CR_INFO_PBES2_PRF, Z_CR_ID_SHA1, Z_ERR_BAD_VALUE},
      {Z_CR_ID_AES_256_CBC, Z_CR_INFO_ITERATIONS, 0, Z_ERR_BAD_VALUE},
      {Z_CR_ID_RC2_CBC, Z_CR_INFO_KEY_LENGTH, 129, Z_ERR_BAD_VALUE},
      {Z_CR_ID_RC2_CBC, Z_CR_INFO_PBES2_RC2_BITS, 0, Z_ERR_BAD_VALUE},
      {Z_CR_ID_RC2_CBC, Z_CR_INFO_PBES2_RC2_BITS, 1025, Z_ERR_BAD_VALUE},
      {Z_CR_ID_RC2_CBC, Z_CR_INFO_PBES2_RC5_ROUNDS, 12, Z_ERR_NOT_SUPPORTED},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_PBES2_RC2_BITS, 64, Z_ERR_NOT_SUPPORTED},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_PBES2_RC5_ROUNDS, 13, Z_ERR_BAD_VALUE},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_PBES2_RC5_ROUNDS, 255, Z_OK},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_IV_LENGTH, 12, Z_ERR_BAD_VALUE},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_IV_LENGTH, 8, Z_OK},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_IV_LENGTH, 16, Z_ERR_NOT_SUPPORTED},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_CIPHER_BLOCK_SIZE, 8, Z_ERR_BAD_VALUE},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_CIPHER_BLOCK_SIZE, 64, Z_OK},
      {Z_CR_ID_RC5_CBC, Z_CR_INFO_CIPHER_BLOCK_SIZE, 128, Z_ERR_NOT_SUPPORTED},
      {Z_CR_ID_AES_128_CBC, Z_CR_INFO_CIPHER_BLOCK_SIZE, 128, Z_ERR_NOT_SUPPORTED},
  };
  for (const auto& [cipher, id, value, status] : kSettings) {
    // Choosing the cipher anew drops what the row before has set, so the rows do not depend on
    // each other.
    ASSERT_OK(set(pbes, Z_CR_INFO_PBES2_CIPHER, cipher));
    EXPECT_EQ(set(pbes, id, value), status) << "cipher " << cipher << ", id " << id << ", value " << value;
  }
}

// The cipher of a PBES object pads the message, and a call that it refuses for want of room changes nothing.
TEST_F(Pbes, RetriesAfterTooLittleRoomAreExact) {
  // The second number is the cipher's block size in bytes: 8 for DES and RC2, 16 for the AES that
  // PBES2 is given below.
  const std::pair<int32_t, uint32_t> kSchemes[] = {
      {Z_CR_ID_PBE_SHA1_DES, 8}, {Z_CR_ID_PBE_MD5_RC2_64, 8}, {Z_CR_ID_PBES2, 16}};
  const Data iv = pattern(16, 4);
  for (const auto& scheme : kSchemes) {
    const int32_t id = scheme.first;
    SCOPED_TRACE(id);
    const auto start = [&](const Direction& way, View front) {
      // `front` is captured by value because the parameter is gone by the time the inner lambda
      // runs. `id` and `iv` may be captured by reference, as they live until the end of the
      // iteration that uses the lambda.
      return [&, front] {
        Object object = make(Z_CR_TYPE_CIPHER, id);
        must(set(object, Z_CR_INFO_PBES_PARAMETERS,
                 Z_CR_PBES2_PARAMETERS{item(password), item(salt), 2, Z_CR_ID_HMAC_SHA1, Z_CR_ID_AES_128_CBC}));
        Z_ITEM iv_item = item(iv);
        must(way.init(object.get(), nullptr, id == Z_CR_ID_PBES2 ? &iv_item : nullptr));
        // The qualified name is needed because `Pbes::update` hides the one of the base class.
        CipherTest::update(way, object, front);
        return object;
      };
    };
    expect_exact_padded_retries(start, scheme.second);
  }
}

TEST_F(Pbes, SurvivesEveryFailedAllocationAndWipesThePassword) {
  const ReleaseWatch watch({password});
  for (const int32_t id : {Z_CR_ID_PBE_MD5_RC2_64, Z_CR_ID_PBES2}) {
    Z_CR* made = nullptr;
    starve([&] { return Z_CR_new(context, Z_CR_TYPE_CIPHER, id, 0, &made); });
    pbes.reset(made);
    starve([&] { return configure(); });
    starve([&] { return Z_CR_encrypt_init(pbes.get(), nullptr, id == Z_CR_ID_PBES2 ? &some_iv : nullptr); });
    starve([&] { return Z_CR_dup(pbes.get(), &made); });
    // This frees the original and keeps the copy, so the update below shows that the copy works
    // without it.
    pbes.reset(made);
    EXPECT_OK(update());
    // `pbes` is a member of the fixture and would outlive `watch`, so it is released here, while
    // the watch is still there to see it.
    pbes.reset();
  }
}

}  // namespace
}  // namespace velm::test
