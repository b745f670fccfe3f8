/*
 * Tests DSA signing and verifying, on ready digests and with the SHA-1 hashing built in, against
 * NIST's cases and hand-built encodings. A signer and a verifier get the same key, and a scripted
 * random source fixes the secret number k, so that a signature can be compared byte for byte. A
 * signature is either r and s side by side, 40 bytes, or a DER sequence of two integers, and both
 * objects must be set to the same form. The remaining tests cover refusals, length queries and
 * failed allocations, and what state these leave behind.
 */
#include "dsa_test.h"

namespace velm::test {
namespace {

constexpr uint32_t kRaw = Z_CR_SIGNATURE_TYPE_NONE;
constexpr uint32_t kDer = Z_CR_SIGNATURE_TYPE_DER;

// The length is one byte, which is a true DER length up to 127 only. Longer content gives a byte
// with the top bit set, which one case below uses on purpose.
Data element(uint8_t tag, const Data& content) { return Data{tag, static_cast<uint8_t>(content.size())} + content; }
// Takes r and s as they are: a zero byte that keeps an integer positive has to come from the
// caller. The rest goes inside the sequence, after s.
Data sequence(const Data& r, const Data& s, const Data& rest = {}) {
  return element(0x30, element(0x02, r) + element(0x02, s) + rest);
}

class DsaSignature : public DsaTest {
 protected:
  // The 1024-bit SHA-1 cases of both standards.
  static std::vector<Case> cases_of(const std::string& file) {
    std::vector<Case> cases = nist_cases("FIPS_186-2/" + file);
    std::ranges::copy_if(nist_cases("FIPS_186-3/" + file), std::back_inserter(cases),
                         [](const Case& vector) { return vector.in_section("L=1024, N=160, SHA-1"); });
    return cases;
  }

  Data digest(const Case& vector) const { return digest_of(Z_CR_ID_SHA1, vector.bytes("Msg")); }
  // 48 bytes is the longest DER form: 2 for the sequence, and for each integer 2 plus 20 bytes and
  // a leading zero, 2 + 2 * 23.
  Data sign(const Data& data) const { return transform(Z_CR_sign, signer, data, 48); }

  Z_STATUS sign_status(const Data& data, uint32_t room) const {
    Data out(room);
    return Z_CR_sign(signer.get(), data.data(), size32(data), out.data(), &room);
  }

  uint32_t signature_length() const {
    uint32_t length = 0;
    // A null buffer turns the call into a query, which reports the room needed and signs nothing.
    must(Z_CR_sign(signer.get(), pattern(20).data(), 20, nullptr, &length));
    return length;
  }

  // The status of a verification that should not run, after checking that it left no verdict.
  Z_STATUS verify_status(const Data& data, const Data& signature) const {
    // Starts as Z_OK so that a refused call has to overwrite it. A caller that looks at the
    // verdict alone must not see a success.
    Z_STATUS result = Z_OK;
    const Z_STATUS status =
        Z_CR_verify(verifier.get(), data.data(), size32(data), signature.data(), size32(signature), &result);
    EXPECT_EQ(result, Z_ERR_FAILED);
    return status;
  }

  bool verifies(const Data& data, const Data& signature) const {
    // Starts as a value that is no verdict, so the check below notices a call that leaves it
    // alone. A bad signature shows in the verdict, while the call itself succeeds.
    Z_STATUS result = Z_ERR_IO;
    must(Z_CR_verify(verifier.get(), data.data(), size32(data), signature.data(), size32(signature), &result));
    EXPECT_TRUE(result == Z_OK || result == Z_ERR_FAILED);
    return result == Z_OK;
  }

  void start(const Case& vector) const {
    const Key key = key_of(vector);
    must(Z_CR_sign_init(signer.get(), key.get()));
    must(Z_CR_verify_init(verifier.get(), key.get()));
  }

  const Case sample = nist_cases("FIPS_186-2/SigGen.txt").front();
  Object signer = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_DSA, Z_CR_SUB_SIGN);
  Object verifier = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_DSA, Z_CR_SUB_VERIFY);
};

