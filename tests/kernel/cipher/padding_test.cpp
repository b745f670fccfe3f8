/*
 * Checks how block ciphers end a message: PKCS #5 and ISO 10126 filler, ciphertext stealing, and
 * no padding. The fixture starts AES-128-CBC objects under one fixed key and IV, and can run them
 * with padding off so that a test sees the raw filler or forges a bad one. The tests send data
 * through an update and a final call, or through one whole call, and compare both bytes and
 * statuses. Much of it concerns refusals: after too little room the object must go on as if the
 * refused call had not happened.
 */
#include <velm/random_info.h>

#include "kernel/cipher/cipher_fixture.h"

namespace velm::test {
namespace {

class Padding : public CipherTest {
 protected:
  Object cbc(const Direction& way) const { return started(way, Z_CR_ID_AES_128_CBC, key, iv); }

  // With padding off, decryption leaves the filler in the text and encryption accepts a hand-made
  // end. The input must be a multiple of 16 bytes, because nothing fills up the last block.
  Data unpadded(const Direction& way, const Data& in) const {
    const Object object = cbc(way);
    // The switch comes after the init but before any data, since an object that holds part of a
    // block refuses it.
    must(set(object, Z_CR_INFO_PADDING, 0));
    return whole(way, object, in);
  }

  const Data key = pattern(16, 2);
  const Data iv = pattern(16, 3);
};

TEST_F(Padding, Pkcs5FillsEveryLength) {
  // These lengths take in the empty message, partly filled blocks, exactly one and two blocks, and
  // one byte beyond.
  for (size_t length = 0; length <= 33; ++length) {
    const Data text = pattern(length);
    // The count runs from 1 to 16: a length of 5 gives 11, while 0, 16 and 32 give a whole block
    // of 16. Without that extra block the last byte of the text would be read as a count.
    const auto count = static_cast<uint8_t>(16 - length % 16);
    const Object object = cbc(kEncrypt);
    const Data front = update(kEncrypt, object, text);
    const Data ciphertext = front + output(Z_CR_encrypt_final, object, 16);
    EXPECT_EQ(unpadded(kDecrypt, ciphertext), text + Data(count, count));

    must(init(kDecrypt, object, key, iv));
    const Data plain_front = update(kDecrypt, object, ciphertext);
    // The update holds back the last block, as only the final call can tell that it carries the
    // filler. At length 33 the ciphertext has 48 bytes and the update returns 32.
    EXPECT_EQ(plain_front.size(), ciphertext.size() - 16);
    EXPECT_EQ(plain_front + finish(kDecrypt, object), text);
  }
  // RFC 2040, 9.3.
  const Object rc5 = cipher(Z_CR_ID_RC5_CBC);
  must(set(rc5, Z_CR_INFO_ROUNDS, 8));
  must(init(kEncrypt, rc5, from_hex("0102030405"), Data(8)));
  // The text fills one 8-byte block exactly, so the second half of the result is a block of
  // nothing but filler.
  EXPECT_EQ(whole(kEncrypt, rc5, Data(8, 0xff)), from_hex("7875dbf6738c6478 8f34c3c681c99695"));
}

TEST_F(Padding, WrongEndsAreRefused) {
  // The counts 0, 17 and 0xff are out of range. The other ends claim 3 or 16 filler bytes, one of
  // which has the wrong value; in the last it is the first byte of the block.
  for (const Data& end : {Data{0}, Data{17}, Data{0xff}, Data{2, 3, 3}, Data{3, 2, 3}, Data{15} + Data(15, 16)}) {
    // Repeating the last byte in front leaves just one flaw to find. For 17 all 32 bytes are 17,
    // so a check that merely compared the filler with its count would accept them.
    const Data ciphertext = unpadded(kEncrypt, Data(32 - end.size(), end.back()) + end);
    EXPECT_EQ(status_of(Z_CR_decrypt, cbc(kDecrypt), ciphertext, 32), Z_ERR_BAD_DATA) << to_hex(end);
  }
  EXPECT_EQ(status_of(Z_CR_decrypt, cbc(kDecrypt), pattern(20), 32), Z_ERR_BAD_LENGTH);
}

// More room would not mend these, so a caller that grows its buffer on Z_ERR_BUFFER_TOO_SMALL must not hear that.
TEST_F(Padding, EmptyOrShortCiphertextsAreABadLength) {
  const Data ciphertext = whole(kEncrypt, cbc(kEncrypt), pattern(20));
  for (const uint32_t scheme : {Z_CR_PADDING_PKCS5, Z_CR_PADDING_ISO10126}) {
    SCOPED_TRACE(scheme);
    // Each refusal gets a fresh object, so that no earlier call can influence the status.
    const auto opened = [&] {
      Object object = cipher(Z_CR_ID_AES_128_CBC);
      must(set(object, Z_CR_INFO_PADDING_SCHEME, scheme));
      must(init(kDecrypt, object, key, iv));
      return object;
    };
    // Without a held block there is no count to read, whatever the room.
    EXPECT_EQ(status_of(Z_CR_decrypt_final, opened(), 64), Z_ERR_BAD_LENGTH);
    EXPECT_EQ(status_of(Z_CR_decrypt, opened(), pattern(5), 64), Z_ERR_BAD_LENGTH);

    const Object object = opened();
    EXPECT_EQ(update(kDecrypt, object, ciphertext), pattern(16));
    // The 20 bytes of text leave 4 for the final call, so 3 is one too few. Here more room does
    // help, and the status says so.
    EXPECT_EQ(status_of(Z_CR_decrypt_final, object, 3), Z_ERR_BUFFER_TOO_SMALL);
  }
}

TEST_F(Padding, TooLittleRoomLosesNothing) {
  const Data text = pattern(37);
  const Object object = cbc(kEncrypt);
  // Fifteen bytes stay in the buffer, one short of a block.
  update(kEncrypt, object, View(text).first(15));
  // The other 22 bytes bring the total to 37, which makes 32 bytes of output, one more than the
  // room. The refused call must not absorb its input, because the next line passes the same bytes
  // again.
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, View(text).subspan(15), 31), Z_ERR_BUFFER_TOO_SMALL);
  const Data front = transform(Z_CR_encrypt_update, object, View(text).subspan(15), 32);
  // Five bytes are left and pad to 16, so 15 is again one too few.
  EXPECT_EQ(status_of(Z_CR_encrypt_final, object, 15), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(front + finish(kEncrypt, object), whole(kEncrypt, cbc(kEncrypt), text));
}

// The filler of ISO 10126 from a fixed source, so that two objects pad alike.
struct FixedFiller : Z_CR_RANDOM_CALLBACKS {
  FixedFiller() : Z_CR_RANDOM_CALLBACKS{fill, nullptr} {}

