// RSA cipher and signature objects: their keys, settings and refusals.
#include "fixture.h"

namespace velm::test {
namespace {

class Rsa : public RsaTest {
 protected:
  Key key_without(std::initializer_list<int32_t> ids) const {
    KeyFields rest = fields;
    for (const int32_t id : ids) rest.erase(id);
    return rsa_key(rest);
  }

  Key key_with(int32_t id, const Data& bytes) const {
    KeyFields more = fields;
    more[id] = bytes;
    return rsa_key(more);
  }

  // This must stand before key, since members are initialised in the order of their declaration
  // and key is built from it.
  const KeyFields fields = sample_key();
  const Key key = rsa_key(fields);
  const Data digest = pattern(20);
};

TEST_F(Rsa, EveryCipherSchemeUndoesItselfBlockAfterBlock) {
  // With a modulus of 128 bytes, PKCS #1 padding takes at least 11, which leaves 117, and OAEP
  // with SHA-1 takes 2 * 20 + 2 = 42, which leaves 86.
  const struct {
    int32_t id;
    size_t longest;
  } schemes[] = {{Z_CR_ID_RSA_PKCS1, 117},
                 {Z_CR_ID_RSA_PKCS1_RAW, 117},
                 {Z_CR_ID_RSA_PKCS1_SSL, 117},
                 {Z_CR_ID_RSA_PKCS1_OAEP, 86}};
  for (const auto [id, longest] : schemes) {
    for (const auto& [there, back] :
         {std::pair{Z_CR_SUB_PUB_ENC, Z_CR_SUB_PRIV_DEC}, std::pair{Z_CR_SUB_PRIV_ENC, Z_CR_SUB_PUB_DEC}}) {
      SCOPED_TRACE(testing::Message() << id << " " << there);
      const Object encrypter = cipher(id, there, key);
      const Object decrypter = cipher(id, back, key);
      Data out(kSampleLength);
      // The refusals come first, so the round trips below also show that a refused call leaves the
      // objects usable.
      EXPECT_EQ(attempt(encrypter, pattern(longest + 1), out), Z_ERR_BAD_LENGTH);
      EXPECT_EQ(attempt(decrypter, pattern(100), out), Z_ERR_BAD_DATA);
      for (const size_t size : {size_t{1}, longest})
        EXPECT_EQ(run(decrypter, run(encrypter, pattern(size))), pattern(size));
    }
  }
}

TEST_F(Rsa, RawDecryptionKeepsLeadingZeros) {
  const Data block = Data(kSampleLength - digest.size()) + digest;
  const Data encrypted = run(cipher(Z_CR_ID_RSA, Z_CR_SUB_PUB_ENC, key), block);
  const Object decrypter = cipher(Z_CR_ID_RSA, Z_CR_SUB_PRIV_DEC, key);
  // The number itself has 20 bytes and would fit; the block with its 108 zeros is one byte too
  // long for this buffer.
  Data out(kSampleLength - 1);
  EXPECT_EQ(attempt(decrypter, encrypted, out), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(out, Data(kSampleLength - 1));
  EXPECT_EQ(run(decrypter, encrypted), block);

  const Data signed_block = run(signature(Z_CR_ID_RSA, Z_CR_SUB_SIGN, key), block);
  EXPECT_EQ(run(cipher(Z_CR_ID_RSA, Z_CR_SUB_PUB_DEC, key), signed_block), block);
  EXPECT_TRUE(verifies(signature(Z_CR_ID_RSA, Z_CR_SUB_VERIFY, key), block, signed_block));
}

// Zeros in front leave the number as it was, and make the block longer than the modulus.
TEST_F(Rsa, AnInputLongerThanTheModulusIsRefusedAndAShorterOneTaken) {
  const Data block = Data(kSampleLength - digest.size()) + digest;
  const struct {
    int32_t id;
    uint32_t there;
    uint32_t back;
  } schemes[] = {{Z_CR_ID_RSA, Z_CR_SUB_PUB_ENC, Z_CR_SUB_PRIV_DEC},
                 {Z_CR_ID_RSA, Z_CR_SUB_PRIV_ENC, Z_CR_SUB_PUB_DEC},
                 {Z_CR_ID_RSA_PKCS1, Z_CR_SUB_PUB_ENC, Z_CR_SUB_PRIV_DEC},
                 {Z_CR_ID_RSA_PKCS1, Z_CR_SUB_PRIV_ENC, Z_CR_SUB_PUB_DEC},
                 {Z_CR_ID_RSA_PKCS1_OAEP, Z_CR_SUB_PUB_ENC, Z_CR_SUB_PRIV_DEC},
                 {Z_CR_ID_RSA_X931, Z_CR_SUB_PRIV_ENC, Z_CR_SUB_PUB_DEC}};
  const auto longer = [](const Data& in) { return Data(kSampleLength + 1 - in.size()) + in; };
  for (const auto [id, there, back] : schemes) {
    SCOPED_TRACE(testing::Message() << id << " " << there);
    const bool raw = id == Z_CR_ID_RSA;
    const Object encrypter = cipher(id, there, key);
    const Object decrypter = cipher(id, back, key);
    // Raw decryption answers a whole block, so a whole block has to go in for the round trip to
    // match.
    const Data message = raw ? block : digest;
    const Data made = run(encrypter, message);
    std::vector<std::pair<const Object*, Data>> refusals = {{&decrypter, made}};
    // The padded schemes are left out here: their encrypters have a limit well below the modulus,
    // so refusing a long message would say nothing about zeros in front.
    if (raw) refusals.emplace_back(&encrypter, block);
    for (const auto& [object, in] : refusals) {
      // There is room for 129 bytes, so the refusal cannot come from the size of the output
      // buffer, which must stay as it was.
      Data out(kSampleLength + 1);
      EXPECT_EQ(attempt(*object, longer(in), out), Z_ERR_BAD_LENGTH);
      EXPECT_EQ(out, Data(kSampleLength + 1));
    }
    EXPECT_EQ(run(decrypter, stripped(made)), message);
    if (raw) {
      EXPECT_EQ(run(encrypter, digest), made);
    }
  }
}

// PKCS #1 padding for the private key uses a fixed filler, so the two ways can be compared byte
// for byte. X9.31 is checked by its round trip.
TEST_F(Rsa, PrivateEncryptionIsASignatureWithoutDigestInfo) {
  const Data made = run(cipher(Z_CR_ID_RSA_PKCS1, Z_CR_SUB_PRIV_ENC, key), digest);
  EXPECT_EQ(run(signature(Z_CR_ID_RSA_PKCS1_RAW, Z_CR_SUB_SIGN, key), digest), made);
  EXPECT_TRUE(verifies(signature(Z_CR_ID_RSA_PKCS1_RAW, Z_CR_SUB_VERIFY, key), digest, made));

  const Data x931 = run(cipher(Z_CR_ID_RSA_X931, Z_CR_SUB_PRIV_ENC, key), digest);
  EXPECT_EQ(run(cipher(Z_CR_ID_RSA_X931, Z_CR_SUB_PUB_DEC, key), x931), digest);
}

TEST_F(Rsa, InitSaysWhatAKeyLacks) {
  const Object decrypter = make(Z_CR_TYPE_ASYM, Z_CR_ID_RSA_PKCS1, Z_CR_SUB_PRIV_DEC);
  const Object signer = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PKCS1_RAW, Z_CR_SUB_SIGN);
  const struct {
    Key key;
    Z_STATUS for_decryption, for_signing;
  } cases[] = {
      {key_without({Z_PKEY_RSA_PRIVATE_EXPONENT}), Z_ERR_BAD_DATA, Z_ERR_NOT_FOUND},
      {key_without({Z_PKEY_RSA_MODULUS}), Z_ERR_BAD_DATA, Z_ERR_NOT_FOUND},
      {key_with(Z_PKEY_RSA_FURTHER_PRIMES, {7}), Z_ERR_NOT_FOUND, Z_ERR_NOT_FOUND},
      {make_key(Z_PKEY_TYPE_DSA), Z_ERR_BAD_DATA, Z_ERR_FAILED},
  };
  for (const auto& bad : cases) {
    // A good key goes in before each bad one, so that the attempts below would show an old key
    // left in place by the failed init.
    ASSERT_OK(Z_CR_asym_decrypt_init(decrypter.get(), key.get()));
    ASSERT_OK(Z_CR_sign_init(signer.get(), key.get()));
    EXPECT_EQ(Z_CR_asym_decrypt_init(decrypter.get(), bad.key.get()), bad.for_decryption);
    EXPECT_EQ(Z_CR_sign_init(signer.get(), bad.key.get()), bad.for_signing);

    Data out(kSampleLength);  // neither the old key nor half of the new one serves
    EXPECT_EQ(attempt(decrypter, digest, out), Z_ERR_INVALID_STATE);
    EXPECT_EQ(attempt(signer, digest, out), Z_ERR_NOT_SUPPORTED);
  }
}

TEST_F(Rsa, OptionalFieldsDoNotChangeASignature) {
  const Object signer = signature(Z_CR_ID_RSA_PKCS1, Z_CR_SUB_SIGN, key, Z_CR_ID_SHA1);
  const Data expected = run(signer, digest);
  // Each variant still has n and d, which are enough for the signature. The padding is
  // deterministic, so all of them must give the same bytes.
  const Key variants[] = {
      key_without({Z_PKEY_RSA_PUBLIC_EXPONENT}),
      key_without({Z_PKEY_RSA_COEFFICIENT}),
      key_without({Z_PKEY_RSA_PRIME_P}),
      key_without({Z_PKEY_RSA_PRIME_P, Z_PKEY_RSA_PRIME_Q, Z_PKEY_RSA_EXPONENT_P, Z_PKEY_RSA_EXPONENT_Q,
                   Z_PKEY_RSA_COEFFICIENT}),
      key_with(Z_PKEY_RSA_MODULUS, Data{0} + fields.at(Z_PKEY_RSA_MODULUS)),
      key_with(Z_PKEY_RSA_BLINDING_MODE, {1}),
  };
  for (const Key& variant : variants) {
    ASSERT_OK(Z_CR_sign_init(signer.get(), variant.get()));
    // The modulus with a zero in front counts as 128 bytes too, not 129.
    EXPECT_EQ(get<uint32_t>(signer, Z_CR_INFO_KEY_LENGTH), kSampleLength);
    EXPECT_EQ(run(signer, digest), expected);
  }
}

// A caller's setting outlives a change of key, while a key that asks for blinding turns it on for
// itself alone. The order in the loop matters: on stays on through two loadings; then, after off,
// the blinded key reads on and the plain key that follows reads off again.
TEST_F(Rsa, BlindingFollowsTheCallerUnlessTheKeySaysOtherwise) {
  const Key blinded_key = key_with(Z_PKEY_RSA_BLINDING_MODE, pattern(5));
  const Data expected = run(signature(Z_CR_ID_RSA, Z_CR_SUB_SIGN, key), digest);
  for (const bool signs : {true, false}) {
    SCOPED_TRACE(signs);
    const Object object = signs ? make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA, Z_CR_SUB_SIGN)
                                : make(Z_CR_TYPE_ASYM, Z_CR_ID_RSA, Z_CR_SUB_PRIV_DEC);
    const auto expect_blinding = [&](const Key& with, bool on) {
      must((signs ? Z_CR_sign_init : Z_CR_asym_decrypt_init)(object.get(), with.get()));
      EXPECT_EQ(get<int32_t>(object, Z_CR_INFO_BLINDING), on ? Z_CR_BLINDING_ON : Z_CR_BLINDING_OFF);
      // Decryption keeps leading zeros and signing drops them, hence the stripping. Three runs on
      // one loading show that blinding drops out of the result each time.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(stripped(run(object, digest)), expected);
      // Once the object has worked, on has become applied; the next init sets it back to on.
      EXPECT_EQ(get<int32_t>(object, Z_CR_INFO_BLINDING), on ? Z_CR_BLINDING_APPLIED : Z_CR_BLINDING_OFF);
    };
    uint32_t state = 0;
    EXPECT_EQ(Z_CR_get_info(object.get(), Z_CR_INFO_BLINDING, &state), Z_ERR_NOT_AVAILABLE);
    EXPECT_EQ(set(object, Z_CR_INFO_BLINDING, Z_CR_BLINDING_APPLIED), Z_ERR_BAD_VALUE);
    must(set(object, Z_CR_INFO_BLINDING, Z_CR_BLINDING_ON));
    expect_blinding(key, true);
    expect_blinding(key, true);
    must(set(object, Z_CR_INFO_BLINDING, Z_CR_BLINDING_OFF));
    EXPECT_EQ(get<int32_t>(object, Z_CR_INFO_BLINDING), Z_CR_BLINDING_OFF);
    expect_blinding(blinded_key, true);
    expect_blinding(key, false);
  }
  EXPECT_EQ(get<int32_t>(signature(Z_CR_ID_RSA, Z_CR_SUB_SIGN, key), Z_CR_INFO_BLINDING), Z_CR_BLINDING_OFF);
}

TEST_F(Rsa, LengthsAndNames) {
  const Object encrypter = make(Z_CR_TYPE_ASYM, Z_CR_ID_RSA_PKCS1, Z_CR_SUB_PUB_ENC);
  const Object signer = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PKCS1, Z_CR_SUB_SIGN);
  uint32_t length = 0;
  const char* name = nullptr;
  EXPECT_EQ(Z_CR_asym_encrypt(encrypter.get(), digest.data(), size32(digest), nullptr, &length), Z_ERR_INIT_NOT_CALLED);
  EXPECT_EQ(Z_CR_get_info(signer.get(), Z_CR_INFO_KEY_LENGTH, &length), Z_ERR_INVALID_STATE);
  EXPECT_EQ(Z_CR_get_info(signer.get(), Z_CR_INFO_IMPLEMENTATION_NAME, &name), Z_ERR_INVALID_STATE);
  EXPECT_EQ(set(signer, Z_CR_INFO_VERIFY_FLAG, 1), Z_ERR_NOT_SUPPORTED);
  EXPECT_EQ(set(signer, Z_CR_INFO_PSS_SALT_LENGTH, 1), Z_ERR_NOT_SUPPORTED);

