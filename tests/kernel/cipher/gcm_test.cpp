/*
 * Checks AES-GCM objects against NIST vectors and against the order of calls that they demand. A
 * message runs from init through additional data to the text; a decryptor is given the expected
 * tag before it ends, and an encryptor yields its tag afterwards. The tests disturb the order, the
 * data, the room for output or the allocations, then look at the status and at what the object
 * does next. An encryptor may also be handed an empty IV item, which it fills with an IV of its
 * own, and the last test follows how that IV counts.
 */
#include <sys/syscall.h>
#include <unistd.h>
#include <velm/memory.h>

#include <functional>

#include "kernel/cipher/cipher_fixture.h"

namespace velm::test {
namespace {

class Gcm : public CipherTest {
 protected:
  // Throws through `must` when no tag is to be had, which lets a test show that a tag can be read
  // only once.
  static Data tag_of(const Object& object) {
    Data tag(16);
    // The length goes in as 0 and is filled in by the call, so the buffer must have its 16 bytes
    // beforehand.
    Z_ITEM out = {0, tag.data()};
    must(Z_CR_get_info(object.get(), Z_CR_INFO_GCM_TAG, &out));
    return data_of(out);
  }

  void start(const Direction& way, const Object& object, const Data& additional) const {
    // Additional data is refused until init has run, so this order is fixed.
    must(init(way, object, key, iv));
    must(set(object, Z_CR_INFO_GCM_AAD, additional));
  }