  static int32_t fill(Z_CR_RANDOM_CALLBACKS* /*record*/, uint8_t* out, uint32_t length) {
    std::fill_n(out, length, 0xa5);
    return static_cast<int32_t>(length);
  }
};

// The whole blocks of a message must not run before the room for its end is known, nor the last block be decrypted
// for good before the room for its text is. Each algorithm pads first as its id does: PKCS #5 or ciphertext stealing.
TEST_F(Padding, RetriesAfterTooLittleRoomAreExact) {
  struct Algorithm {
    int32_t id;
    uint32_t key_length;
    uint32_t iv_length;
    uint32_t block_size;
    bool takes_iso10126;  // CBC that pads
  };
  const Algorithm kAlgorithms[] = {
      {Z_CR_ID_AES_128_CBC, 16, 16, 16, true},  {Z_CR_ID_AES_128_ECB, 16, 0, 16, false},
      {Z_CR_ID_DES_CBC, 8, 8, 8, true},         {Z_CR_ID_DES_ECB, 8, 0, 8, false},
      {Z_CR_ID_DES_EDE3_CBC, 24, 8, 8, true},   {Z_CR_ID_RC2_CBC, 16, 8, 8, true},
      {Z_CR_ID_RC2_ECB, 16, 0, 8, false},       {Z_CR_ID_RC5_CBC, 16, 8, 8, true},
      {Z_CR_ID_AES_128_CTS, 16, 16, 16, false}, {Z_CR_ID_RC5_CTS, 16, 8, 8, false},
  };
  // Declared before the random object that uses it, the filler is destroyed after it.
  FixedFiller filler;
  const Object random = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_OLD);
  must(set(random, Z_CR_INFO_RANDOM_OLD, filler));
  for (const Algorithm& a : kAlgorithms) {
    for (const bool iso10126 : {false, true}) {
      if (iso10126 && !a.takes_iso10126) continue;
      SCOPED_TRACE(testing::Message() << "id " << a.id << (iso10126 ? ", ISO 10126" : ""));
      const Data own_key = pattern(a.key_length, 2), own_iv = pattern(a.iv_length, 3);
      // This returns a maker rather than an object, so that the same state, with front already fed
      // in, can be built again for each attempt. The inner lambda copies front because the
      // parameter is gone once start returns; the bytes it views must still be alive by then.
      const auto start = [&](const Direction& way, View front) {
        return [&, front] {
          Object object = cipher(a.id);
          if (iso10126) {
            must(Z_CR_set_info(object.get(), Z_CR_INFO_RANDOM, random.get()));
            must(set(object, Z_CR_INFO_PADDING_SCHEME, Z_CR_PADDING_ISO10126));
          }
          must(init(way, object, own_key, own_iv));
          update(way, object, front);
          return object;
        };
      };
      expect_exact_padded_retries(start, a.block_size);
    }
  }
}