  ASSERT_OK(Z_CR_asym_encrypt_init(encrypter.get(), key.get()));
  ASSERT_OK(Z_CR_asym_encrypt(encrypter.get(), digest.data(), size32(digest), nullptr, &length));
  EXPECT_EQ(length, kSampleLength);

  ASSERT_OK(Z_CR_sign_init(signer.get(), key.get()));
  Data out(kSampleLength - 1);
  // The missing digest is reported before the buffer, which is a byte short as well.
  EXPECT_EQ(attempt(signer, digest, out), Z_ERR_NOT_FOUND);
  EXPECT_EQ(Z_CR_set_info(signer.get(), Z_CR_INFO_SIGNATURE_DIGEST, encrypter.get()), Z_ERR_NOT_SUPPORTED);
  // The digest object is a temporary that ends with this statement, while the signatures below
  // still need the digest, so the signer must not depend on the caller's handle.
  ASSERT_OK(Z_CR_set_info(signer.get(), Z_CR_INFO_SIGNATURE_DIGEST, make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1).get()));
  // A length of zero asks for the size even though a buffer is given; 127 is taken as a real size
  // and refused as too small.
  length = 0;
  ASSERT_OK(Z_CR_sign(signer.get(), digest.data(), size32(digest), out.data(), &length));
  EXPECT_EQ(length, kSampleLength);
  EXPECT_EQ(attempt(signer, digest, out), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_STREQ(get<const char*>(signer, Z_CR_INFO_IMPLEMENTATION_NAME), "NA");
  // Called for its effect: the name stays NA until a signature has been made, and neither the
  // question for the length nor the refused attempt counts as one.
  run(signer, digest);
  EXPECT_STRNE(get<const char*>(signer, Z_CR_INFO_IMPLEMENTATION_NAME), "NA");
}

