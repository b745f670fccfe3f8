/*
 * Checks ECIES encryption and decryption against stored vectors, with a substitute key exchange
 * registered in the context. Sender and receiver objects are made from the public and private
 * forms of one double key. Both directions must reproduce the vectors, and then the tests alter,
 * shorten or misuse the input. Failing calls go through a helper that also checks that the output
 * buffer was left alone.
 */
#include <velm/pk_info.h>

#include "support/exchange_double.h"

namespace velm::test {
namespace {

class Ecies : public ApiTest {
 protected:
  Object party(int32_t id, uint32_t flags, const Key& key) const {
    Object object = make(Z_CR_TYPE_ASYM, id, flags);
    must(Z_CR_asym_encrypt_init(object.get(), double_key(pattern(32, 9), false).get()));  // the second init counts
    must(Z_CR_asym_encrypt_init(object.get(), key.get()));
    return object;
  }

  // The buffer starts as a known pattern, so a stray write shows up when a call fails. The call
  // may overwrite room, which is why the comparison takes its size from out.
  static Z_STATUS run(Z_CR_TRANSFORM_FUNC operation, const Object& object, const Data& in, uint32_t room = 256) {
    Data out = pattern(room);
    const Z_STATUS status = operation(object.get(), in.data(), size32(in), out.data(), &room);
    EXPECT_TRUE(status == Z_OK || out == pattern(out.size())) << "a refused call wrote output";
    return status;
  }
};

TEST_F(Ecies, NeedsAKeyExchangeFromTheContext) {
  Z_CR* object = nullptr;
  // No exchange double is set up in this test, so creation itself fails.
  EXPECT_EQ(Z_CR_new(context, Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_XOR_HMAC_SHA1, Z_CR_SUB_PUB_ENC, &object), Z_ERR_NOT_FOUND);
}

TEST_F(Ecies, MatchesTheModelAndRefusesEveryChange) {
  const ExchangeDouble exchange(context);
  for (const Case& c : read_cases(project_vectors("kernel/composite/ecies.rsp"))) {
    SCOPED_TRACE(c.where);
    const Object sender = party(c.number("Id"), Z_CR_SUB_PUB_ENC, double_key(c.bytes("X"), false));
    const Object receiver = party(c.number("Id"), Z_CR_SUB_PRIV_DEC, double_key(c.bytes("X"), true));
    const Data message = c.bytes("Message");
    const Data sealed = c.bytes("Ciphertext");
    for (const Object* object : {&sender, &receiver}) {
      // Cases without these fields leave both settings untouched; the others must give the two
      // objects the same values, or the receiver could not match the sender.
      if (!c.has("KdfInfo")) break;
      ASSERT_OK(set(*object, Z_CR_INFO_ECIES_KDF_INFO, c.bytes("KdfInfo")));
      ASSERT_OK(set(*object, Z_CR_INFO_ECIES_MAC_INFO, c.bytes("MacInfo")));
    }
    // The overhead is what the sealed form adds to the message, so subtracting it gives the room
    // that decryption needs.
    const auto overhead = get<uint32_t>(receiver, Z_CR_INFO_ECIES_OVERHEAD);
    EXPECT_EQ(transform(Z_CR_asym_encrypt, sender, message, sealed.size()), sealed);
    EXPECT_EQ(transform(Z_CR_asym_decrypt, receiver, sealed, sealed.size() - overhead), message);
    EXPECT_EQ(run(Z_CR_asym_encrypt, sender, message, size32(sealed) - 1), Z_ERR_BUFFER_TOO_SMALL);

    // One flipped bit near the front, further in or in the last byte gets the same status, so the
    // answer does not reveal which part failed.
    for (const size_t place : {size_t{1}, size_t{65}, sealed.size() - 1}) {
      Data changed = sealed;
      changed[place] ^= 1;
      EXPECT_EQ(run(Z_CR_asym_decrypt, receiver, changed), Z_ERR_BAD_DATA) << place;
    }
    // The cuts lie at one byte, on either side of the overhead, and one byte short of the whole.
    // They count as bad data, just like a changed byte.
    for (const uint32_t size : {1U, overhead - 1, overhead, size32(sealed) - 1}) {
      EXPECT_EQ(run(Z_CR_asym_decrypt, receiver, Data(sealed.begin(), sealed.begin() + size)), Z_ERR_BAD_DATA) << size;
    }
  }
}

TEST_F(Ecies, RefusesTheWrongKindOfKeyAndLengthsThatWrap) {
  const ExchangeDouble exchange(context);
  constexpr int32_t kId = Z_CR_ID_ECIES_AES_128_HMAC_SHA256;
  const Key public_key = double_key(pattern(32), false);
  const Object sender = party(kId, Z_CR_SUB_PUB_ENC, public_key);
  const Data message = pattern(20);
  const Data sealed = transform(Z_CR_asym_encrypt, sender, message, 129);
  // The init inside party accepts a key of the wrong kind; the refusal comes with the operation.
  EXPECT_EQ(run(Z_CR_asym_encrypt, party(kId, Z_CR_SUB_PUB_ENC, double_key(pattern(32), true)), message),
            Z_ERR_BAD_DATA);
  EXPECT_EQ(run(Z_CR_asym_decrypt, party(kId, Z_CR_SUB_PRIV_DEC, public_key), sealed), Z_ERR_BAD_DATA);
  uint32_t length = 0;
  // Here 20 bytes seal to 129, an overhead of 109. Added to UINT32_MAX - 100 that passes 2^32 and
  // would wrap to 8. The refusal must also come before any reading, since the message really has
  // 20 bytes.
  EXPECT_EQ(Z_CR_asym_encrypt(sender.get(), message.data(), UINT32_MAX - 100, nullptr, &length), Z_ERR_BAD_LENGTH);
}

}  // namespace
}  // namespace velm::test
