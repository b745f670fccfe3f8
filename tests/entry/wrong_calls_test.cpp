/*
 * Makes wrong calls to the Z_CR entry points: null arguments, the wrong kind of object, a zero
 * length, a step out of order. A table drives each call twice, on a null object and on a real one,
 * and compares the status returned with what the object then reports about itself. Rows share
 * their objects, so each row reads the error before the next call can replace it.
 */
#include <velm/crypto_method.h>

#include <functional>

#include "support/api_test.h"

namespace velm::test {
namespace {

using WrongCalls = ApiTest;

int32_t error_number(const Object& object, int32_t id) {
  // No row expects -1, so a lookup that succeeds without writing a number still fails the
  // comparison.
  int32_t value = -1;
  must(object->method->get_error_info(object.get(), id, &value));
  return value;
}

TEST_F(WrongCalls, AreRefusedAndRecorded) {
  std::array<uint8_t, 64> room = {};
  uint8_t* const bytes = room.data();
  uint32_t length = size32(room);
  Z_STATUS result = Z_OK;
  Z_CR* copy = nullptr;
  Z_PKEY* key = nullptr;

  const Object digest = make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256);
  const Object mac = make(Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA1, Z_CR_SUB_MAC);
  const Object cipher = make(Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CBC);
  const Object verifier = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PKCS1, Z_CR_SUB_VERIFY);
  const Object encrypter = make(Z_CR_TYPE_ASYM, Z_CR_ID_RSA, Z_CR_SUB_PUB_ENC);

  // The subtype counts as well as the type: a Z_CR_SUB_MAC object refuses Z_CR_verify_mac. One
  // entry point can record different function numbers, as Z_CR_dup does with 104 for a null output
  // and 108 for the verifier.
  const struct {
    const Object& object;
    std::function<Z_STATUS(Z_CR*)> call;
    int32_t status;
    int32_t reason;
    int32_t function;
  } cases[] = {
      {digest, [&](Z_CR* o) { return Z_CR_digest_update(o, nullptr, 1); }, 10017, 0, 131},
      {digest, [&](Z_CR* o) { return Z_CR_digest_final(o, bytes, nullptr); }, 10017, 0, 132},
      {digest, [&](Z_CR* o) { return Z_CR_get_info(o, 11, nullptr); }, 10017, 0, 107},
      {digest, [&](Z_CR* o) { return Z_CR_dup(o, nullptr); }, 10018, 0, 104},
      {digest, [&](Z_CR* o) { return Z_CR_encrypt(o, bytes, 16, bytes, &length); }, 10021, 2, 151},
      {digest, [&](Z_CR* o) { return Z_CR_encrypt_update(o, bytes, 16, bytes, &length); }, 10021, 2, 152},
      {digest, [&](Z_CR* o) { return Z_CR_decrypt_final(o, bytes, &length); }, 10021, 2, 153},
      {digest, [&](Z_CR* o) { return Z_CR_mac_init(o, nullptr); }, 10021, 2, 142},
      {digest, [&](Z_CR* o) { return Z_CR_random_bytes(o, 1, bytes, &length); }, 10021, 2, 141},
      {digest, [&](Z_CR* o) { return Z_CR_generate_key(o, &key); }, 10021, 2, 137},
      {digest, [&](Z_CR* o) { return Z_CR_derive_key(o, bytes); }, 10021, 2, 154},
      {digest, [&](Z_CR* o) { return Z_CR_keywrap_wrap(o, bytes, 16, bytes, &length); }, 10021, 0, 156},
      {cipher, [&](Z_CR* o) { return Z_CR_digest_init(o); }, 10021, 2, 129},
      {cipher, [&](Z_CR* o) { return Z_CR_encrypt_update(o, bytes, 0, bytes, &length); }, 10022, 0, 152},
      {mac, [&](Z_CR* o) { return Z_CR_mac_update(o, bytes, 0); }, 10022, 0, 144},
      {mac, [&](Z_CR* o) { return Z_CR_verify_mac(o, bytes, 1, bytes, 20, &result); }, 10021, 2, 147},
      {verifier, [&](Z_CR* o) { return Z_CR_verify_init(o, nullptr); }, 10017, 0, 117},
      {verifier, [&](Z_CR* o) { return Z_CR_sign(o, bytes, 20, bytes, &length); }, 10021, 2, 118},
      {verifier, [&](Z_CR* o) { return Z_CR_verify_update(o, bytes, 1); }, 10009, 5, 123},
      {verifier, [&](Z_CR* o) { return Z_CR_dup(o, &copy); }, 10009, 5, 108},
      {encrypter, [&](Z_CR* o) { return Z_CR_asym_decrypt(o, bytes, 16, bytes, &length); }, 10021, 2, 128},
  };
  for (const auto& wrong : cases) {
    SCOPED_TRACE(&wrong - cases);
    EXPECT_EQ(wrong.call(nullptr), Z_ERR_NULL_ARG);
    EXPECT_EQ(wrong.call(wrong.object.get()), wrong.status);
    EXPECT_EQ(error_number(wrong.object, Z_CR_ERROR_CODE), wrong.status);
    EXPECT_EQ(error_number(wrong.object, Z_CR_ERROR_REASON), wrong.reason);
    EXPECT_EQ(error_number(wrong.object, Z_CR_ERROR_FUNCTION), wrong.function);
  }

  const char* text = nullptr;
  // The last mac row was refused with 10021, and the text is still that one after the verifier and
  // encrypter rows, as each object keeps its own error. A mac row added later with another status
  // would change it.
  ASSERT_OK(mac->method->get_error_info(mac.get(), Z_CR_ERROR_CODE_TEXT, &text));
  EXPECT_STREQ(text, "BAD_TYPE");
}

TEST_F(WrongCalls, NeedAMethodAndItsSlot) {
  const Z_CR_METHOD empty = {};
  Z_CR object = {};
  // The zeroed object has no method table; below, it gets one whose slots are all null, which must
  // give a different status.
  EXPECT_EQ(Z_CR_digest_init(&object), Z_ERR_METHOD_UNDEFINED);
  object.method = &empty;
  EXPECT_EQ(Z_CR_digest_init(&object), Z_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace velm::test