TEST_F(DsaSignature, SignsLikeNistAndRejectsCandidatesFromQMinusOneOn) {
  ASSERT_OK(set(signer, Z_CR_INFO_SIGNATURE_TYPE, kRaw));
  ASSERT_OK(set(signer, Z_CR_INFO_RANDOM_OLD, random));
  for (const Case& vector : cases_of("SigGen.txt")) {
    SCOPED_TRACE(vector.where);
    start(vector);
    // k is the accepted candidate plus one, so the script ends in K - 1. With k fixed, r and s are
    // fixed as well.
    random.script = Data(20, 0xFF) + minus_one(minus_one(vector.bytes("Q"))) + minus_one(vector.bytes("K"));
    EXPECT_EQ(sign(digest(vector)), vector.bytes("R") + vector.bytes("S"));
  }
}

TEST_F(DsaSignature, VerifiesLikeNist) {
  ASSERT_OK(set(verifier, Z_CR_INFO_SIGNATURE_TYPE, kRaw));
  for (const Case& vector : cases_of("SigVer.rsp")) {
    SCOPED_TRACE(vector.where);
    start(vector);
    EXPECT_EQ(verifies(digest(vector), vector.bytes("R") + vector.bytes("S")), vector.text("Result") == "P");
  }
}

// With k = 1 and x = 1, r is g and s is g + m.
TEST_F(DsaSignature, EncodesEveryIntegerAsPositiveAndMinimal) {
  const Data zeros(18);
  // The rows put the top bit of a first byte in r, then in s, then in a short s. In the last, 1 +
  // 0xFE is 0xFF, which loses 19 zero bytes and gains one to stay positive.
  const struct {
    Data g, m, expected;
  } cases[] = {
      {Data{0x80} + zeros, Data{0x7F, 0} + zeros, sequence(Data{0, 0x80} + zeros, Data{0x7F, 0x80} + zeros)},
      {{0x7F}, Data{0x80} + zeros + Data{0}, sequence({0x7F}, Data{0, 0x80} + zeros + Data{0x7F})},
      {{0x01}, zeros + Data{0, 0xFE}, sequence({0x01}, {0, 0xFF})},
  };
  ASSERT_OK(set(signer, Z_CR_INFO_RANDOM_OLD, random));
  start(sample);
  ASSERT_OK(set(signer, Z_CR_INFO_DSA_PRIVATE, Data{1}));
  for (const auto& [g, m, expected] : cases) {
    ASSERT_OK(set(signer, Z_CR_INFO_DSA_G, g));
    // A candidate of zero makes k equal to 1.
    random.script = Data(20);
    EXPECT_EQ(to_hex(sign(m)), to_hex(expected));
  }
}

TEST_F(DsaSignature, DecodesLenientlyButWithinBounds) {
  start(sample);
  const Data m = digest(sample), r = sample.bytes("R"), s = sample.bytes("S"), q = sample.bytes("Q"), zero = {0};
  // The top bit of r must be set, or the encodings with and without the leading zero would not
  // test what they are meant to.
  ASSERT_GE(r[0], 0x80);
  const Data good = sequence(zero + r, s);
  // Also accepted are an r that reads as negative, a needless zero before s, and a further element
  // within the sequence.
  for (const Data& signature : {good, sequence(r, s), sequence(r, zero + s), sequence(r, s, {5, 0})}) {
    EXPECT_TRUE(verifies(m, signature)) << to_hex(signature);
  }

  // In turn: a byte after the sequence, no DER at all, integers too long for 20 bytes, an empty s,
  // and then values outside 1 to q - 1. The last one writes a short length in the long form.
  std::vector<Data> bad = {
      good + zero,
      r + s,
      sequence(Data{1} + r, s),
      sequence(zero + zero + r, s),
      sequence({}, s),
      sequence(r, zero),
      sequence(r, q),
      sequence(q, s),
      sequence(r, s, Data(100)),  // its length byte is not a short form
      Data{0x30, 0x81} + Data(good.begin() + 1, good.end()),
  };
  for (size_t i = 0; i < good.size(); ++i) {
    bad.push_back(good);
    bad.back()[i] ^= 0x40;
    // The content is cut off after i bytes of the signature, but the sequence's length byte is
    // made to fit. The cut must therefore be noticed from the integers inside, not from the outer
    // length.
    bad.push_back(element(0x30, Data(good.begin() + 2, good.begin() + std::max<size_t>(i, 2))));
  }
  for (const Data& signature : bad) EXPECT_FALSE(verifies(m, signature)) << to_hex(signature);
  EXPECT_FALSE(verifies(minus_one(m), good));
}