TEST_F(Rsa, SettingsTakeEffectBetweenSignatures) {
  const Object signer = signature(Z_CR_ID_RSA_PSS_SHA1, Z_CR_SUB_SIGN, key);
  const Object verifier = signature(Z_CR_ID_RSA_PSS_SHA1, Z_CR_SUB_VERIFY, key);
  EXPECT_NE(run(signer, digest), run(signer, digest));

  const Object random = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_OLD);
  ScriptedRandom salt(pattern(200));
  must(set(random, Z_CR_INFO_RANDOM_OLD, salt));
  ASSERT_OK(Z_CR_set_info(signer.get(), Z_CR_INFO_RANDOM, random.get()));
  // 106 is the longest salt: 128 bytes less the 20 of the digest and 2 more. The verifier is not
  // told the length. The first pass takes nothing from the script, so 200 - length holds for the
  // second as well, with 94 left.
  for (const uint32_t length : {0, 106}) {
    must(set(signer, Z_CR_INFO_PSS_SALT_LENGTH, length));
    EXPECT_EQ(get<uint32_t>(signer, Z_CR_INFO_PSS_SALT_LENGTH), length);
    EXPECT_TRUE(verifies(verifier, digest, run(signer, digest)));
    EXPECT_EQ(salt.left.size(), 200 - length);
  }
  // 107 is one too many. The others would catch a sum made in 32 bits: UINT32_MAX - 21 plus 22
  // wraps to 0 and would seem to fit. The set accepts all three, and the signing call refuses
  // them.
  for (const uint32_t length : {107U, UINT32_MAX - 21, UINT32_MAX}) {
    Data out(kSampleLength);
    must(set(signer, Z_CR_INFO_PSS_SALT_LENGTH, length));
    EXPECT_EQ(attempt(signer, digest, out), Z_ERR_BAD_LENGTH);
  }
}