TEST_F(Padding, SwitchesOutlastInitAndWaitForAnEmptyBuffer) {
  const Object object = cbc(kEncrypt);
  must(set(object, Z_CR_INFO_PADDING, 0));
  must(init(kEncrypt, object, key, iv));
  // The second init keeps the switch set before it.
  EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_PADDING), 0U);
  EXPECT_EQ(update(kEncrypt, object, pattern(20)).size(), 16U);
  // Four of the 20 bytes are still held, and without padding nothing can complete their block.
  EXPECT_EQ(status_of(Z_CR_encrypt_final, object), Z_ERR_BAD_DATA);
  // The same four bytes block all three switches, since a change now would alter the treatment of
  // data already taken.
  for (const int32_t id : {Z_CR_INFO_PADDING, Z_CR_INFO_BUFFERING, Z_CR_INFO_PADDING_SCHEME}) {
    EXPECT_EQ(set(object, id, 0), Z_ERR_FAILED);
  }

  // A new init drops the held bytes, and the switches work again.
  must(init(kEncrypt, object, key, iv));
  EXPECT_EQ(set(object, Z_CR_INFO_PADDING_SCHEME, 3), Z_ERR_NOT_SUPPORTED);
  must(set(object, Z_CR_INFO_BUFFERING, 0));
  EXPECT_EQ(set(object, Z_CR_INFO_PADDING_SCHEME, 9), Z_ERR_NOT_SUPPORTED);  // and buffering stays off
  EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_BUFFERING), 0U);
  // With buffering off an update has nowhere to keep a remainder, so 17 and 20 bytes are refused
  // for the 1 and 4 left over.
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, pattern(17), 32), Z_ERR_BAD_DATA);
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, pattern(20), 32), Z_ERR_BAD_DATA);
  // Padding is still off from the start of the test. The equal result also shows that the two
  // refused updates did not move the CBC chain on.
  EXPECT_EQ(update(kEncrypt, object, pattern(32)), unpadded(kEncrypt, pattern(32)));
  must(set(object, Z_CR_INFO_PADDING, 1));
  // Padding needs a held block, so it cannot work with buffering off, even on input of whole
  // blocks.
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, pattern(32), 32), Z_ERR_NOT_IMPLEMENTED);
}

