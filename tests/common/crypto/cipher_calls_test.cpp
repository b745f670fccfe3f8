#include <velm/kdf_info.h>

#include "kernel/cipher/cipher_fixture.h"

namespace velm::test {
namespace {

struct Mode {
  int32_t id;
  size_t key_length;  // 0: the object derives its key from a password
  size_t iv_length;
};

// A mode of each kind, and the password-based ciphers that hand the text to one.
constexpr Mode kModes[] = {
    {Z_CR_ID_AES_128_ECB, 16, 0},  {Z_CR_ID_AES_128_CBC, 16, 16}, {Z_CR_ID_AES_128_CFB, 16, 16},
    {Z_CR_ID_AES_128_OFB, 16, 16}, {Z_CR_ID_AES_128_CTR, 16, 16}, {Z_CR_ID_AES_128_CTS, 16, 16},
    {Z_CR_ID_DES_EDE3_CBC, 24, 8}, {Z_CR_ID_RC4, 16, 0},          {Z_CR_ID_AES_128_GCM, 16, 12},
    {Z_CR_ID_AES_128_CCM, 16, 0},  {Z_CR_ID_PBE_SHA1_DES, 0, 0},  {Z_CR_ID_PBES2, 0, 8},
};
constexpr const Mode& kCbc = kModes[1];

// What a call answered, and what it wrote if it succeeded.
struct Outcome {
  Z_STATUS status;
  Data out;
  bool operator==(const Outcome&) const = default;
};

using Transform = decltype(&Z_CR_encrypt);

class CipherCalls : public CipherTest {
 protected:
  Object keyed(const Mode& mode, const Direction& way) const {
    Object object = cipher(mode.id);
    if (mode.id == Z_CR_ID_AES_128_CCM) {
      must(set(object, Z_CR_INFO_CCM_AAD_LENGTH, uint32_t{0}));
      must(set(object, Z_CR_INFO_CCM_PAYLOAD_LENGTH, size32(text)));
    } else if (mode.id == Z_CR_ID_PBE_SHA1_DES) {
      must(set(object, Z_CR_INFO_PASSWORD, password));
      must(set(object, Z_CR_INFO_SALT, salt));
      must(set(object, Z_CR_INFO_ITERATIONS, uint32_t{2}));
    } else if (mode.id == Z_CR_ID_PBES2) {
      must(set(object, Z_CR_INFO_PBES_PARAMETERS,
               Z_CR_PBES2_PARAMETERS{item(password), item(salt), 2, Z_CR_ID_HMAC_SHA1, Z_CR_ID_DES_CBC}));
    }
    const Data iv = pattern(mode.iv_length, 3);
    Z_ITEM iv_item = item(iv);
    const SecretKey key = mode.key_length != 0 ? secret_key(pattern(mode.key_length, 2)) : SecretKey();
    must(way.init(object.get(), key.get(), iv.empty() ? nullptr : &iv_item));
    if (mode.id == Z_CR_ID_AES_128_GCM && &way == &kDecrypt) must(set(object, Z_CR_INFO_GCM_TAG, tag));
    return object;
  }

  // The text, or what one call makes of it, whose GCM tag a decrypting object then expects. A CCM decryption in one
  // call reads its tag behind the output, where the buffers below hold zeros, so it is refused alike in each.
  Data input(const Mode& mode, const Direction& way) {
    if (&way == &kEncrypt) return text;
    const Object encrypter = keyed(mode, kEncrypt);
    const Data ciphertext = whole(kEncrypt, encrypter, text);
    if (mode.id == Z_CR_ID_AES_128_GCM) {
      Z_ITEM out = {size32(tag), tag.data()};
      must(Z_CR_get_info(encrypter.get(), Z_CR_INFO_GCM_TAG, &out));
    }
    if (mode.id == Z_CR_ID_AES_128_CCM) return Data(ciphertext.begin(), ciphertext.begin() + text.size());
    return ciphertext;
  }

  static Outcome apart(Transform call, const Object& object, View in) {
    Data out(in.size() + kSlack);  // zeros
    uint32_t length = size32(out);
    const Z_STATUS status = call(object.get(), in.data(), size32(in), out.data(), &length);
    return {status, status == Z_OK ? Data(out.begin(), out.begin() + length) : Data{}};
  }

