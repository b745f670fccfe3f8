/*
 * Tests AES in CCM mode against published vectors, against a tag computed from CBC and CTR, and
 * for its handling of lengths, buffers and settings. A message is first declared to the object,
 * with its tag length, nonce and data lengths, and then initialised with the key; after that the
 * additional data and the text go in as one stream. Output consists of the text and, in
 * encryption, the tag. In decryption the caller hands the tag in through the output buffer. The
 * tests share one object and start it again for each message.
 */
#include <numeric>
#include <sstream>

#include "kernel/cipher/cipher_fixture.h"

namespace velm::test {
namespace {

// The default sizes of 21 and 70 bytes are not multiples of the 16-byte block, so both parts end
// in a partial one. A nonce of 13 bytes leaves 15 - 13 = 2 bytes for the payload length.
struct Message {
  Data key = pattern(16, 2);
  Data nonce = pattern(13, 3);
  Data aad = pattern(21, 4);
  Data payload = pattern(70);
  uint8_t tag_length = 8;
};

Data counting(uint8_t first, size_t size) {
  Data bytes(size);
  // The value wraps from 255 to 0, so 65536 bytes are the full range 256 times over.
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

class Ccm : public CipherTest {
 protected:
  // Everything is set before init, as a setting that comes later does not reach the message under
  // way. The lengths have to be known at the start because CCM authenticates them in its first
  // block.
  void start(const Direction& way, const Message& m) const {
    must(set(object, Z_CR_INFO_CCM_TAG_LENGTH, m.tag_length));
    must(set(object, Z_CR_INFO_CCM_NONCE, m.nonce));
    must(set(object, Z_CR_INFO_CCM_AAD_LENGTH, size32(m.aad)));
    must(set(object, Z_CR_INFO_CCM_PAYLOAD_LENGTH, size32(m.payload)));
    must(init(way, object, m.key));
  }

  Data seal(const Message& m) const {
    start(kEncrypt, m);
    // The additional data goes in with the payload but does not come out: the result is the
    // payload's length plus the tag.
    return transform(Z_CR_encrypt, object, m.aad + m.payload, m.payload.size() + m.tag_length);
  }

  // Decrypts in pieces and, if the message is authentic, encrypts it again in pieces. The tag
  // enters the final call through its output buffer, and the length comes back as zero because no
  // text is left to give.
  void check(const Message& m, const Data& sealed, bool authentic) const {
    const Data ciphertext(sealed.begin(), sealed.end() - m.tag_length);
    Data tag(sealed.end() - m.tag_length, sealed.end());
    uint32_t length = m.tag_length;
    start(kDecrypt, m);
    const Data payload = in_pieces(kDecrypt, object, m.aad + ciphertext);
    ASSERT_EQ(Z_CR_decrypt_final(object.get(), tag.data(), &length), authentic ? Z_OK : Z_ERR_BAD_DATA);
    ASSERT_EQ(length, 0U);
    // The final call must not have written over the tag it was given.
    ASSERT_EQ(ciphertext + tag, sealed);
    // A forged message has no payload to compare, nor can sealing give back its tag.
    if (!authentic) return;
    ASSERT_EQ(payload, m.payload);

    start(kEncrypt, m);
    const Data front = in_pieces(kEncrypt, object, m.aad + m.payload);
    ASSERT_EQ(front + finish(kEncrypt, object), sealed);
  }

  // In these files a value holds until it is given again, and "00" stands for no bytes.
  void check_file(const std::string& name) const {
    std::map<std::string, std::string> values;
    for (const Case& c : read_cases(debian_vectors("ciphers/AES/CCM/" + name + ".rsp"))) {
      std::stringstream section(c.section.empty() ? "" : c.section.back());
      // Reads three words at a time, a field, an equals sign and a value. The fields of the case
      // itself come after those of its section and win over them.
      for (std::string field, equals, value; section >> field >> equals >> value;) values[field] = value;
      for (const auto& [field, value] : c.fields) values[field] = value;
      // A case without a ciphertext has no message of its own, but the values it brought stay for
      // the cases after it.
      if (!c.has("CT")) continue;

      SCOPED_TRACE(c.where);
      Message m = {from_hex(values["Key"]), from_hex(values["Nonce"]), from_hex(values["Adata"]),
                   from_hex(values["Payload"]), static_cast<uint8_t>(std::stoi(values["Tlen"]))};
      // The declared length decides: with Alen = 0 the single byte read from "00" is cut away. The
      // payload is treated alike, and for a forged case its length is all that is used.
      m.aad.resize(std::stoul(values["Alen"]));
      m.payload.resize(std::stoul(values["Plen"]));
      // Without a Result field the value is empty, so the case counts as authentic.
      check(m, c.bytes("CT"), values["Result"] != "Fail");
    }
  }

  Object object = cipher(Z_CR_ID_AES_128_CCM);
};

TEST_F(Ccm, NistVectors) {
  for (const auto& [id, bits] : {std::pair{Z_CR_ID_AES_128_CCM, "128"}, std::pair{Z_CR_ID_AES_192_CCM, "192"},
                                 std::pair{Z_CR_ID_AES_256_CCM, "256"}}) {
    // Each key size has its own algorithm id, so the fixture's object for 128 bits is replaced.
    object = cipher(id);
    for (const std::string kind : {"DVPT", "VADT", "VNT", "VPT", "VTT"}) check_file(kind + bits);
  }
}

// SP 800-38C, C.4.
TEST_F(Ccm, LongAdditionalData) {
  // 65536 bytes of additional data do not fit a two-byte length. The result is 32 bytes of text
  // and 14 of tag.
  const Message m = {counting(0x40, 16), counting(0x10, 13), counting(0, 65536), counting(0x20, 32), 14};
  EXPECT_EQ(seal(m), from_hex("69915dad1e84c6376a68c2967e4dab615ae0fd1faec44cc484828529463ccf72"
                              "b4ac6bec93e8598e7f0dadbcea5b"));
}

// The tag by its definition, from CBC and CTR.
TEST_F(Ccm, LengthOfAdditionalDataChangesItsFormAt0xff00) {
  // 0xfeff is the last length written in two bytes. From 0xff00 on it is the marker fffe and four
  // bytes.
  for (const auto& [length, encoded] : {std::pair{0xfeff, "feff"}, std::pair{0xff00, "fffe0000ff00"}}) {
    const Message m = {.aad = pattern(length), .payload = {}, .tag_length = 16};
    // The first block: 0x40 for additional data, 7 << 3 = 0x38 for a tag of 16 bytes, since (16 -
    // 2) / 2 = 7, and 1 for a length field of two bytes make 0x79. The nonce and a payload length
    // of zero fill it up to 16 bytes.
    Data blocks = Data{0x79} + m.nonce + Data(2) + from_hex(encoded) + m.aad;
    // Pads with zeros to whole blocks: for 0xfeff, 16 + 2 + 65279 = 65297 bytes become 65312.
    blocks.resize((blocks.size() + 15) / 16 * 16);
    // With a zero IV the last CBC block is the MAC. Encrypting it under counter zero gives the
    // tag, and with no payload that is all seal returns.
    const Data chain = update(kEncrypt, started(kEncrypt, Z_CR_ID_AES_128_CBC, m.key, Data(16)), blocks);
    const Object mask = started(kEncrypt, Z_CR_ID_AES_128_CTR, m.key, Data{0x01} + m.nonce + Data(2));
    EXPECT_EQ(seal(m), whole(kEncrypt, mask, View(chain).last(16)));
  }
}

TEST_F(Ccm, OneCallFindsTheTagBehindThePayload) {
  const Message m;
  const Data sealed = seal(m);
  // Byte 0 stays as it is; the others lie in the additional data, the text and the tag.
  for (const size_t changed : {0, 5, 40, 95}) {
    Data in = m.aad + sealed;
    if (changed != 0) in[changed] ^= 1;
    // Copied after the change, so a changed tag is changed in the output buffer too.
    Data out(in.begin() + std::ssize(m.aad), in.end());
    const Data tag(out.end() - m.tag_length, out.end());
    uint32_t length = size32(out);
    start(kDecrypt, m);
    EXPECT_EQ(Z_CR_decrypt(object.get(), in.data(), size32(in), out.data(), &length), changed ? Z_ERR_BAD_DATA : Z_OK);
    EXPECT_EQ(length, changed ? 0 : m.payload.size());
    // After a failure the place of the text holds zeros, so no unauthenticated plaintext is left,
    // and the tag behind it is untouched.
    EXPECT_EQ(out, (changed ? Data(m.payload.size()) : m.payload) + tag);
  }
}

// A call refused for room changes nothing: its retry with the room needed gives what one such call gives. The
// refusal leaves the buffer alone, and in a one-call decryption a room that cuts into the tag is a tag too short.
TEST_F(Ccm, EveryCallRefusedForRoomCanBeRetried) {
  const Message m = {.payload = pattern(37)};
  const Data sealed = seal(m);
  const size_t text = m.payload.size();
  const Data ciphertext(sealed.begin(), sealed.begin() + std::ssize(m.payload));
  const Data tag(sealed.begin() + std::ssize(m.payload), sealed.end());
  const Data plain_in = m.aad + m.payload;
  const Data sealed_in = m.aad + ciphertext;

  // `out` holds the room, and one byte more that the call must not reach.
  const auto refused = [&](decltype(&Z_CR_encrypt) operation, const Data& in, const Data& room) {
    Data out = room + Data{0xa5};
    uint32_t length = size32(room);
    const Z_STATUS status = operation(object.get(), in.data(), size32(in), out.data(), &length);
    EXPECT_EQ(length, 0U);
    EXPECT_EQ(out, room + Data{0xa5});
    return status;
  };
  // Lays the buffer out as a one-call decryption expects it and then cuts it: a room of 40 keeps
  // the 37 bytes of text and 3 of the tag.
  const auto tag_room = [&](size_t room) {
    Data out = pattern(text, 9) + tag;
    out.resize(room);
    return out;
  };

  for (size_t room = 0; room < sealed.size(); ++room) {
    SCOPED_TRACE(room);
    start(kEncrypt, m);
    EXPECT_EQ(refused(Z_CR_encrypt, plain_in, pattern(room, 9)), Z_ERR_BUFFER_TOO_SMALL);
    // There is no new start before the retry, so the right result shows that the refused call used
    // up no input.
    EXPECT_EQ(transform(Z_CR_encrypt, object, plain_in, sealed.size()), sealed);

    start(kDecrypt, m);
    EXPECT_EQ(refused(Z_CR_decrypt, sealed_in, tag_room(room)),
              room < text ? Z_ERR_BUFFER_TOO_SMALL : Z_ERR_BAD_LENGTH);
    Data out = tag_room(sealed.size());
    uint32_t length = size32(out);
    EXPECT_OK(Z_CR_decrypt(object.get(), sealed_in.data(), size32(sealed_in), out.data(), &length));
    EXPECT_EQ(Data(out.begin(), out.begin() + length), m.payload);
  }

  // An update gives no tag, so room for the text is enough and the loop ends at 36.
  for (size_t room = 0; room < text; ++room) {
    SCOPED_TRACE(room);
    start(kEncrypt, m);
    EXPECT_EQ(refused(Z_CR_encrypt_update, plain_in, pattern(room, 9)), Z_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(transform(Z_CR_encrypt_update, object, plain_in, text), ciphertext);
    start(kDecrypt, m);
    EXPECT_EQ(refused(Z_CR_decrypt_update, sealed_in, pattern(room, 9)), Z_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(transform(Z_CR_decrypt_update, object, sealed_in, text), m.payload);
  }

  for (uint32_t room = 0; room < m.tag_length; ++room) {
    SCOPED_TRACE(room);
    start(kEncrypt, m);
    update(kEncrypt, object, plain_in);
    EXPECT_EQ(status_of(Z_CR_encrypt_final, object, room), Z_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(output(Z_CR_encrypt_final, object, m.tag_length), tag);
    start(kDecrypt, m);
    update(kDecrypt, object, sealed_in);
    Data expected = tag;
    // In decryption the length says how much tag is given, so a short one is a bad length and not
    // a small buffer. The same message then accepts the whole tag.
    uint32_t length = room;
    EXPECT_EQ(Z_CR_decrypt_final(object.get(), expected.data(), &length), Z_ERR_BAD_LENGTH);
    length = m.tag_length;
    EXPECT_OK(Z_CR_decrypt_final(object.get(), expected.data(), &length));
  }
}

TEST_F(Ccm, DataMustMatchTheDeclaredLengths) {
  const Message m;
  const Data sealed = seal(m);
  // Sealing has finished the message, and the object takes no more data until the next init.
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, m.aad, 100), Z_ERR_INIT_NOT_CALLED);

  // Neither a refused call nor a late setting disturbs the message.
  start(kEncrypt, m);
  // Takes effect at the next init: the result below still ends in a tag of 8 bytes.
  must(set(object, Z_CR_INFO_CCM_TAG_LENGTH, uint8_t{16}));
  // One byte more than declared, and the call is refused as a whole, including the part that would
  // have fitted.
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, m.aad + m.payload + Data(1), 100), Z_ERR_BAD_DATA);
  update(kEncrypt, object, m.aad);
  update(kEncrypt, object, View(m.payload).first(10));
  EXPECT_EQ(status_of(Z_CR_encrypt_final, object), Z_ERR_BAD_DATA);
  // The ten bytes given before have produced no output yet, so this call with the other 60 needs
  // room for all 70.
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, View(m.payload).subspan(10), 69), Z_ERR_BUFFER_TOO_SMALL);
  const Data ciphertext = transform(Z_CR_encrypt_update, object, View(m.payload).subspan(10), 70);
  EXPECT_EQ(status_of(Z_CR_encrypt_update, object, Data(1), 100), Z_ERR_BAD_DATA);
  EXPECT_EQ(status_of(Z_CR_encrypt_final, object, 7), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(ciphertext + finish(kEncrypt, object), sealed);

  for (const Data& key : {pattern(17), from_hex("")}) {
    // A good start comes first, to show that a failed init ends the message that was under way.
    start(kEncrypt, m);
    EXPECT_EQ(init(kEncrypt, object, key), Z_ERR_BAD_LENGTH);
    EXPECT_EQ(status_of(Z_CR_encrypt_update, object, m.aad, 100), Z_ERR_INIT_NOT_CALLED);
  }

  // The setting is accepted and init refuses it: a two-byte length field ends at 0xffff.
  must(set(object, Z_CR_INFO_CCM_PAYLOAD_LENGTH, 0x10000));
  EXPECT_EQ(init(kEncrypt, object, m.key), Z_ERR_BAD_LENGTH);

  must(set(object, Z_CR_INFO_CCM_LENGTH_SIZE, uint8_t{5}));
  must(set(object, Z_CR_INFO_CCM_PAYLOAD_LENGTH, size32(m.payload)));
  // Set after the low half, as setting that one may clear the high half. The payload is now
  // declared as 2^32 + 70 bytes, so the 70 given match in the low 32 bits alone and the final call
  // has to refuse.
  must(set(object, Z_CR_INFO_CCM_PAYLOAD_LENGTH_HIGH, 1));
  must(init(kEncrypt, object, m.key));
  update(kEncrypt, object, m.aad + m.payload);
  EXPECT_EQ(status_of(Z_CR_encrypt_final, object), Z_ERR_BAD_DATA);
}

TEST_F(Ccm, Settings) {
  EXPECT_EQ(get<uint8_t>(object, Z_CR_INFO_CCM_TAG_LENGTH), 8);
  EXPECT_EQ(data_of(get<Z_ITEM>(object, Z_CR_INFO_CCM_NONCE)), Data(13));
  // Tags have an even length from 4 to 16: 2 is too short, 5 is odd, 18 is too long. The length
  // field takes 2 to 8 bytes and the nonce 7 to 13, so the values below lie just outside.
  for (const uint8_t length : {2, 5, 18}) EXPECT_EQ(set(object, Z_CR_INFO_CCM_TAG_LENGTH, length), Z_ERR_BAD_VALUE);
  for (const uint8_t size : {1, 9}) EXPECT_EQ(set(object, Z_CR_INFO_CCM_LENGTH_SIZE, size), Z_ERR_BAD_VALUE);
  for (const size_t size : {6, 14}) EXPECT_EQ(set(object, Z_CR_INFO_CCM_NONCE, pattern(size)), Z_ERR_BAD_VALUE);
  must(set(object, Z_CR_INFO_CCM_NONCE, pattern(7)));
  // Nonce and length field share 15 bytes, so a nonce of 7 moves the field to 8 by itself.
  EXPECT_EQ(get<uint8_t>(object, Z_CR_INFO_CCM_LENGTH_SIZE), 8);

  must(set(object, Z_CR_INFO_CCM_AAD_LENGTH_HIGH, 3));
  EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_CCM_AAD_LENGTH_HIGH), 3U);
  // Setting the low half clears the high one, so a length beyond 32 bits has to be set low half
  // first.
  must(set(object, Z_CR_INFO_CCM_AAD_LENGTH, 4));
  EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_CCM_AAD_LENGTH_HIGH), 0U);

  Z_CR* copy = nullptr;
  EXPECT_EQ(Z_CR_dup(object.get(), &copy), Z_ERR_NOT_AVAILABLE);
}

}  // namespace
}  // namespace velm::test
