// The RSA schemes against NIST's vectors and those of PKCS #1.
#include "fixture.h"

namespace velm::test {
namespace {

struct DigestIds {
  int32_t digest;
  int32_t pss;
};

const std::map<std::string, DigestIds> kDigests = {
    {"SHA1", {Z_CR_ID_SHA1, Z_CR_ID_RSA_PSS_SHA1}},       {"SHA224", {Z_CR_ID_SHA224, Z_CR_ID_RSA_PSS_SHA224}},
    {"SHA256", {Z_CR_ID_SHA256, Z_CR_ID_RSA_PSS}},        {"SHA384", {Z_CR_ID_SHA384, Z_CR_ID_RSA_PSS_SHA384}},
    {"SHA512", {Z_CR_ID_SHA512, Z_CR_ID_RSA_PSS_SHA512}},
};

struct NistFile {
  const char* name;
  const char* path;
  int32_t scheme;  // Z_CR_ID_RSA_PSS stands for the id that goes with each digest
};

class RsaNist : public RsaTest, public testing::WithParamInterface<NistFile> {};

// A generation file is signed anew, a verification file has verdicts. A key stands in the paragraphs before its cases.
TEST_P(RsaNist, Signatures) {
  KeyFields fields;
  std::string last_signed;
  for (const Case& vector : read_cases(debian_vectors("asymmetric/RSA/") + GetParam().path)) {
    SCOPED_TRACE(vector.where);
    if (vector.has("n")) fields[Z_PKEY_RSA_MODULUS] = vector.bytes("n");
    if (vector.has("e")) fields[Z_PKEY_RSA_PUBLIC_EXPONENT] = vector.bytes("e");
    if (vector.has("d") && !vector.has("Result")) fields[Z_PKEY_RSA_PRIVATE_EXPONENT] = vector.bytes("d");
    if (!vector.has("S")) continue;

    const auto [digest_id, pss] = kDigests.at(vector.text("SHAAlg"));
    const bool is_pss = GetParam().scheme == Z_CR_ID_RSA_PSS;
    const int32_t scheme = is_pss ? pss : GetParam().scheme;
    const Key key = rsa_key(fields);
    const Data digest = digest_of(digest_id, vector.bytes("Msg"));
    const Data expected = vector.bytes("S");
    const bool valid = !vector.has("Result") || vector.text("Result").starts_with('P');
    EXPECT_EQ(verifies(signature(scheme, Z_CR_SUB_VERIFY, key, digest_id), digest, expected), valid);

    // Signing with d alone is slow under emulation. There it is done once for each size and digest, and with one digest
    // for the large sizes; a native build signs every message.
    const bool every_message = sizeof(void*) == 8;
    const std::string kind = vector.text("mod") + (vector.number("mod") <= 2048 ? vector.text("SHAAlg") : "");
    if (vector.has("Result") || (std::exchange(last_signed, kind) == kind && !every_message)) continue;
    ScriptedRandom salt(is_pss ? vector.bytes("SaltVal") : Data{});
    const Object signer = signature(scheme, Z_CR_SUB_SIGN, key, digest_id);
    if (is_pss) {
      must(set(signer, Z_CR_INFO_PSS_SALT_LENGTH, size32(salt.left)));
      must(set(signer, Z_CR_INFO_RANDOM_OLD, salt));
    }
    EXPECT_EQ(run(signer, digest), is_pss ? expected : stripped(expected));
  }
}

constexpr NistFile kNistFiles[] = {
    {"Pkcs1Generation", "FIPS_186-2/SigGen15_186-2.txt", Z_CR_ID_RSA_PKCS1},
    {"Pkcs1Verification", "FIPS_186-2/SigVer15_186-3.rsp", Z_CR_ID_RSA_PKCS1},
    {"Pkcs1MalformedBlocks", "SigVer15EMTest.txt", Z_CR_ID_RSA_PKCS1},
    {"PssGeneration", "FIPS_186-2/SigGenPSS_186-2.txt", Z_CR_ID_RSA_PSS},
    {"PssVerification", "FIPS_186-2/SigVerPSS_186-3.rsp", Z_CR_ID_RSA_PSS},
    {"X931Generation", "FIPS_186-2/SigGenRSA_186-2.txt", Z_CR_ID_RSA_X931},
    {"X931Verification", "FIPS_186-2/SigVerRSA.rsp", Z_CR_ID_RSA_X931},
};

INSTANTIATE_TEST_SUITE_P(, RsaNist, testing::ValuesIn(kNistFiles), [](const auto& file) { return file.param.name; });

// The first 2048-bit case for a digest in a NIST file of signatures, with its key.
struct NistSignature {
  KeyFields key;
  Data message;
  Data signature;
};

NistSignature first_2048(const std::string& path, const std::string& digest) {
  KeyFields fields;
  for (const Case& vector : read_cases(debian_vectors("asymmetric/RSA/FIPS_186-2/") + path)) {
    if (vector.has("n")) fields[Z_PKEY_RSA_MODULUS] = vector.bytes("n");
    if (vector.has("e")) fields[Z_PKEY_RSA_PUBLIC_EXPONENT] = vector.bytes("e");
    if (vector.has("d")) fields[Z_PKEY_RSA_PRIVATE_EXPONENT] = vector.bytes("d");
    if (vector.has("S") && vector.number("mod") == 2048 && vector.text("SHAAlg") == digest)
      return {fields, vector.bytes("Msg"), vector.bytes("S")};
  }
  throw std::runtime_error("no 2048-bit " + digest + " case in " + path);
}

using RsaLength = RsaTest;

// Zeros in front leave the number as it was, and make the signature longer than the modulus (RFC 8017, 8.2.2, step 1).
// Each scheme meets it with the verdict of no match, and a signing call with the refusal of such an input.
TEST_F(RsaLength, ASignatureLongerThanTheModulusIsNoMatch) {
  const NistSignature pkcs1 = first_2048("SigGen15_186-2.txt", "SHA256");
  const NistSignature pkcs1_sha1 = first_2048("SigGen15_186-2.txt", "SHA1");
  const NistSignature pkcs1_sha512 = first_2048("SigGen15_186-2.txt", "SHA512");
  const NistSignature x931 = first_2048("SigGenRSA_186-2.txt", "SHA256");
  const NistSignature x931_sha1 = first_2048("SigGenRSA_186-2.txt", "SHA1");
  const NistSignature pss = first_2048("SigGenPSS_186-2.txt", "SHA256");

  // The DigestInfo and the block of RFC 8017, 9.2, which the bare schemes are given.
  const Data digest = digest_of(Z_CR_ID_SHA256, pkcs1.message);
  const Data info = from_hex("3031300d060960864801650304020105000420") + digest;
  const Data block = Data{0, 1} + Data(256 - 3 - info.size(), 0xff) + Data{0} + info;
  const struct {
    int32_t id;
    int32_t digest;
    const NistSignature& vector;
    Data data;
  } schemes[] = {
      {Z_CR_ID_RSA, Z_CR_ID_UNKNOWN, pkcs1, block},
      {Z_CR_ID_RSA_PKCS1_RAW, Z_CR_ID_UNKNOWN, pkcs1, info},
      {Z_CR_ID_RSA_PKCS1, Z_CR_ID_SHA256, pkcs1, digest},
      {Z_CR_ID_SHA256_RSA, Z_CR_ID_UNKNOWN, pkcs1, pkcs1.message},
      {Z_CR_ID_SHA1_RSA, Z_CR_ID_UNKNOWN, pkcs1_sha1, pkcs1_sha1.message},
      {Z_CR_ID_SHA512_RSA, Z_CR_ID_UNKNOWN, pkcs1_sha512, pkcs1_sha512.message},
      {Z_CR_ID_RSA_X931, Z_CR_ID_SHA256, x931, digest_of(Z_CR_ID_SHA256, x931.message)},
      {Z_CR_ID_SHA256_RSA_X931, Z_CR_ID_UNKNOWN, x931, x931.message},
      {Z_CR_ID_SHA1_RSA_X931, Z_CR_ID_UNKNOWN, x931_sha1, x931_sha1.message},
      {Z_CR_ID_SHA256_RSA_PSS, Z_CR_ID_UNKNOWN, pss, pss.message},
  };
  for (const auto& [id, digest_id, vector, data] : schemes) {
    SCOPED_TRACE(id);
    const Object verifier = signature(id, Z_CR_SUB_VERIFY, rsa_key(vector.key), digest_id);
    EXPECT_TRUE(verifies(verifier, data, vector.signature));
    EXPECT_FALSE(verifies(verifier, data, Data(2) + vector.signature));
  }

  const Key key = rsa_key(pkcs1.key);
  for (const auto& [id, in] : {std::pair{Z_CR_ID_RSA, Data(2) + block}, {Z_CR_ID_RSA_PSS, pattern(257)}}) {
    SCOPED_TRACE(id);
    Data out(258);
    EXPECT_EQ(attempt(signature(id, Z_CR_SUB_SIGN, key), in, out), Z_ERR_BAD_LENGTH);
    EXPECT_EQ(out, Data(258));
  }
  EXPECT_EQ(run(signature(Z_CR_ID_RSA, Z_CR_SUB_SIGN, key), block), stripped(pkcs1.signature));
}

// These keys have their primes, and sizes that run through every number of bits in the top byte.
using RsaPkcs1 = RsaTest;

TEST_F(RsaPkcs1, Signatures) {
  for (const auto& [path, scheme] : {std::pair{"pkcs1v15sign-vectors.txt", Z_CR_ID_RSA_PKCS1},
                                     std::pair{"pkcs-1v2-1d2-vec/pss-vect.txt", Z_CR_ID_RSA_PSS_SHA1}}) {
    for (const Example& example : read_examples(path)) {
      SCOPED_TRACE(path + (" " + to_hex(example.result)));
      const Key key = rsa_key(example.key);
      Data digest = digest_of(Z_CR_ID_SHA1, example.message);
      ScriptedRandom salt(example.random);
      const Object signer = signature(scheme, Z_CR_SUB_SIGN, key, Z_CR_ID_SHA1);
      must(set(signer, Z_CR_INFO_RANDOM_OLD, salt));
      const Data made = run(signer, digest);
      EXPECT_EQ(made, scheme == Z_CR_ID_RSA_PKCS1 ? stripped(example.result) : example.result);

      const Object verifier = signature(scheme, Z_CR_SUB_VERIFY, key, Z_CR_ID_SHA1);
      EXPECT_TRUE(verifies(verifier, digest, made));
      digest.back() ^= 1;
      EXPECT_FALSE(verifies(verifier, digest, made));
    }
  }
}

TEST_F(RsaPkcs1, Encryption) {
  for (const auto& [path, scheme] : {std::pair{"pkcs1v15crypt-vectors.txt", Z_CR_ID_RSA_PKCS1},
                                     std::pair{"pkcs-1v2-1d2-vec/oaep-vect.txt", Z_CR_ID_RSA_PKCS1_OAEP},
                                     std::pair{"oaep-custom/oaep-sha256-sha256.txt", Z_CR_ID_RSA_OAEP}}) {
    for (const Example& example : read_examples(path)) {
      SCOPED_TRACE(path + (" " + to_hex(example.result)));
      const Key key = rsa_key(example.key);
      const Object decrypter = cipher(scheme, Z_CR_SUB_PRIV_DEC, key);
      EXPECT_EQ(run(decrypter, example.result), example.message);

      ScriptedRandom seed(example.random);
      const Object encrypter = cipher(scheme, Z_CR_SUB_PUB_ENC, key);
      if (example.random.empty()) {  // the SHA-256 vectors do not give their seeds
        EXPECT_EQ(run(decrypter, run(encrypter, example.message)), example.message);
        continue;
      }
      must(set(encrypter, Z_CR_INFO_RANDOM_OLD, seed));
      EXPECT_EQ(run(encrypter, example.message),
                scheme == Z_CR_ID_RSA_PKCS1 ? stripped(example.result) : example.result);
    }
  }
}

}  // namespace
}  // namespace velm::test