// The numbers 0 and 1 are their own images, so the checks meet blocks of no byte and of one.
TEST_F(Rsa, MalformedInputOfEveryBoundaryLengthIsRefused) {
  std::vector<Data> inputs = {{0}, {1}, fields.at(Z_PKEY_RSA_MODULUS)};
  // Nine more inputs: a byte shorter than the modulus, as long, and a byte longer. 128 bytes of
  // 0xff are a number above it.
  for (const size_t size : {kSampleLength - 1, kSampleLength, kSampleLength + 1})
    for (const uint8_t fill : {0x00, 0x01, 0xff}) inputs.emplace_back(size, fill);

  for (const int32_t id :
       {Z_CR_ID_RSA, Z_CR_ID_RSA_PKCS1, Z_CR_ID_RSA_PKCS1_RAW, Z_CR_ID_RSA_X931, Z_CR_ID_RSA_PSS_SHA1}) {
    const Object verifier = signature(id, Z_CR_SUB_VERIFY, key, Z_CR_ID_SHA1);
    for (const Data& input : inputs) EXPECT_FALSE(verifies(verifier, digest, input)) << id << " " << to_hex(input);
    // A good signature accepted after twelve refusals shows that the verifier was not simply
    // refusing everything.
    EXPECT_TRUE(verifies(verifier, digest, run(signature(id, Z_CR_SUB_SIGN, key, Z_CR_ID_SHA1), digest))) << id;
  }
  for (const int32_t id : {Z_CR_ID_RSA_PKCS1, Z_CR_ID_RSA_PKCS1_OAEP, Z_CR_ID_RSA_OAEP}) {
    const Object decrypter = cipher(id, Z_CR_SUB_PRIV_DEC, key);
    for (const Data& input : inputs) {
      Data out(kSampleLength);
      const Z_STATUS status = attempt(decrypter, input, out);
      EXPECT_TRUE(status == Z_ERR_BAD_DATA || status == Z_ERR_BAD_LENGTH) << id << " " << to_hex(input);
      EXPECT_EQ(out, Data(kSampleLength));
    }
  }
}

