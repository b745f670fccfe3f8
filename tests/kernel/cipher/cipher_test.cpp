/*
 * Checks cipher objects, chosen by id, for right output, for refusals of bad input and for their
 * handling of memory. Known answers flow from vector files through check_file into check, which
 * runs one object first as an encryptor and then as a decryptor. Where no vectors are used, a
 * message encrypted in one call by a new object is mostly the reference, so those tests prove that
 * different ways of calling agree and lean on the vector tests for correctness. An init begins
 * each message, and settings made before it must hold for it. Duplicates are put beside their
 * originals to show that keys, settings and half-done messages are copied too.
 */
#include <algorithm>

#include "kernel/cipher/cipher_fixture.h"

namespace velm::test {
namespace {

// What a test gives to init and what the object must then report, with lengths in bytes. The block
// size is the one the object answers: 1 for the CFB, OFB and CTR rows, but a whole block for the
// CTS rows.
struct Algorithm {
  int32_t id;
  uint32_t key_length;
  // For a row with 0 the tests build an empty IV, which init passes on as a null pointer.
  uint32_t iv_length;
  uint32_t block_size;
  const char* name;
};

// The first bytes of `iv` that suit the algorithm: GCM takes 12 alone.
std::span<const uint8_t> iv_for(int32_t id, const Data& iv) {
  // From a 16-byte iv GCM gets bytes 0 to 11 and the other ids get all 16. The result is a view,
  // so `iv` must outlive it.
  return std::span(iv).first(id == Z_CR_ID_AES_128_GCM ? 12 : iv.size());
}

// Several ids share an implementation name: the CTS rows answer with the CBC code of their cipher,
// and the 40-bit DES row with plain des-cbc.
const Algorithm kAlgorithms[] = {
    {Z_CR_ID_NULL, 8, 0, 1, "cipher-null C"},
    {Z_CR_ID_DES_ECB, 8, 0, 8, "des-ecb C fast"},
    {Z_CR_ID_DES_OFB, 8, 8, 1, "des-ofb64 C fast"},
    {Z_CR_ID_DES_40_CBC, 8, 8, 8, "des-cbc C fast"},
    {Z_CR_ID_DES_40_CFB, 8, 8, 1, "des-cfb64 C fast"},
    {Z_CR_ID_DES_EDE_CBC, 16, 8, 8, "des3-cbc C fast"},
    {Z_CR_ID_DES_EDE3_CFB64, 24, 8, 1, "des3-cfb64 C fast"},
    {Z_CR_ID_RC2_ECB, 11, 0, 8, "rc2-ecb C fast"},
    {Z_CR_ID_RC2_CBC, 16, 8, 8, "rc2-cbc C fast"},
    {Z_CR_ID_RC2_CFB, 7, 8, 1, "rc2-cfb64 C fast"},
    {Z_CR_ID_RC2_OFB, 7, 8, 1, "rc2-ofb64 C fast"},
    {Z_CR_ID_RC2_40_CBC, 5, 8, 8, "rc2-cbc C fast"},
    {Z_CR_ID_RC4, 13, 0, 1, "rc4 C fast"},
    {Z_CR_ID_RC4_40, 5, 0, 1, "rc4 C fast"},
    {Z_CR_ID_RC5_ECB, 16, 0, 8, "rc5-32-ecb C fast"},
    {Z_CR_ID_RC5_CBC_NO_PAD, 9, 8, 8, "rc5-32-cbc C fast"},
    {Z_CR_ID_RC5_CFB, 16, 8, 1, "rc5-32-cfb64 C fast"},
    {Z_CR_ID_RC5_OFB, 16, 8, 1, "rc5-32-ofb64 C fast"},
    {Z_CR_ID_RC5_CTS, 16, 8, 8, "rc5-32-cbc C fast"},
    {Z_CR_ID_AES_128_CBC, 16, 16, 16, "aes-cbc C fast"},
    {Z_CR_ID_AES_128_CTR, 16, 16, 1, "aes-ctr C fast"},
    {Z_CR_ID_AES_192_CTS, 24, 16, 16, "aes-cbc C fast"},
    {Z_CR_ID_AES_256_CTS, 32, 16, 16, "aes-cbc C fast"},
    {Z_CR_ID_AES_256_ECB, 32, 0, 16, "aes-ecb C fast"},
};

class Cipher : public CipherTest {
 protected:
  // The second init runs on an object that has just encrypted, so it must also clear what that
  // message left.
  void check(int32_t id, const Case& c, const Data& key) {
    SCOPED_TRACE(c.where);
    const Data iv = c.has("IV") ? c.bytes("IV") : Data{};
    const Object object = cipher(id);
    // Padding would add up to a block to the output, which has room for in.size() bytes only. The
    // setting is made once and has to last through both inits.
    must(set(object, Z_CR_INFO_PADDING, 0));
    // The RC5 key schedule depends on the number of rounds, so they are set ahead of init.
    if (c.has("PARAM")) must(set(object, Z_CR_INFO_ROUNDS, c.number("PARAM")));
    for (const bool encrypting : {true, false}) {
      const Direction& way = encrypting ? kEncrypt : kDecrypt;
      const Data in = c.bytes(encrypting ? "PLAINTEXT" : "CIPHERTEXT");
      must(init(way, object, key, iv));
      // Moves a key stream forward by encrypting zeros and dropping the result: with an OFFSET of
      // 16 the comparison starts at stream byte 16. Without OFFSET the input is empty and no call
      // is made.
      update(way, object, Data(c.has("OFFSET") ? c.number("OFFSET") : 0));
      EXPECT_EQ(transform(way.whole, object, in, in.size()), c.bytes(encrypting ? "CIPHERTEXT" : "PLAINTEXT"));
    }
  }

