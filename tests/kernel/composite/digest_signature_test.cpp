/*
 * Checks signing and verifying by one object that hashes the message and applies RSA, against one
 * known signature. The fixture loads key, message and signature, then inits a signer and a
 * verifier. The tests feed the signer in pieces or whole, with refused calls and length queries in
 * between, and expect the known signature each time. Since a message counted twice or lost would
 * change the digest, that comparison also proves what state the object kept.
 */
#include <velm/pk_info.h>

#include "support/api_test.h"

namespace velm::test {
namespace {

// The first SHA-256 case of NIST's PKCS #1 v1.5 signatures.
class DigestSignature : public ApiTest {
 protected:
  DigestSignature() {
    const auto cases = read_cases(debian_vectors("asymmetric/RSA/FIPS_186-2/SigGen15_186-2.txt"));
    std::map<std::string, Data> numbers;
    for (const Case& c : cases) {
      for (const char* name : {"n", "e", "d"}) {
        // The key numbers may come in earlier cases than the message, so the latest value of each
        // is kept until the first SHA256 case ends the search.
        if (c.has(name)) numbers[name] = c.bytes(name);
      }
      if (!c.has("SHAAlg") || c.text("SHAAlg") != "SHA256") continue;
      message = c.bytes("Msg");
      signature = c.bytes("S");
      break;
    }
    const uint32_t primes = 2;
    key = make_key(Z_PKEY_TYPE_RSA, {{Z_PKEY_RSA_MODULUS, numbers["n"]},
                                     {Z_PKEY_RSA_PUBLIC_EXPONENT, numbers["e"]},
                                     {Z_PKEY_RSA_PRIVATE_EXPONENT, numbers["d"]}});
    must(Z_PKEY_set_info(key.get(), Z_PKEY_INFO_NUM_PRIMES, &primes));
    // The member initialisers have made signer and verifier before this body runs.
    must(Z_CR_sign_init(signer.get(), key.get()));
    must(Z_CR_verify_init(verifier.get(), key.get()));
  }

  void update(std::span<const uint8_t> bytes) const {
    must(Z_CR_sign_update(signer.get(), bytes.data(), size32(bytes)));
  }

  Z_STATUS verdict(const Data& data) const {
    Z_STATUS result = Z_OK;
    // The call's own status is separate from the verdict: a mismatch is a successful call with a
    // failure in result.
    must(Z_CR_verify(verifier.get(), data.data(), size32(data), signature.data(), size32(signature), &result));
    return result;
  }

  Data message;
  Data signature;
  Key key;
  Object signer = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA, Z_CR_SUB_SIGN);
  Object verifier = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA, Z_CR_SUB_VERIFY);
};

TEST_F(DigestSignature, KeepsTheMessageWhenThereIsTooLittleRoom) {
  Data out(signature.size());
  uint32_t room = 1;
  EXPECT_EQ(Z_CR_sign(signer.get(), message.data(), size32(message), out.data(), &room), Z_ERR_BUFFER_TOO_SMALL);
  // The refused call above must not have absorbed the message, or this one would sign it twice
  // over.
  EXPECT_EQ(transform(Z_CR_sign, signer, message, signature.size()), signature);

  for (const auto piece : odd_pieces(message)) update(piece);
  // A null buffer asks for the length alone. The pieces already make up the message, so the copy
  // passed here must not be added to the digest.
  ASSERT_OK(Z_CR_sign(signer.get(), message.data(), size32(message), nullptr, &room));
  EXPECT_EQ(room, signature.size());
  room = 1;
  EXPECT_EQ(Z_CR_sign_final(signer.get(), out.data(), &room), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(output(Z_CR_sign_final, signer, signature.size()), signature);
}

TEST_F(DigestSignature, KeepsTheMessageThroughALengthQuery) {
  Data out(signature.size());
  for (const auto piece : odd_pieces(message)) update(piece);
  // Zero room with a real buffer is a length query as well, whereas a room of 1 is refused as too
  // small.
  uint32_t room = 0;
  ASSERT_OK(Z_CR_sign_final(signer.get(), out.data(), &room));
  EXPECT_EQ(room, signature.size());
  EXPECT_EQ(output(Z_CR_sign_final, signer, signature.size()), signature);

  const std::span<const uint8_t> whole(message);
  const auto rest = whole.subspan(1);
  update(whole.first(1));
  room = 0;
  // One byte is already in the digest; the query must keep it without adding the rest, which the
  // next call passes again.
  ASSERT_OK(Z_CR_sign(signer.get(), rest.data(), size32(rest), out.data(), &room));
  EXPECT_EQ(room, signature.size());
  EXPECT_EQ(transform(Z_CR_sign, signer, rest, signature.size()), signature);
}

TEST_F(DigestSignature, StartsAfreshAfterAnInitAndAfterAMismatch) {
  update(pattern(5));
  ASSERT_OK(Z_CR_sign_init(signer.get(), key.get()));
  EXPECT_EQ(transform(Z_CR_sign, signer, message, signature.size()), signature);
  // No init follows this mismatch, so the verifier has to reset itself for the good message below.
  EXPECT_EQ(verdict(pattern(5)), Z_ERR_FAILED);
  EXPECT_OK(verdict(message));
}

TEST_F(DigestSignature, TakesTheLastUpdateAsTheDigestOnRequest) {
  Data out(signature.size());
  uint32_t room = size32(out);
  ASSERT_OK(set(signer, Z_CR_INFO_PREHASHED, 1));
  // Nothing has been passed yet that could serve as the digest.
  EXPECT_EQ(Z_CR_sign_final(signer.get(), out.data(), &room), Z_ERR_INVALID_STATE);
  // This digest has the right length but the wrong value. The signature matches only if the second
  // update replaces it rather than adding to it.
  update(pattern(get<uint32_t>(signer, Z_CR_INFO_DIGEST_LENGTH)));
  update(digest_of(Z_CR_ID_SHA256, message));
  EXPECT_EQ(output(Z_CR_sign_final, signer, signature.size()), signature);
}

}  // namespace
}  // namespace velm::test