// Fails the allocation numbered nth during loading and signing, with nth growing until a pass in
// which none was left to fail. A call may report the lack of memory, but a signature that does
// come out has to be right.
TEST_F(Rsa, WantOfMemoryNeverGivesAWrongOrUnblindedSignature) {
  const Key blinded_key = key_with(Z_PKEY_RSA_BLINDING_MODE, {1});
  const Data expected = run(signature(Z_CR_ID_RSA_PKCS1_RAW, Z_CR_SUB_SIGN, key), digest);
  run(signature(Z_CR_ID_RSA_PKCS1_RAW, Z_CR_SUB_SIGN, blinded_key), digest);  // the random object seeds itself
  for (size_t nth = 0;; ++nth) {
    SCOPED_TRACE(nth);
    // Made before the failing starts, so that init and signing are the calls under test.
    const Object signer = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PKCS1_RAW, Z_CR_SUB_SIGN);
    Data out(kSampleLength);
    tracking::fail_allocation(nth);
    const Z_STATUS loaded = Z_CR_sign_init(signer.get(), blinded_key.get());
    const Z_STATUS status = attempt(signer, digest, out);
    // This also switches the failing off, which the second attempts below rely on.
    if (!tracking::stop_failing()) break;

    if (loaded != Z_OK) {
      EXPECT_EQ(loaded, Z_ERR_ALLOC_FAILURE);
      must(Z_CR_sign_init(signer.get(), blinded_key.get()));
    }
    // A signature made in spite of the failure is checked as it is; otherwise the same signer has
    // to give it once memory is back.
    EXPECT_EQ(status == Z_OK ? out : run(signer, digest), expected);
    EXPECT_EQ(get<int32_t>(signer, Z_CR_INFO_BLINDING), Z_CR_BLINDING_APPLIED);
  }
}

}  // namespace
}  // namespace velm::test