  void check_file(int32_t id, const std::string& path) {
    for (const Case& c : read_cases(path)) check(id, c, c.bytes("KEY"));
  }

  // Makes its own object for each call, so the reference shares no state with the object under
  // test.
  Data encrypted(int32_t id, const Data& key, const Data& iv = {}) {
    return whole(kEncrypt, started(kEncrypt, id, key, iv), text);
  }

  // 75 is 9 * 8 + 3 and 4 * 16 + 11, so a message ends inside a block for both block sizes.
  const Data text = pattern(75);
};

TEST_F(Cipher, AesVectors) {
  const std::pair<std::string, std::array<int32_t, 5>> sizes[] = {
      {"128",
       {Z_CR_ID_AES_128_ECB, Z_CR_ID_AES_128_CBC, Z_CR_ID_AES_128_CFB, Z_CR_ID_AES_128_OFB, Z_CR_ID_AES_128_CTR}},
      {"192",
       {Z_CR_ID_AES_192_ECB, Z_CR_ID_AES_192_CBC, Z_CR_ID_AES_192_CFB, Z_CR_ID_AES_192_OFB, Z_CR_ID_AES_192_CTR}},
      {"256",
       {Z_CR_ID_AES_256_ECB, Z_CR_ID_AES_256_CBC, Z_CR_ID_AES_256_CFB, Z_CR_ID_AES_256_OFB, Z_CR_ID_AES_256_CTR}},
  };
  for (const auto& [bits, ids] : sizes) {
    // The order must match that of the ids above, since both are read with the same index. For
    // "128" and i = 2 the CFB id meets CFB128MMT128.rsp, where the first 128 is the segment size
    // and the second the key size.
    const std::string files[] = {"ECB/ECBMMT" + bits + ".rsp", "CBC/CBCMMT" + bits + ".rsp",
                                 "CFB/CFB128MMT" + bits + ".rsp", "OFB/OFBMMT" + bits + ".rsp",
                                 "CTR/aes-" + bits + "-ctr.txt"};
    for (size_t i = 0; i < ids.size(); ++i) check_file(ids[i], debian_vectors("ciphers/AES/" + files[i]));
  }
}

TEST_F(Cipher, DesVectorsWithOneTwoAndThreeKeys) {
  const std::pair<std::string, std::array<int32_t, 3>> modes[] = {
      {"ECB/TECB", {Z_CR_ID_DES_ECB, Z_CR_ID_DES_EDE, Z_CR_ID_DES_EDE3}},
      {"CBC/TCBC", {Z_CR_ID_DES_CBC, Z_CR_ID_DES_EDE_CBC, Z_CR_ID_DES_EDE3_CBC}},
      {"CFB/TCFB64", {Z_CR_ID_DES_CFB64, Z_CR_ID_DES_EDE_CFB64, Z_CR_ID_DES_EDE3_CFB64}},
      {"OFB/TOFB", {Z_CR_ID_DES_OFB, Z_CR_ID_DES_EDE_OFB64, Z_CR_ID_DES_EDE3_OFB64}},
  };
  for (const auto& [prefix, ids] : modes) {
    for (size_t keys = 1; keys <= 3; ++keys) {
      for (const Case& c :
           read_cases(debian_vectors("ciphers/3DES/" + prefix + "MMT" + std::to_string(keys) + ".rsp"))) {
        // Two-key triple DES uses its first key again as the third, so for keys = 2 the first 16
        // bytes are the whole key. The resize leaves 8, 16 or 24 bytes to suit the id.
        Data key = c.bytes("KEY1") + c.bytes("KEY2") + c.bytes("KEY3");
        key.resize(8 * keys);
        check(ids[keys - 1], c, key);
      }
    }
  }
}

TEST_F(Cipher, Rc2Rc4AndRc5Vectors) {
  check_file(Z_CR_ID_RC2_ECB, project_vectors("symmetric/cipher/rc2_ecb.rsp"));
  check_file(Z_CR_ID_RC5_ECB, project_vectors("symmetric/cipher/rc5_ecb.rsp"));
  check_file(Z_CR_ID_RC5_CBC, project_vectors("symmetric/cipher/rc5_cbc.rsp"));
  check_file(Z_CR_ID_RC4, debian_vectors("ciphers/ARC4/rfc-6229-192.txt"));
  check_file(Z_CR_ID_RC4_40, debian_vectors("ciphers/ARC4/rfc-6229-40.txt"));
}

TEST_F(Cipher, PiecesCopiesAndSwitchesEqualOneCall) {
  for (const Algorithm& a : kAlgorithms) {
    SCOPED_TRACE(a.id);
    const Data key = pattern(a.key_length, 2), iv = pattern(a.iv_length, 3);
    const Data ciphertext = encrypted(a.id, key, iv);
    const Object object = cipher(a.id);
    // Asked before any init: the id alone settles these answers.
    EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_IV_LENGTH), a.iv_length);
    EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_CIPHER_BLOCK_SIZE), a.block_size);
    EXPECT_STREQ(get<const char*>(object, Z_CR_INFO_IMPLEMENTATION_NAME), a.name);

    for (const bool encrypting : {true, false}) {
      const Direction& way = encrypting ? kEncrypt : kDecrypt;
      const View in = encrypting ? text : ciphertext;
      const Data& expected = encrypting ? ciphertext : text;
      must(init(way, object, key, iv));
      // Kept apart from finish, because the operands of + may be evaluated in either order and the
      // final call must come last.
      const Data pieces = in_pieces(way, object, in);
      EXPECT_EQ(pieces + finish(way, object), expected);
      EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_KEY_LENGTH), a.key_length);

      // The cuts fall before any input (0), inside a block (3, 27, 59), between AES blocks (16,
      // 32) and just before the last byte of the text (74).
      for (const size_t cut : {0, 3, 16, 27, 32, 59, 74}) {
        must(init(way, object, key, iv));
        const Data front = update(way, object, in.first(cut));
        // The duplicate ends the message first. The original must still end it alike below, so the
        // two may not share a buffer or chaining value.
        EXPECT_EQ(front + whole(way, duplicate(object), in.subspan(cut)), expected) << cut;
        // Switching in mid-message may be refused, as some algorithms offer no choice. Either way
        // the message has to go on undisturbed.
        const Z_STATUS switched = set(object, Z_CR_INFO_IMPLEMENTATION_INDEX, -1);
        EXPECT_TRUE(switched == Z_OK || switched == Z_ERR_NOT_IMPLEMENTED);
        EXPECT_EQ(front + whole(way, object, in.subspan(cut)), expected) << cut;
      }
    }
  }
}