// RFC 3962, appendix B.
TEST_F(Padding, CiphertextStealing) {
  const Data rfc_key = from_text("chicken teriyaki");
  const Data sentence = from_text("I would like the General Gau's Chicken, please, and wonton soup.");
  for (const char* hex : {
           "c6353568f2bf8cb4d8a580362da7ff7f 97",
           "fc00783e0efdb2c1d445d4c8eff7ed22 97687268d6ecccc0c07b25e25ecfe5",
           "39312523a78662d5be7fcbcc98ebf5a8 97687268d6ecccc0c07b25e25ecfe584",
           "97687268d6ecccc0c07b25e25ecfe584 b3fffd940c16a18c1b5549d2f838029e 39312523a78662d5be7fcbcc98ebf5",
           "97687268d6ecccc0c07b25e25ecfe584 9dad8bbb96c4cdc03bc103e1a194bbd8 39312523a78662d5be7fcbcc98ebf5a8",
       }) {
    const Data ciphertext = from_hex(hex);
    // Stealing adds no bytes, so the length of the ciphertext tells how much of the sentence went
    // in: 17, 31, 32, 47 and 48 bytes. The whole-block lengths matter because the last two blocks
    // change places there too.
    const Data text(sentence.begin(), sentence.begin() + std::ssize(ciphertext));
    const Object object = started(kEncrypt, Z_CR_ID_AES_128_CTS, rfc_key, Data(16));
    EXPECT_EQ(transform(Z_CR_encrypt, object, text, text.size()), ciphertext);
    must(init(kDecrypt, object, rfc_key, Data(16)));
    EXPECT_EQ(transform(Z_CR_decrypt, object, ciphertext, text.size()), text);
  }
  const Object object = started(kEncrypt, Z_CR_ID_AES_128_CTS, key, iv);
  // A single block has no earlier one to steal from.
  EXPECT_EQ(status_of(Z_CR_encrypt, object, pattern(16), 32), Z_ERR_BAD_LENGTH);
}

TEST_F(Padding, Iso10126FillsFromARandomObject) {
  const Object random = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM);
  must(set(random, Z_CR_INFO_GATHER_ENTROPY, 1));
  for (const bool own_source : {true, false}) {
    const Object original = cipher(Z_CR_ID_AES_128_CBC);
    if (own_source) must(Z_CR_set_info(original.get(), Z_CR_INFO_RANDOM, random.get()));
    must(set(original, Z_CR_INFO_PADDING_SCHEME, Z_CR_PADDING_ISO10126));
    // Working on a copy checks that the scheme, and the random object if one was set, go along
    // with it.
    const Object object = duplicate(original);
    const auto encrypt = [&](const Data& text) {
      must(init(kEncrypt, object, key, iv));
      return whole(kEncrypt, object, text);
    };
    // Key, IV and text are equal, so only the filler can make a difference. A text of 16 bytes
    // gets a whole block of it, 15 bytes of which are free to vary.
    EXPECT_NE(encrypt(pattern(16)), encrypt(pattern(16)));
    for (const size_t length : {1, 15, 16, 30}) {
      const Data ciphertext = encrypt(pattern(length));
      // Only the last byte is fixed, as the count: lengths 1, 15, 16 and 30 give 15, 1, 16 and 2.
      EXPECT_EQ(unpadded(kDecrypt, ciphertext).back(), 16 - length % 16);
      must(init(kDecrypt, object, key, iv));
      EXPECT_EQ(whole(kDecrypt, object, ciphertext), pattern(length));
    }
  }

  const Object ecb = started(kEncrypt, Z_CR_ID_AES_128_ECB, key);
  EXPECT_EQ(Z_CR_set_info(ecb.get(), Z_CR_INFO_RANDOM_OLD, cipher(Z_CR_ID_NULL).get()), Z_ERR_NOT_SUPPORTED);
  must(set(ecb, Z_CR_INFO_PADDING_SCHEME, Z_CR_PADDING_ISO10126));
  // ECB accepts the scheme as a setting; the refusal comes at the final call, when filler is due.
  EXPECT_EQ(status_of(Z_CR_encrypt_final, ecb), Z_ERR_INTERNAL_ERROR);
}

}  // namespace
}  // namespace velm::test