  const Data key = pattern(16, 2);
  const Data iv = pattern(12, 3);
  // 45 is 2 * 16 + 13 and the text's 150 is 9 * 16 + 6, so both end inside a block.
  const Data aad = pattern(45, 4);
  const Data text = pattern(150);
};

class GcmVectors : public Gcm, public testing::WithParamInterface<std::pair<int32_t, std::string>> {};

// The API takes IVs of 96 bits and expects whole tags. One object serves all cases.
TEST_P(GcmVectors, Nist) {
  const Object object = cipher(GetParam().first);
  for (const Case& c : read_cases(debian_vectors(std::string("ciphers/AES/GCM/") + GetParam().second))) {
    // These are counts of hex digits: 24 for a 12-byte IV and 32 for a 16-byte tag.
    if (c.text("IV").size() != 24 || c.text("Tag").size() != 32) continue;
    SCOPED_TRACE(c.where);
    must(init(kDecrypt, object, c.bytes("Key"), c.bytes("IV")));
    must(set(object, Z_CR_INFO_GCM_AAD, c.bytes("AAD")));
    must(set(object, Z_CR_INFO_GCM_TAG, c.bytes("Tag")));
    // Update hands out plaintext before the tag is checked. It is compared only once the final
    // call has accepted the tag.
    const Data plaintext = update(kDecrypt, object, c.bytes("CT"));
    ASSERT_EQ(status_of(Z_CR_decrypt_final, object), c.has("FAIL") ? Z_ERR_BAD_VALUE : Z_OK);
    if (c.has("FAIL")) continue;
    ASSERT_EQ(plaintext, c.bytes("PT"));

    must(init(kEncrypt, object, c.bytes("Key"), c.bytes("IV")));
    // Named because the pieces are views into it and must not outlive it.
    const Data additional = c.bytes("AAD");
    for (const View piece : odd_pieces(additional)) must(set(object, Z_CR_INFO_GCM_AAD, item(piece)));
    ASSERT_EQ(in_pieces(kEncrypt, object, plaintext), c.bytes("CT"));
    // The updates have already written all the ciphertext, so the final call adds no bytes.
    ASSERT_EQ(finish(kEncrypt, object), Data{});
    ASSERT_EQ(tag_of(object), c.bytes("Tag"));
  }
}

INSTANTIATE_TEST_SUITE_P(KeySizes, GcmVectors,
                         testing::Values(std::pair{Z_CR_ID_AES_128_GCM, "gcmDecrypt128.rsp"},
                                         std::pair{Z_CR_ID_AES_192_GCM, "gcmDecrypt192.rsp"},
                                         std::pair{Z_CR_ID_AES_256_GCM, "gcmDecrypt256.rsp"},
                                         // The key's length, not the id, chooses the AES.
                                         std::pair{Z_CR_ID_AES_128_GCM, "gcmDecrypt256.rsp"},
                                         std::pair{Z_CR_ID_AES_256_GCM, "gcmDecrypt192.rsp"}));

TEST_F(Gcm, TamperingIsRefusedAndReleasesNothing) {
  const Object object = cipher(Z_CR_ID_AES_256_GCM);
  start(kEncrypt, object, aad);
  const Data ciphertext = transform(Z_CR_encrypt, object, text, text.size());
  const Data tag = tag_of(object);

  // Opens in place, so after a refusal the buffer could still show ciphertext or unverified text.
  // It must be all zeros, with a length of 0.
  const auto open = [&](const Data& additional, const Data& in, const std::vector<Data>& tags) {
    start(kDecrypt, object, additional);
    for (const Data& expected : tags) must(set(object, Z_CR_INFO_GCM_TAG, expected));
    Data out = in;
    uint32_t length = size32(out);
    const Z_STATUS status = Z_CR_decrypt(object.get(), out.data(), length, out.data(), &length);
    EXPECT_EQ(out, status == Z_OK ? text : Data(in.size()));
    EXPECT_EQ(length, status == Z_OK ? text.size() : 0);
    return status;
  };
  const auto flipped = [](Data bytes) {
    bytes.back() ^= 1;
    return bytes;
  };
  // A right tag set after a wrong one does not mend the message.
  EXPECT_EQ(open(aad, ciphertext, {flipped(tag), tag}), Z_ERR_BAD_VALUE);
  EXPECT_OK(open(aad, ciphertext, {tag}));
  // Having no tag at all is a different error from having a wrong one.
  EXPECT_EQ(open(aad, ciphertext, {}), Z_ERR_FAILED);
  EXPECT_EQ(open(flipped(aad), ciphertext, {tag}), Z_ERR_BAD_VALUE);
  EXPECT_EQ(open(aad, flipped(ciphertext), {tag}), Z_ERR_BAD_VALUE);
  // Setting a tag cut to 12 bytes, or an empty one, succeeds, but decryption then refuses it even
  // though its bytes match.
  EXPECT_EQ(open(aad, ciphertext, {Data(tag.begin(), tag.begin() + 12)}), Z_ERR_BAD_VALUE);
  EXPECT_EQ(open(aad, ciphertext, {Data{}}), Z_ERR_BAD_VALUE);
}

// Whatever an earlier message left, be it a tag set for it or a call refused for room, the next init starts afresh.
TEST_F(Gcm, EachInitStartsANewMessage) {
  const Data other_key = pattern(16, 5);
  const Data other_iv = pattern(12, 6);
  const Object sealer = cipher(Z_CR_ID_AES_128_GCM);
  start(kEncrypt, sealer, aad);
  const Data ciphertext = whole(kEncrypt, sealer, text);
  const Data tag = tag_of(sealer);

  // Three ways to leave a message undone: before any text, after a call refused for room, and
  // while encrypting with 21 bytes in, which is one block and 5 bytes.
  const std::function<void(const Object&)> earlier[] = {
      [&](const Object& object) {
        must(init(kDecrypt, object, other_key, other_iv));
        must(set(object, Z_CR_INFO_GCM_AAD, pattern(7)));
        must(set(object, Z_CR_INFO_GCM_TAG, pattern(16, 8)));
      },
      [&](const Object& object) {
        must(init(kDecrypt, object, other_key, other_iv));
        must(set(object, Z_CR_INFO_GCM_AAD, pattern(7)));
        must(set(object, Z_CR_INFO_GCM_TAG, pattern(16, 8)));
        EXPECT_EQ(status_of(Z_CR_decrypt, object, ciphertext, size32(ciphertext) - 1), Z_ERR_BUFFER_TOO_SMALL);
      },
      [&](const Object& object) {
        must(init(kEncrypt, object, other_key, other_iv));
        must(set(object, Z_CR_INFO_GCM_AAD, pattern(7)));
        update(kEncrypt, object, pattern(21));
      },
  };
  for (size_t i = 0; i < std::size(earlier); ++i) {
    SCOPED_TRACE(i);
    const Object object = cipher(Z_CR_ID_AES_128_GCM);
    earlier[i](object);
    // The second round shows that a message brought to its end leaves nothing behind either.
    for (int message = 0; message < 2; ++message) {
      start(kDecrypt, object, aad);
      must(set(object, Z_CR_INFO_GCM_TAG, tag));
      EXPECT_EQ(whole(kDecrypt, object, ciphertext), text);
    }
  }
}

// A call refused for room leaves the additional data open, and the message goes on as if it had not been made.
TEST_F(Gcm, ACallRefusedForRoomChangesNothing) {
  const Object fresh = cipher(Z_CR_ID_AES_128_GCM);
  // The reference gets both halves of the additional data at once, while the object below gets
  // them on either side of the refused call.
  start(kEncrypt, fresh, aad + aad);
  const Data sealed = whole(kEncrypt, fresh, text);
  for (const auto operation : {Z_CR_encrypt, Z_CR_encrypt_update}) {
    const Object object = cipher(Z_CR_ID_AES_128_GCM);
    start(kEncrypt, object, aad);
    EXPECT_EQ(status_of(operation, object, text, size32(text) - 1), Z_ERR_BUFFER_TOO_SMALL);
    // This would be an invalid state if the refused call had begun the text.
    must(set(object, Z_CR_INFO_GCM_AAD, aad));
    EXPECT_EQ(whole(kEncrypt, object, text), sealed);
  }
}

TEST_F(Gcm, CallsOutOfOrderAreRefused) {
  const Object object = cipher(Z_CR_ID_AES_128_GCM);
  Z_CR* copy = nullptr;
  // A GCM object cannot be copied, whether it has been keyed or not.
  EXPECT_EQ(Z_CR_dup(object.get(), &copy), Z_ERR_NOT_AVAILABLE);
  EXPECT_EQ(set(object, Z_CR_INFO_GCM_AAD, aad), Z_ERR_INIT_NOT_CALLED);
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, text, 200), Z_ERR_INIT_NOT_CALLED);
  EXPECT_EQ(init(kEncrypt, object, key), Z_ERR_NULL_ARG);
  // Only 96 bits go straight into the counter: a longer IV cut short would share its key stream with others.
  for (const size_t length : {1, 11, 13, 16, 64}) {
    EXPECT_EQ(init(kEncrypt, object, key, pattern(length)), Z_ERR_BAD_LENGTH) << length;
    EXPECT_EQ(init(kDecrypt, object, key, pattern(length)), Z_ERR_BAD_LENGTH) << length;
  }