TEST_F(Cipher, OnlyListedImplementationsCanBeChosen) {
  EXPECT_OK(set(cipher(Z_CR_ID_AES_128_CBC), Z_CR_INFO_IMPLEMENTATION_INDEX, 0));
  EXPECT_EQ(set(cipher(Z_CR_ID_AES_128_CBC), Z_CR_INFO_IMPLEMENTATION_INDEX, 1), Z_ERR_NOT_IMPLEMENTED);
  // CTS and RC4 refuse even index 0, although RC4 does report an implementation name.
  EXPECT_EQ(set(cipher(Z_CR_ID_AES_128_CTS), Z_CR_INFO_IMPLEMENTATION_INDEX, 0), Z_ERR_NOT_IMPLEMENTED);
  EXPECT_EQ(set(cipher(Z_CR_ID_RC4), Z_CR_INFO_IMPLEMENTATION_INDEX, 0), Z_ERR_NOT_IMPLEMENTED);
}

TEST_F(Cipher, InitChecksTheKeyAndTheIv) {
  const Object object = cipher(Z_CR_ID_AES_128_CBC);
  const Data key = pattern(16), iv = pattern(16, 2);
  // An absent IV is a null argument, while one that is present but short is a bad length.
  EXPECT_EQ(init(kEncrypt, object, key), Z_ERR_NULL_ARG);
  EXPECT_EQ(init(kEncrypt, object, pattern(24), iv), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(init(kEncrypt, object, key, pattern(15)), Z_ERR_BAD_LENGTH);
  // A valid pointer with length 0 counts as a short IV, not as an absent one.
  Z_ITEM no_length = {0, item(iv).data};
  EXPECT_EQ(Z_CR_encrypt_init(object.get(), secret_key(key).get(), &no_length), Z_ERR_BAD_LENGTH);
  // A longer IV is accepted and its first 16 bytes are used, so the 4 extra bytes change nothing.
  EXPECT_EQ(encrypted(Z_CR_ID_AES_128_CBC, key, iv + pattern(4)), encrypted(Z_CR_ID_AES_128_CBC, key, iv));

  for (const Algorithm& a : kAlgorithms) {
    const Object fresh = cipher(a.id);
    EXPECT_NE(status_of(Z_CR_encrypt_update, fresh, text, 100), Z_OK) << a.id;
    EXPECT_EQ(init(kEncrypt, fresh, from_hex(""), iv), a.id == Z_CR_ID_NULL ? Z_OK : Z_ERR_BAD_LENGTH) << a.id;
  }

  EXPECT_EQ(set(object, Z_CR_INFO_KEY_LENGTH, 24), Z_ERR_BAD_LENGTH);
  const Object rc4 = cipher(Z_CR_ID_RC4);
  // RC4 has no fixed key length, so one may be set ahead of the key. It goes along into a copy and
  // can be read under either id, but it does not count as keying the object.
  EXPECT_OK(set(rc4, Z_CR_INFO_KEY_LENGTH, 7));
  EXPECT_EQ(get<uint32_t>(duplicate(rc4), Z_CR_INFO_CIPHER_KEY_LENGTH), 7U);
  EXPECT_EQ(status_of(Z_CR_encrypt_update, rc4, text, 100), Z_ERR_INIT_NOT_CALLED);
}

TEST_F(Cipher, Des40DropsKeyBits) {
  const Data iv = pattern(8);
  // The first two bytes are cleared and the third loses its top two bits: fa & 3f = 3a. With
  // parity bits left out, 5 + 5 * 7 = 40 key bits remain.
  EXPECT_EQ(encrypted(Z_CR_ID_DES_40_CBC, from_hex("fedcfa9876543210"), iv),
            encrypted(Z_CR_ID_DES_CBC, from_hex("00003a9876543210"), iv));
}

TEST_F(Cipher, WeakDesKeysAreRefusedOnRequest) {
  // The first init shows that the key is accepted by default. The test, once turned on, applies to
  // the init that follows.
  const auto status = [&](int32_t id, const Data& key) {
    const Object object = cipher(id);
    EXPECT_OK(init(kEncrypt, object, key, pattern(8)));
    must(set(object, Z_CR_INFO_WEAK_KEY_TEST, 1));
    return init(kEncrypt, object, key, pattern(8));
  };
  const Data sound = from_hex("0123456789abcdef");
  for (const char* hex : {"0101010101010101", "0000000000000000", "fefefefefefefefe", "e0e0e0e0f1f1f1f1",
                          "1f1f1f1f0e0e0e0e", "011f011f010e010e", "e0fee0fef1fef1fe", "1fe01fe00ef10ef1",
                          "01011f1f01010e0e", "fee01f01fef10e01", "e01f01fef10e01fe"}) {
    Data key = from_hex(hex);
    EXPECT_EQ(status(Z_CR_ID_DES_CBC, key), Z_ERR_BAD_DATA) << hex;
    // Only the third key is weak here, so each part of a triple key has to be looked at.
    EXPECT_EQ(status(Z_CR_ID_DES_EDE3, sound + sound + key), Z_ERR_BAD_DATA) << hex;
    EXPECT_OK(status(Z_CR_ID_AES_128_ECB, key + key));
    // Flips a bit that is not parity, which takes the key off the list: 0101010101010101 becomes
    // 0101010101110101.
    key[5] ^= 0x10;
    EXPECT_OK(status(Z_CR_ID_DES_CBC, key)) << hex;
  }
  // The check must see the reduced key. Dropping bits turns 1234c0 into 000000, and what results
  // differs from 0101010101010101 in parity bits alone.
  EXPECT_EQ(status(Z_CR_ID_DES_40_CBC, from_hex("1234c00101010101")), Z_ERR_BAD_DATA);
}

TEST_F(Cipher, Rc2BitsFollowEachKeyUnlessSet) {
  const Data key = pattern(16);
  const Object object = started(kEncrypt, Z_CR_ID_RC2_ECB, pattern(5));
  EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_EFFECTIVE_KEY_BITS), 40U);
  const Object copy = duplicate(object);
  // The 40 bits came from the 5-byte key and were not set by the caller, so a 16-byte key replaces
  // them with 128.
  must(init(kEncrypt, copy, key));
  EXPECT_EQ(get<uint32_t>(copy, Z_CR_INFO_EFFECTIVE_KEY_BITS), 128U);

  // A value set in mid-message waits for the next init, in a copy too.
  must(set(copy, Z_CR_INFO_EFFECTIVE_KEY_BITS, 64));
  EXPECT_EQ(whole(kEncrypt, duplicate(copy), text), encrypted(Z_CR_ID_RC2_ECB, key));

  const Object unkeyed = cipher(Z_CR_ID_RC2_ECB);
  must(set(unkeyed, Z_CR_INFO_EFFECTIVE_KEY_BITS, 64));
  must(set(unkeyed, Z_CR_INFO_IMPLEMENTATION_INDEX, 0));
  // The value set before any key must outlast both the choice of an implementation and the
  // copying.
  const Object from_unkeyed = duplicate(unkeyed);
  must(init(kEncrypt, from_unkeyed, from_hex("88bca90e90875a7f0f79c384627bafb2")));  // RFC 2268, 5
  // One update returns the single block without the padding block that a whole message would add.
  EXPECT_EQ(update(kEncrypt, from_unkeyed, Data(8)), from_hex("1a807d272bbe5db1"));

  // RC2 allows at most 1024 effective bits. The setter takes 1025 all the same, and init refuses
  // it.
  must(set(object, Z_CR_INFO_EFFECTIVE_KEY_BITS, 1025));
  EXPECT_EQ(init(kEncrypt, object, key), Z_ERR_BAD_LENGTH);
  // The failed init also takes away the key that the object had before.
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, pattern(3), 8), Z_ERR_INIT_NOT_CALLED);
}