  // The input in a buffer and the output `ahead` bytes after its start, or before it, with room to the buffer's end.
  // A refused call must leave the buffer and the length as they were.
  static Outcome shifted(Transform call, const Object& object, View in, ptrdiff_t ahead) {
    constexpr size_t kFront = 8;
    Data buffer = Data(kFront) + Data(in.begin(), in.end()) + Data(in.size() + kSlack);
    const Data before = buffer;
    uint8_t* const start = buffer.data() + kFront;
    uint8_t* const out = start + ahead;
    const auto room = static_cast<uint32_t>(buffer.data() + buffer.size() - out);
    uint32_t length = room;
    const Z_STATUS status = call(object.get(), start, size32(in), out, &length);
    if (status == Z_ERR_BAD_VALUE) {
      EXPECT_EQ(buffer, before);
      EXPECT_EQ(length, room);
    }
    return {status, status == Z_OK ? Data(out, out + length) : Data{}};
  }

  const Data text = pattern(45);
  const Data password = pattern(12, 4);
  const Data salt = pattern(8, 5);
  Data tag = Data(16);
};

// Each block would be written over the start of the next before that is read. The refused call changes nothing, so
// the same object then answers what a fresh one answers.
TEST_F(CipherCalls, OutputThatBeginsInsideTheInputIsRefused) {
  for (const Mode& mode : kModes) {
    for (const Direction* way : {&kEncrypt, &kDecrypt}) {
      SCOPED_TRACE(testing::Message() << "id " << mode.id << (way == &kEncrypt ? " encrypting" : " decrypting"));
      const Data in = input(mode, *way);
      const auto n = static_cast<ptrdiff_t>(in.size());
      const Outcome expected = apart(way->whole, keyed(mode, *way), in);
      EXPECT_EQ(expected.status, mode.id == Z_CR_ID_AES_128_CCM && way == &kDecrypt ? Z_ERR_BAD_DATA : Z_OK);

      for (const ptrdiff_t ahead : {ptrdiff_t{1}, ptrdiff_t{3}, n - 1}) {
        SCOPED_TRACE(ahead);
        const Object object = keyed(mode, *way);
        EXPECT_EQ(shifted(way->whole, object, in, ahead).status, Z_ERR_BAD_VALUE);
        EXPECT_EQ(shifted(way->update, object, in, ahead).status, Z_ERR_BAD_VALUE);
        EXPECT_EQ(apart(way->whole, object, in), expected);
      }
      for (const ptrdiff_t ahead : {ptrdiff_t{-3}, ptrdiff_t{0}, n}) {
        SCOPED_TRACE(ahead);
        EXPECT_EQ(shifted(way->whole, keyed(mode, *way), in, ahead), expected);
      }

      const Object object = keyed(mode, *way);
      EXPECT_EQ(shifted(way->update, object, in, 3).status, Z_ERR_BAD_VALUE);
      EXPECT_EQ(apart(way->update, object, in), apart(way->update, keyed(mode, *way), in));
    }
  }
}

// Both directions reach one kernel, which would run the direction of the last init.
TEST_F(CipherCalls, CallsOfTheOtherDirectionAreRefused) {
  for (const Mode& mode : kModes) {
    for (const Direction* way : {&kEncrypt, &kDecrypt}) {
      SCOPED_TRACE(testing::Message() << "id " << mode.id << (way == &kEncrypt ? " encrypting" : " decrypting"));
      const Direction& other = way == &kEncrypt ? kDecrypt : kEncrypt;
      const Data in = input(mode, *way);
      const Object object = keyed(mode, *way);
      const auto room = static_cast<uint32_t>(in.size() + kSlack);
      EXPECT_EQ(status_of(other.whole, object, in, room), Z_ERR_BAD_TYPE);
      EXPECT_EQ(status_of(other.update, object, in, room), Z_ERR_BAD_TYPE);
      EXPECT_EQ(status_of(other.final, object), Z_ERR_BAD_TYPE);
      EXPECT_EQ(apart(way->whole, object, in), apart(way->whole, keyed(mode, *way), in));
    }
  }
}

TEST_F(CipherCalls, ARefusedInitAndACopyKeepTheDirection) {
  const Object object = keyed(kCbc, kEncrypt);
  const Data short_iv = pattern(5);
  Z_ITEM iv = item(short_iv);
  EXPECT_NE(Z_CR_decrypt_init(object.get(), secret_key(pattern(16, 2)).get(), &iv), Z_OK);
  const Object copy = duplicate(object);
  const Outcome expected = apart(Z_CR_encrypt, keyed(kCbc, kEncrypt), text);
  for (const Object* each : {&object, &copy}) {
    EXPECT_EQ(status_of(Z_CR_decrypt, *each, text, 64), Z_ERR_BAD_TYPE);
    EXPECT_EQ(apart(Z_CR_encrypt, *each, text), expected);
  }
}

}  // namespace
}  // namespace velm::test