TEST_F(DsaSignature, HasTheDerLayerOnceAndExactlyWhenAskedFor) {
  start(sample);
  const Data m = digest(sample);
  EXPECT_EQ(signature_length(), 48U);
  // DER twice in a row must not wrap the signature twice, and going back and forth must neither
  // lose nor keep the layer. The unknown type 2 counts as raw and reads back as 0.
  for (const uint32_t type : {kDer, kDer, kRaw, kDer, 2U}) {
    ASSERT_OK(set(signer, Z_CR_INFO_SIGNATURE_TYPE, type));
    ASSERT_OK(set(verifier, Z_CR_INFO_SIGNATURE_TYPE, type));
    EXPECT_EQ(get<uint32_t>(signer, Z_CR_INFO_SIGNATURE_TYPE), type == kDer ? 4U : 0U);
    EXPECT_EQ(signature_length(), type == kDer ? 48U : 40U);
    const Data signature = sign(m);
    // A DER signature of 40 bytes would need r and s to be six bytes short between them, which
    // random values practically never are.
    EXPECT_EQ(signature.size() == 40, type != kDer);
    EXPECT_TRUE(verifies(m, signature));
    // Each signature draws a new k, so the same digest gives a different one.
    EXPECT_NE(sign(m), signature);
  }
}