// Unless told otherwise RC5 runs the 12 rounds of its nominal choice, RC5-32/12/16, and once keyed says so.
TEST_F(Cipher, Rc5AnswersTheRoundsItRuns) {
  const int32_t kParameterIds[] = {Z_CR_INFO_EFFECTIVE_KEY_BITS, Z_CR_INFO_ROUNDS, Z_CR_INFO_CIPHER_PARAMETER,
                                   Z_CR_INFO_CIPHER_PARAMETER_2, Z_CR_INFO_CIPHER_PARAMETER_7};
  for (const int32_t id : {Z_CR_ID_RC5_ECB, Z_CR_ID_RC5_CTS}) {
    const Object object = started(kEncrypt, id, pattern(16), pattern(8));
    const Object copy = duplicate(object);
    for (const int32_t parameter : kParameterIds) {
      EXPECT_EQ(get<uint32_t>(object, parameter), 12U) << id << ", id " << parameter;
      EXPECT_EQ(get<uint32_t>(copy, parameter), 12U) << id << ", id " << parameter;
    }
  }
}

TEST_F(Cipher, UpdatesAllocateNothingAndNoSecretIsLeftBehind) {
  const Data key = pattern(16, 77), iv = pattern(16), secret = pattern(11, 78);
  const SecretKey key_object = secret_key(key);
  for (const int32_t id : {Z_CR_ID_AES_128_CBC, Z_CR_ID_RC5_CTS, Z_CR_ID_AES_128_GCM, Z_CR_ID_AES_128_CCM}) {
    cipher(id);  // whatever is made only once
    const size_t before = tracking::live_bytes();
    Object object = cipher(id);
    set(object, Z_CR_INFO_CCM_PAYLOAD_LENGTH, 100);
    Z_ITEM iv_item = item(iv_for(id, iv));
    must(Z_CR_encrypt_init(object.get(), key_object.get(), &iv_item));
    // Bounds what the object still holds once keyed. The key object was made before the first
    // reading and is not counted.
    EXPECT_LE(tracking::live_bytes() - before, id == Z_CR_ID_AES_128_GCM ? 72 * 1024U : 2 * 1024U);

    const size_t allocations = tracking::allocations();
    // 11 bytes do not fill an AES block, so CBC has to keep them in the object, where the release
    // check can look for them.
    update(kEncrypt, object, secret);
    EXPECT_EQ(tracking::allocations(), allocations);

    // Sees each block as it is released and searches it for the whole key and the whole secret.
    tracking::on_release([&](View block) {
      for (const Data& bytes : {key, secret}) {
        EXPECT_TRUE(std::search(block.begin(), block.end(), bytes.begin(), bytes.end()) == block.end()) << id;
      }
    });
    Z_CR* copy = nullptr;
    if (Z_CR_dup(object.get(), &copy) == Z_OK) Z_CR_free(copy);
    // Released by hand while the hook is in place. At the end of the scope it would go unobserved.
    object.reset();
    // The hook refers to `id` and must not outlive this round of the loop.
    tracking::on_release({});
  }
}

