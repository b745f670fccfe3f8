/*
 * Runs CCM over an inner block cipher: a CBC-MAC takes the nonce, lengths, additional data and
 * plaintext, and a counter keystream covers the payload. Setters store parameters in the context
 * and note them in `given`; init checks them, copies what the message needs into `ccm.message`,
 * and makes the first MAC block and the tag's mask. Updates split their input by the bytes still
 * owed, additional data first, and both portions pass through the one `held` buffer. Final masks
 * the MAC and writes or compares the tag. A new key or block method wipes `ccm.message`, and init
 * must then come again.
 */
#include "symmetric/mode/ccm.h"

#include "common/support/value.h"
#include "symmetric/mode/drivers.h"

namespace velm {

namespace {

using enum CcmParameter;

constexpr uint32_t kBlockSize = Block16::kSize;
constexpr uint32_t kNonceAndLengthSize = kBlockSize - 1;  // the first byte of a block holds the flags
constexpr uint32_t kMinLengthSize = 2;
constexpr uint32_t kMaxLengthSize = 8;
constexpr uint32_t kMinTagLength = 4;

constexpr uint32_t bit(CcmParameter id) { return 1U << static_cast<uint32_t>(id); }

// The two high words are not required: setting a low word clears the high one, so a length below
// 2^32 is complete without it.
constexpr uint32_t kRequired = bit(kMemory) | bit(kBlockMethod) | bit(kTagLength) | bit(kLengthSize) | bit(kNonce) |
                               bit(kAadLength) | bit(kPayloadLength) | bit(kKey) | bit(kDirection);

constexpr uint32_t low_word(uint64_t length) { return static_cast<uint32_t>(length); }
constexpr uint32_t high_word(uint64_t length) { return static_cast<uint32_t>(length >> 32); }
// Keeps the low word and replaces the high one, so a caller sets the low word first. Low 5 and
// then high 1 give 0x100000005; in the other order the high word is lost.
constexpr uint64_t with_high_word(uint64_t length, uint32_t high) { return uint64_t{high} << 32 | low_word(length); }

// The nonce has 15 - L bytes, so 13 for an L of 2. A context whose L is still 0 answers an empty
// nonce, since 15 bytes would run past the array.
Bytes nonce_of(const Z0_CCM_CTX& ccm) {
  return {ccm.nonce, ccm.length_size != 0 ? kNonceAndLengthSize - ccm.length_size : 0};
}

// The wipe also clears `started`, which makes update and final answer kNotInitialised until the
// next init.
void end_message(Z0_CCM_CTX& ccm) { wipe(&ccm.message, sizeof ccm.message); }

// Parameters.

LayerStatus set_block_method(Z0_CCM_CTX& ccm, const Z1_CIPH_METH* method) {
  if (method == nullptr || method->block_len != kBlockSize) return LayerStatus::kBadParameter;
  end_message(ccm);
  // The inner cipher was made for the old method and holds its key. The key's bit in `given` stays
  // set, so it is init's test of `inner` that asks for a new key.
  ccm.inner.reset();
  ccm.block_method = method;
  return LayerStatus::kOk;
}

LayerStatus set_tag_length(Z0_CCM_CTX& ccm, uint32_t length) {
  // An odd length has no code in the first MAC block, which stores (M - 2) / 2.
  if (length < kMinTagLength || length > kBlockSize || length % 2 != 0) return LayerStatus::kBadParameter;
  ccm.tag_length = length;
  return LayerStatus::kOk;
}

LayerStatus set_length_size(Z0_CCM_CTX& ccm, uint32_t size) {
  if (size < kMinLengthSize || size > kMaxLengthSize) return LayerStatus::kBadParameter;
  ccm.length_size = size;
  // Set here and not just in z0_cipher_ccm_set, because a nonce also comes through here and so
  // supplies L by itself.
  ccm.given |= bit(kLengthSize);
  return LayerStatus::kOk;
}

LayerStatus set_nonce(Z0_CCM_CTX& ccm, const uint8_t* nonce, uint32_t length) {
  if (nonce == nullptr || length > kCcmMaxNonceSize) return LayerStatus::kBadParameter;
  // This call gives the nonce its lower bound: 7 bytes make an L of 8, while 6 would make 9 and
  // are refused. It runs before the copy, so a refused nonce leaves the stored one as it was.
  TRY(set_length_size(ccm, kNonceAndLengthSize - length));
  copy_bytes(ccm.nonce, {nonce, length});
  return LayerStatus::kOk;
}

// An empty key keeps the one that there may be.
LayerStatus set_up_cipher(Z0_CCM_CTX& ccm, Bytes key) {
  end_message(ccm);
  if (ccm.mem == nullptr) return LayerStatus::kNoMemoryObject;
  // The cipher is made at the first key and reused for later ones; a change of block method resets
  // it and brings it back here.
  if (!ccm.inner) TRY(Z1_CIPH_CTX_new_cipher(ccm.inner.out(), ccm.block_method, ccm.mem));
  // Both directions use the forward cipher, as the keystream and the MAC need nothing else. The
  // direction of the message matters only to which side of the XOR is authenticated.
  return Z1_CIPH_CTX_set_key(ccm.inner.get(), key, nullptr, kCipherEncrypt);
}

LayerStatus set_key(Z0_CCM_CTX& ccm, const uint8_t* key, uint32_t length) {
  end_message(ccm);
  // Cleared before anything can fail, and set again by z0_cipher_ccm_set on success. After a
  // refused key init therefore refuses too, and does not run on with the former key.
  ccm.given &= ~bit(kKey);
  if (length == 0) return LayerStatus::kBadLength;
  return key != nullptr ? set_up_cipher(ccm, {key, length}) : LayerStatus::kNullArgument;
}

// Formatting: SP 800-38C, appendix A.

// The flags with L, the nonce, and a number in the last L bytes.
Block16 format_block(const Z0_CCM_CTX& ccm, uint32_t flags, uint64_t number) {
  uint8_t block[kBlockSize] = {static_cast<uint8_t>(flags | (ccm.length_size - 1))};
  // The number fills the last 8 bytes and the nonce then overwrites its upper part, so the order
  // matters. With an L of 2 the number covers bytes 8 to 15, the nonce takes 1 to 13, and 14 and
  // 15 keep the number. The other way round, zeros would replace nonce bytes. Init has checked
  // that the overwritten part of the payload length is zero.
  store<kBig>(block + kBlockSize - sizeof number, number);
  copy_bytes(block + 1, nonce_of(ccm));
  return Block16::read(block);
}

// A.2.2.
void encode_aad_length(HeldBytes<kBlockSize>& held, uint64_t length) {
  // Two-byte lengths stop below 0xff00 so that they can't be mistaken for a marker. A length of
  // 65280 becomes ff fe 00 00 ff 00. The prefix goes into `held`, where the additional data
  // continues the same block.
  constexpr uint32_t kFirstMarker = 0xff00;
  constexpr uint16_t kMarker32 = 0xfffe;
  constexpr uint16_t kMarker64 = 0xffff;
  // The type of the argument decides how many bytes are stored, hence the casts at the calls.
  const auto put = [&](auto number) {
    store<kBig>(held.data + held.size, number);
    held.size += sizeof number;
  };
  if (length < kFirstMarker) {
    put(static_cast<uint16_t>(length));
  } else if (high_word(length) == 0) {
    put(kMarker32);
    put(low_word(length));
  } else {
    put(kMarker64);
    put(length);
  }
}

// Data.

VELM_INLINE inline void authenticate(Z0_CCM_CTX& ccm, const Block16& block) {
  ccm.message.mac = ccm.message.mac ^ block;
  encrypt_block(*ccm.inner, ccm.message.mac);
}

// The declared length keeps the count within its L bytes, which lie in the last two words.
VELM_INLINE inline void next_keystream(Z0_CCM_CTX& ccm, Block16& keystream) {
  Block16& counter = ccm.message.counter;
  // The copy is taken before the count goes up. The first call after init thus encrypts counter 0,
  // which becomes the tag's mask, and the payload starts at counter 1.
  keystream = counter;
  if (++counter[3] == 0) ++counter[2];
  encrypt_block(*ccm.inner, keystream);
}

void ccm_auth_data(Z0_CCM_CTX& ccm, Bytes blocks) {
  while (!blocks.empty()) authenticate(ccm, Block16::read(take(blocks, kBlockSize).data()));
}

void run_payload_blocks(Z0_CCM_CTX& ccm, uint8_t* out, Bytes blocks) {
  const bool encrypting = ccm.message.encrypting;
  Wiped<Block16> keystream;
  map_blocks<Block16>(out, blocks, [&](const Block16& block) VELM_INLINE {
    next_keystream(ccm, keystream);
    const Block16 result = block ^ keystream;
    // The MAC covers the plaintext, which is the input of an encryption and the result of a
    // decryption.
    if (encrypting) {
      authenticate(ccm, block);
    } else {
      authenticate(ccm, result);
    }
    return result;
  });
}

// The MAC takes the plaintext of a partial block filled up with zeros.
void run_payload_end(Z0_CCM_CTX& ccm, uint8_t* out) {
  auto& held = ccm.message.held;
  Wiped<Block16> keystream;
  Secret<kBlockSize> bytes;
  next_keystream(ccm, keystream);
  keystream.write(bytes.data());
  // The output must be written before a decryption turns `held` into plaintext for the MAC;
  // afterwards this XOR would give back the ciphertext.
  xor_bytes(out, held.data, bytes.data(), held.size);
  if (!ccm.message.encrypting) xor_bytes(held.data, held.data, bytes.data(), held.size);
  ccm_auth_data(ccm, held.zero_padded());
}

void take_aad(Z0_CCM_CTX& ccm, Bytes aad) {
  auto& held = ccm.message.held;
  held.absorb(aad, held.whole_blocks_with(aad, kBlockSize), kBlockSize,
              [&](Bytes blocks) { ccm_auth_data(ccm, blocks); });
  ccm.message.aad_left -= aad.size();
  // Padding closes the additional data, so the payload starts a new MAC block. 20 bytes with their
  // 2-byte prefix make one block and 6 bytes, filled up with 10 zeros. 14 bytes make exactly one
  // block and get no padding.
  if (ccm.message.aad_left == 0 && held.size != 0) ccm_auth_data(ccm, held.zero_padded());
}

void take_payload(Z0_CCM_CTX& ccm, uint8_t* out, Bytes payload) {
  auto& held = ccm.message.held;
  const size_t due = held.whole_blocks_with(payload, kBlockSize);
  held.transform(out, payload, due, kBlockSize,
                 [&](uint8_t* to, Bytes blocks) { run_payload_blocks(ccm, to, blocks); });
  ccm.message.payload_left -= payload.size();
  // The rest goes behind the whole blocks. With 5 bytes held and a last 20 coming, `due` is 16 and
  // the other 9 bytes land at out + 16.
  if (ccm.message.payload_left == 0 && held.size != 0) run_payload_end(ccm, out + due);
}

Bytes take_up_to(Bytes& in, uint64_t count) {
  // The minimum is taken in 64 bits, so the cast can't cut a large count: the result is at most
  // in.size().
  return take(in, static_cast<size_t>(std::min<uint64_t>(in.size(), count)));
}

// How an update divides its input, and what it writes: the held and the new payload, but for a last partial block
// while more payload is to come.
struct Portions {
  Bytes aad;
  Bytes payload;
  Bytes surplus;
  uint64_t due;
};

Portions portions_of(const CcmMessage& message, Bytes in) {
  // The initialisers run in order and each advances `in`, so additional data is taken first. With
  // 4 and 10 bytes owed, an input of 20 splits into 4, 10 and a surplus of 6.
  Portions portions = {.aad = take_up_to(in, message.aad_left), .payload = take_up_to(in, message.payload_left)};
  portions.surplus = in;
  // While additional data is still owed, the held bytes belong to it and are never written out.
  // After that they are payload and count.
  portions.due = uint64_t{message.aad_left == 0 ? message.held.size : 0} + portions.payload.size();
  // With 5 held and 20 new bytes, 16 are due if more payload follows, and all 25 if this is the
  // end.
  if (portions.payload.size() != message.payload_left) portions.due -= portions.due % kBlockSize;
  return portions;
}

LayerStatus check_room(const Portions& portions, MutableBytes out) {
  // Neither test implies the other: 10 new bytes of which none is due yet still ask for 10 bytes
  // of room, and 5 held with a last 20 ask for 25.
  const bool fits = out.size() >= portions.payload.size() && out.size() >= portions.due;
  return fits ? LayerStatus::kOk : LayerStatus::kBufferTooSmall;
}

}  // namespace

LayerStatus z0_cipher_ccm_setup(Z0_CCM_CTX& ccm, const CcmSetup& setup) {
  if (setup.mem != nullptr) ccm.mem = setup.mem;
  if (ccm.mem == nullptr) return LayerStatus::kBadParameter;
  TRY(set_tag_length(ccm, setup.tag_length));
  if (setup.block_method != nullptr || ccm.block_method == nullptr) TRY(set_block_method(ccm, setup.block_method));
  TRY(set_length_size(ccm, setup.length_size));
  // Comes after the length size, so the nonce has the last word on L; the length size must still
  // be in range.
  TRY(set_nonce(ccm, setup.nonce.data(), length_of(setup.nonce)));
  ccm.aad_length = setup.aad_length;
  ccm.payload_length = setup.payload_length;
  ccm.encrypting = setup.direction != 0;
  TRY(set_up_cipher(ccm, setup.key));
  // This marks the key as given even if it was empty. Init finds out through is_keyed whether
  // there really is one.
  ccm.given = kRequired;
  return LayerStatus::kOk;
}

LayerStatus z0_cipher_ccm_set(Z0_CCM_CTX& ccm, CcmParameter id, uint32_t value, const void* ptr) {
  switch (id) {
    case kMemory: ccm.mem = object_as<Z_DMEM>(ptr); break;
    case kBlockMethod: TRY(set_block_method(ccm, static_cast<const Z1_CIPH_METH*>(ptr))); break;
    case kTagLength: TRY(set_tag_length(ccm, value)); break;
    case kLengthSize: TRY(set_length_size(ccm, value)); break;
    case kNonce: TRY(set_nonce(ccm, static_cast<const uint8_t*>(ptr), value)); break;
    case kAadLength: ccm.aad_length = value; break;
    case kAadLengthHigh: ccm.aad_length = with_high_word(ccm.aad_length, value); break;
    case kPayloadLength: ccm.payload_length = value; break;
    case kPayloadLengthHigh: ccm.payload_length = with_high_word(ccm.payload_length, value); break;
    case kKey: TRY(set_key(ccm, static_cast<const uint8_t*>(ptr), value)); break;
    case kDirection: ccm.encrypting = value != 0; break;
    default: return LayerStatus::kBadValue;
  }
  // Reached only by a known id whose value was accepted, so the shift in bit() stays in range and
  // a refusal adds no bit.
  ccm.given |= bit(id);
  return LayerStatus::kOk;
}

LayerStatus z0_cipher_ccm_get(const Z0_CCM_CTX& ccm, CcmParameter id, uint32_t* num, void* ptr) {
  const auto number = [&](uint32_t value) { return layer_answer<uint32_t>(num, value); };
  switch (id) {
    case kMemory: return layer_answer<Z_DMEM*>(ptr, ccm.mem);
    case kBlockMethod: return layer_answer<const Z1_CIPH_METH*>(ptr, ccm.block_method);
    case kTagLength: return number(ccm.tag_length);
    case kLengthSize: return number(ccm.length_size);
    case kNonce:
      // The answer is a pointer into the context, not a copy, so it shows a nonce that is set
      // later.
      if (ptr != nullptr) TRY(layer_answer<const uint8_t*>(ptr, ccm.nonce));
      return number(length_of(nonce_of(ccm)));
    case kAadLength: return number(low_word(ccm.aad_length));
    case kAadLengthHigh: return number(high_word(ccm.aad_length));
    case kPayloadLength: return number(low_word(ccm.payload_length));
    case kPayloadLengthHigh: return number(high_word(ccm.payload_length));
    case kKey: return ccm.block_method != nullptr ? number(ccm.block_method->def_key_len) : LayerStatus::kNullArgument;
    case kDirection: return number(ccm.encrypting ? 1 : 0);
    default: return LayerStatus::kBadValue;
  }
}

LayerStatus z0_cipher_ccm_init(Z0_CCM_CTX& ccm) {
  constexpr uint32_t kHasAad = 0x40;
  CcmMessage& message = ccm.message;
  if (message.started) return LayerStatus::kOk;
  if ((ccm.given & kRequired) != kRequired) return LayerStatus::kBadValue;
  if (!ccm.inner || !is_keyed(*ccm.inner)) return LayerStatus::kNotInitialised;
  // An L of 8 is left out because a shift by 64 is undefined, and any 64-bit length fits it. With
  // an L of 2, 65535 passes and 65536 is refused.
  if (ccm.length_size < kMaxLengthSize && ccm.payload_length >> (8 * ccm.length_size) != 0) {
    return LayerStatus::kBadLength;
  }

  // The members not named here become zero, which gives the MAC its zero start and empties `held`.
  message = {
      .counter = format_block(ccm, 0, 0),
      .aad_left = ccm.aad_length,
      .payload_left = ccm.payload_length,
      .tag_length = ccm.tag_length,
      .encrypting = ccm.encrypting,
      .started = true,
  };
  // A tag of 16 bytes gives 7 << 3 = 0x38, and additional data makes it 0x78. format_block adds L
  // - 1, so an L of 2 ends at 0x79.
  const uint32_t flags = (ccm.aad_length != 0 ? kHasAad : 0) | (ccm.tag_length - 2) / 2 << 3;
  authenticate(ccm, format_block(ccm, flags, ccm.payload_length));
  // Must precede any payload, as it uses up counter 0.
  next_keystream(ccm, message.tag_mask);
  if (ccm.aad_length != 0) encode_aad_length(message.held, ccm.aad_length);
  return LayerStatus::kOk;
}

LayerStatus z0_cipher_ccm_update(Z0_CCM_CTX& ccm, MutableBytes out, uint32_t* out_len, Bytes in) {
  const CcmMessage& message = ccm.message;
  *out_len = 0;
  if (!message.started) return LayerStatus::kNotInitialised;
  const Portions portions = portions_of(message, in);
  if (!portions.surplus.empty() && message.encrypting) return LayerStatus::kBadData;
  // The last refusal before any state changes, so the same input can be passed again with a larger
  // buffer.
  TRY(check_room(portions, out));

  if (!portions.aad.empty()) take_aad(ccm, portions.aad);
  if (!portions.payload.empty()) take_payload(ccm, out.data(), portions.payload);
  *out_len = low_word(portions.due);
  return LayerStatus::kOk;
}

LayerStatus z0_cipher_ccm_check_room(const Z0_CCM_CTX& ccm, MutableBytes out, Bytes in) {
  const CcmMessage& message = ccm.message;
  if (!message.started) return LayerStatus::kOk;
  const Portions portions = portions_of(message, in);
  if (!portions.surplus.empty() && message.encrypting) return LayerStatus::kOk;
  TRY(check_room(portions, out));
  const bool ends_message = portions.aad.size() == message.aad_left && portions.payload.size() == message.payload_left;
  // The subtraction can't wrap, since check_room has found `due` to fit. With 25 bytes due and a
  // tag of 16, `out` needs 41.
  if (!ends_message || out.size() - portions.due >= message.tag_length) return LayerStatus::kOk;
  return message.encrypting ? LayerStatus::kBufferTooSmall : LayerStatus::kBadLength;
}

LayerStatus z0_cipher_ccm_final(Z0_CCM_CTX& ccm, MutableBytes tag, uint32_t* out_len) {
  const CcmMessage& message = ccm.message;
  *out_len = 0;
  if (!message.started) return LayerStatus::kNotInitialised;
  if (message.aad_left != 0 || message.payload_left != 0) return LayerStatus::kIncompleteData;
  if (tag.size() < message.tag_length)
    return message.encrypting ? LayerStatus::kBufferTooSmall : LayerStatus::kBadLength;

  Secret<kBlockSize> block;
  (message.mac ^ message.tag_mask).write(block.data());
  const Bytes computed{block.data(), message.tag_length};
  if (message.encrypting) {
    copy_bytes(tag.data(), computed);
    *out_len = message.tag_length;
  } else if (!equal_secrets(computed, tag.first(message.tag_length))) {
    // The updates have already written the plaintext, so a caller may rely on it only after kOk.
    // This return skips end_message, and the message stays as it was.
    return LayerStatus::kBadData;
  }
  end_message(ccm);
  return LayerStatus::kOk;
}

}  // namespace velm