TEST_F(DsaSignature, RefusesWhatItCannotSignAndRecovers) {
  const Data m = digest(sample);
  EXPECT_EQ(sign_status(m, 48), Z_ERR_INIT_NOT_CALLED);
  EXPECT_EQ(Z_CR_sign_init(signer.get(), make_key(Z_PKEY_TYPE_RSA).get()), Z_ERR_FAILED);

  // A key that is refused, or that fails to load, does not leave the one before it in use.
  start(sample);
  const Data signature = sign(m);
  EXPECT_EQ(Z_CR_sign_init(signer.get(), make_key(Z_PKEY_TYPE_RSA).get()), Z_ERR_FAILED);
  EXPECT_EQ(Z_CR_verify_init(verifier.get(), make_key(Z_PKEY_TYPE_RSA).get()), Z_ERR_FAILED);
  EXPECT_EQ(sign_status(m, 48), Z_ERR_INIT_NOT_CALLED);
  EXPECT_EQ(verify_status(m, signature), Z_ERR_INIT_NOT_CALLED);
  start(sample);
  // An empty DSA key has the right type but no values. The objects then answer Z_ERR_NOT_FOUND,
  // where a key of the wrong type leaves them as if never begun.
  EXPECT_EQ(Z_CR_sign_init(signer.get(), make_key(Z_PKEY_TYPE_DSA).get()), Z_ERR_NOT_FOUND);
  EXPECT_EQ(Z_CR_verify_init(verifier.get(), make_key(Z_PKEY_TYPE_DSA).get()), Z_ERR_NOT_FOUND);
  EXPECT_EQ(sign_status(m, 48), Z_ERR_NOT_FOUND);
  EXPECT_EQ(verify_status(m, signature), Z_ERR_NOT_FOUND);

  start(sample);
  EXPECT_EQ(sign_status(pattern(19), 48), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(sign_status(pattern(21), 48), Z_ERR_BAD_LENGTH);
  // Digests of value 0 and 1 are refused, though their length is right.
  EXPECT_EQ(sign_status(Data(20), 48), Z_ERR_BAD_DATA);
  EXPECT_EQ(sign_status(Data(19) + Data{1}, 48), Z_ERR_BAD_DATA);
  // 39 bytes cannot even hold r and s. 40 can, but not the DER form, so the status differs.
  EXPECT_EQ(sign_status(m, 39), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(sign_status(m, 40), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_TRUE(verifies(m, sign(m)));

  ASSERT_OK(set(signer, Z_CR_INFO_RANDOM_OLD, random));
  random.script = pattern(19);
  EXPECT_EQ(sign_status(m, 48), Z_ERR_INTERNAL_ERROR);
  ASSERT_OK(set(signer, Z_CR_INFO_DSA_Q, Data{1} + sample.bytes("Q")));
  // The source is empty by now, so this status also shows that the length of Q is judged before
  // anything is drawn.
  EXPECT_EQ(sign_status(m, 48), Z_ERR_BAD_LENGTH);
}

// Valid signatures that the layer could not have made, and so cannot judge: a q above 160 bits, whatever the digest,
// and a digest that is not 20 bytes long, even one of the right value.
TEST_F(DsaSignature, RefusesToVerifyWhatItCannotSign) {
  const struct {
    const char* section;
    int32_t digest;
  } groups[] = {
      {"L=2048, N=224, SHA-1", Z_CR_ID_SHA1},
      {"L=2048, N=256, SHA-256", Z_CR_ID_SHA256},
      {"L=1024, N=160, SHA-256", Z_CR_ID_SHA256},
  };
  // Takes only signatures that NIST calls valid, so a refusal cannot be due to a bad one.
  const auto valid = [](const Case& vector) { return vector.text("Result") == "P"; };
  const std::vector<Case> cases = nist_cases("FIPS_186-3/SigVer.rsp");
  for (const auto& group : groups) {
    SCOPED_TRACE(group.section);
    const auto vector =
        std::ranges::find_if(cases, [&](const Case& c) { return c.in_section(group.section) && valid(c); });
    ASSERT_NE(vector, cases.end());
    start(*vector);
    const Data m = digest_of(group.digest, vector->bytes("Msg")), r = vector->bytes("R"), s = vector->bytes("S");
    // The zero before r and s may be needless, which the decoder tolerates.
    for (const auto& [type, signature] : {std::pair{kRaw, r + s}, {kDer, sequence(Data{0} + r, Data{0} + s)}}) {
      ASSERT_OK(set(verifier, Z_CR_INFO_SIGNATURE_TYPE, type));
      ASSERT_OK(set(signer, Z_CR_INFO_SIGNATURE_TYPE, type));
      EXPECT_EQ(sign_status(m, 48), Z_ERR_BAD_LENGTH);
      EXPECT_EQ(verify_status(m, signature), Z_ERR_BAD_LENGTH);
    }
  }

  start(sample);
  const Data m = digest(sample);
  // Zeros in front leave the digest's value alone but make it 32 bytes long, then 21, so it is the
  // length that is refused.
  EXPECT_EQ(verify_status(Data(12) + m, sign(m)), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(verify_status(Data(1) + m, sign(m)), Z_ERR_BAD_LENGTH);
  EXPECT_TRUE(verifies(m, sign(m)));
}

// A query of the length in the middle of a message leaves the message as it was.
TEST_F(DsaSignature, SignsTheWholeMessageAfterALengthQuery) {
  const Object hashing = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA1_DSA, Z_CR_SUB_SIGN);
  start(sample);
  must(Z_CR_sign_init(hashing.get(), key_of(sample).get()));
  const Data message = sample.bytes("Msg");
  const auto rest = std::span<const uint8_t>(message).subspan(1);
  Data out(48);
  uint32_t room = 0;
  must(Z_CR_sign_update(hashing.get(), message.data(), size32(message)));
  // With a room of 0 even a real buffer makes this a length query. It must not close the message,
  // as the second final has to sign the same bytes.
  ASSERT_OK(Z_CR_sign_final(hashing.get(), out.data(), &room));
  EXPECT_EQ(room, 48U);
  EXPECT_TRUE(verifies(digest(sample), output(Z_CR_sign_final, hashing, 48)));

  must(Z_CR_sign_update(hashing.get(), message.data(), 1));
  room = 0;
  // The query must not take in the rest it is given. The real call below brings it again, and a
  // message with the rest in it twice would not verify.
  ASSERT_OK(Z_CR_sign(hashing.get(), rest.data(), size32(rest), out.data(), &room));
  EXPECT_EQ(room, 48U);
  EXPECT_TRUE(verifies(digest(sample), transform(Z_CR_sign, hashing, rest, 48)));
}

// Room below r || s is refused before anything is drawn, and leaves the message, so that the call with room enough
// signs all of it as NIST did: with the rest of the message that a one-shot call brings too.
TEST_F(DsaSignature, SignsTheWholeMessageAfterARefusalForRoom) {
  const Object hashing = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA1_DSA, Z_CR_SUB_SIGN);
  must(Z_CR_sign_init(hashing.get(), key_of(sample).get()));
  ASSERT_OK(set(hashing, Z_CR_INFO_RANDOM_OLD, random));
  const Data message = sample.bytes("Msg"), r = sample.bytes("R"), s = sample.bytes("S");
  const auto rest = std::span<const uint8_t>(message).subspan(20);
  for (const auto& [type, expected] : {std::pair{kRaw, r + s}, {kDer, sequence(Data{0} + r, s)}}) {
    ASSERT_OK(set(hashing, Z_CR_INFO_SIGNATURE_TYPE, type));
    for (const bool one_shot : {false, true}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (one_shot ? ", one-shot" : ", final"));
      // One candidate for the whole round: if a refusal drew from it, the last call would have no
      // bytes left for k.
      random.script = minus_one(sample.bytes("K"));
      must(Z_CR_sign_update(hashing.get(), message.data(), one_shot ? 20 : size32(message)));
      // Starts at 1 because a room of 0 is a length query, and ends at 39, the last below the 40
      // bytes of r and s.
      for (uint32_t room = 1; room < 40; ++room) {
        Data out(room);
        uint32_t length = room;
        EXPECT_EQ(one_shot ? Z_CR_sign(hashing.get(), rest.data(), size32(rest), out.data(), &length)
                           : Z_CR_sign_final(hashing.get(), out.data(), &length),
                  Z_ERR_BAD_LENGTH)
            << room;
      }
      EXPECT_EQ(one_shot ? transform(Z_CR_sign, hashing, rest, 48) : output(Z_CR_sign_final, hashing, 48), expected);
    }
  }
}

TEST_F(DsaSignature, ReportsEveryRefusedAllocationAndWipesItsSecrets) {
  const Data m = digest(sample), expected = sequence(Data{0} + sample.bytes("R"), sample.bytes("S"));
  const Key key = key_of(sample);
  const ReleaseWatch watch(traces_of({sample.bytes("X"), sample.bytes("K"), minus_one(sample.bytes("K"))}));
  ASSERT_OK(set(signer, Z_CR_INFO_RANDOM_OLD, random));
  Data signature(expected.size());
  starve([&] {
    // The script and the length are set anew in each run, because an earlier one may have used up
    // the first and written to the second.
    random.script = minus_one(sample.bytes("K"));
    uint32_t length = size32(signature);
    const Z_STATUS status = Z_CR_sign_init(signer.get(), key.get());
    return status != Z_OK ? status : Z_CR_sign(signer.get(), m.data(), size32(m), signature.data(), &length);
  });
  EXPECT_EQ(signature, expected);
  // Released before the watch ends, so that what the signer held until now is looked at too.
  signer.reset();

  Z_STATUS result = Z_ERR_FAILED;
  starve([&] {
    // Runs before the next attempt and so looks at what the failed one left: no refused allocation
    // may have turned the verdict into a success.
    EXPECT_EQ(result, Z_ERR_FAILED);
    const Z_STATUS status = Z_CR_verify_init(verifier.get(), key.get());
    if (status != Z_OK) return status;
    return Z_CR_verify(verifier.get(), m.data(), size32(m), signature.data(), size32(signature), &result);
  });
  EXPECT_OK(result);
}

}  // namespace
}  // namespace velm::test
