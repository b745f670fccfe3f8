// Counter with CBC-MAC (SP 800-38C, RFC 3610) over a cipher with blocks of 16 bytes.
//
// A message is: parameters, init, updates, final. CCM needs its lengths in advance, and so the engine itself splits
// the data into additional data and payload. Parameters take effect at the next init; a key also ends the message.
#pragma once

#include "common/support/owned.h"
#include "symmetric/mode/block.h"
#include "symmetric/mode/held_bytes.h"

namespace velm {

inline constexpr uint32_t kCcmMaxNonceSize = 13;

// The numbers take `value`, the others `ptr`; the nonce and the key take both.
enum class CcmParameter : uint32_t {
  kMemory = 1,
  kBlockMethod = 2,  // an ECB record
  kTagLength = 3,    // M: even, 4 to 16
  kLengthSize = 4,   // L: 2 to 8, which leaves 15 - L bytes to the nonce
  kNonce = 5,        // 7 to 13 bytes; sets L too
  kAadLength = 6,    // a set of a low word clears the high one
  kAadLengthHigh = 7,
  kPayloadLength = 8,
  kPayloadLengthHigh = 9,
  kKey = 10,        // a get answers the method's default key length
  kDirection = 11,  // 0 decrypts
};

// All parameters at once.
struct CcmSetup {
  Z_DMEM* mem;                       // NULL keeps the context's
  const Z1_CIPH_METH* block_method;  // likewise
  uint8_t tag_length;
  uint8_t length_size;
  Bytes nonce;  // it decides L
  uint64_t aad_length;
  uint64_t payload_length;
  Bytes key;  // may be empty, and follow before init
  uint32_t direction;
};

// What init latches, and how far the data has come.
struct CcmMessage {
  Block16 mac;
  Block16 counter;
  Block16 tag_mask;
  HeldBytes<Block16::kSize> held;
  uint64_t aad_left;
  uint64_t payload_left;
  uint32_t tag_length;
  bool encrypting;
  bool started;
};

// All zeros at first. Its owner wipes it.
struct Z0_CCM_CTX {
  Z_DMEM* mem;
  const Z1_CIPH_METH* block_method;
  Owned<Z1_CIPH_CTX> inner;  // always encrypts
  uint32_t tag_length;
  uint32_t length_size;
  uint64_t aad_length;
  uint64_t payload_length;
  uint8_t nonce[kCcmMaxNonceSize];
  bool encrypting;
  uint32_t given;  // a bit for each parameter that has been set
  CcmMessage message;
};

constexpr uint32_t z0_cipher_ccm_ctx_size() { return sizeof(Z0_CCM_CTX); }
inline void z0_cipher_ccm_free(Z0_CCM_CTX& ccm) { ccm.inner.reset(); }

// A value out of range is kBadParameter and an unknown id kBadValue.
LayerStatus z0_cipher_ccm_setup(Z0_CCM_CTX& ccm, const CcmSetup& setup);
LayerStatus z0_cipher_ccm_set(Z0_CCM_CTX& ccm, CcmParameter id, uint32_t value, const void* ptr);

// `ptr` addresses a pointer variable. It and `num` may be NULL where the parameter has no such part.
LayerStatus z0_cipher_ccm_get(const Z0_CCM_CTX& ccm, CcmParameter id, uint32_t* num, void* ptr);

// Does nothing within a message. A missing parameter is kBadValue, and a payload too long for L bytes kBadLength.
LayerStatus z0_cipher_ccm_init(Z0_CCM_CTX& ccm);

// Writes the whole blocks of the payload, and the rest with its last byte; `out` may begin where the input does. Data
// beyond the declared lengths is kBadData to an encryption, while a decryption ignores it: the tag may follow there.
// A refused call changes nothing.
LayerStatus z0_cipher_ccm_update(Z0_CCM_CTX& ccm, MutableBytes out, uint32_t* out_len, Bytes in);

// Changes nothing, and answers the refusal for room that an update of `in` into `out` and then a final into the rest
// of `out` would give. Where the update refuses for another reason or leaves the message unfinished, kOk: the calls
// themselves answer.
LayerStatus z0_cipher_ccm_check_room(const Z0_CCM_CTX& ccm, MutableBytes out, Bytes in);

// An encryption writes the tag; a decryption reads it, and answers kBadData to a wrong one. Before all declared data
// has come the answer is kIncompleteData. A success ends the message.
LayerStatus z0_cipher_ccm_final(Z0_CCM_CTX& ccm, MutableBytes tag, uint32_t* out_len);

}  // namespace velm