TEST_F(Cipher, SurvivesEveryRefusedAllocation) {
  const SecretKey key = secret_key(pattern(16));
  const Data iv = pattern(16);
  for (const int32_t id : {Z_CR_ID_AES_128_CBC, Z_CR_ID_RC5_CTS, Z_CR_ID_AES_128_GCM, Z_CR_ID_AES_128_CCM}) {
    refuse_each_allocation([&] {
      Z_CR* made = nullptr;
      if (const Z_STATUS status = Z_CR_new(context, Z_CR_TYPE_CIPHER, id, 0, &made)) return status;
      // Takes ownership at once, so the object is freed on every way out.
      const Object object(made);
      Z_ITEM iv_item = item(iv_for(id, iv));
      const Z_STATUS status = Z_CR_encrypt_init(made, key.get(), &iv_item);
      // If init ran out of memory, the object must not encrypt with half a key.
      EXPECT_TRUE(status == Z_OK || status_of(Z_CR_encrypt, object, text, 100) != Z_OK);
      Z_CR* copy = nullptr;
      // Copying and switching run only to be exercised under failure. GCM refuses a copy and CTS a
      // switch even with ample memory, so their statuses stay out of the result, which must be
      // Z_OK in the last round.
      if (Z_CR_dup(made, &copy) == Z_OK) Z_CR_free(copy);
      set(object, Z_CR_INFO_IMPLEMENTATION_INDEX, 0);
      return status;
    });
  }
}

}  // namespace
}  // namespace velm::test