  start(kEncrypt, object, aad);
  update(kEncrypt, object, text);
  // The text has begun, which closes the additional data.
  EXPECT_EQ(set(object, Z_CR_INFO_GCM_AAD, aad), Z_ERR_INVALID_STATE);
  EXPECT_EQ(Z_CR_dup(object.get(), &copy), Z_ERR_NOT_AVAILABLE);
  finish(kEncrypt, object);
  tag_of(object);
  // The first reading used up the tag.
  EXPECT_THROW(tag_of(object), std::exception);
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, text, 200), Z_ERR_INIT_NOT_CALLED);

  start(kEncrypt, object, aad);
  // No AES key has 17 bytes. The failed init also ends the message that was under way, so the
  // update after it finds no key.
  EXPECT_EQ(init(kEncrypt, object, pattern(17), iv), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, text, 200), Z_ERR_INIT_NOT_CALLED);
  EXPECT_EQ(set(started(kEncrypt, Z_CR_ID_RC4, key), Z_CR_INFO_GCM_AAD, aad), Z_ERR_NOT_SUPPORTED);
}

TEST_F(Gcm, GeneratedIvsCount) {
  const Object object = cipher(Z_CR_ID_AES_128_GCM);
  const SecretKey key_object = secret_key(key);
  Data made;
  const auto generate = [&] {
    // Zero length and null data ask for an IV. On success the item owns 12 bytes that the caller
    // must release with Z_free; on failure it stays empty.
    Z_ITEM out = {};
    const Z_STATUS status = Z_CR_encrypt_init(object.get(), key_object.get(), &out);
    EXPECT_EQ(out.length, status == Z_OK ? 12U : 0U);
    EXPECT_EQ(out.data != nullptr, status == Z_OK);
    made = data_of(out);
    if (out.data != nullptr) Z_free(out.data);
    return status;
  };
  // The last round is the one that succeeds, so `made` holds its IV and the object is keyed with
  // it.
  refuse_each_allocation(generate);
  const Data first = made;
  // The IV opens with the low 24 bits of the thread's id, most significant first, so that threads never share one.
  const auto thread = static_cast<uint32_t>(syscall(SYS_gettid));
  EXPECT_EQ(
      Data(first.begin(), first.begin() + 3),
      (Data{static_cast<uint8_t>(thread >> 16), static_cast<uint8_t>(thread >> 8), static_cast<uint8_t>(thread)}));
  // Giving the same IV by hand must yield the same ciphertext, so the IV reported is the one in
  // use.
  EXPECT_EQ(whole(kEncrypt, object, text), whole(kEncrypt, started(kEncrypt, Z_CR_ID_AES_128_GCM, key, first), text));

  must(generate());
  Data next(first.begin(), first.begin() + 8);
  // Adds one to a counter that starts at byte 3, lowest byte first, and carries while a byte wraps
  // to 0: ff 02 becomes 00 03. The thread's three bytes stay as they are.
  for (size_t i = 3; i < next.size() && ++next[i] == 0;) ++i;
  EXPECT_EQ(Data(made.begin(), made.begin() + 8), next);

  // Only an encryptor makes IVs, so a decryptor takes the empty item for a bad length. A length of
  // 12 without data is no request for one either.
  Z_ITEM none = {};
  Z_ITEM only_length = {12, nullptr};
  EXPECT_EQ(Z_CR_decrypt_init(object.get(), key_object.get(), &none), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(Z_CR_encrypt_init(object.get(), key_object.get(), &only_length), Z_ERR_BAD_LENGTH);
}

}  // namespace
}  // namespace velm::test
