/*
 * Runs AES-CCM by passing an object's calls to one engine context kept in the object's state.
 * Creation gives the engine an allocator, the AES-ECB block method and default sizes, and set_info
 * then replaces the tag length, length size, nonce and message lengths. Init hands over the key
 * and direction and starts the message, which update and final or the one-shot call carry on.
 * Engine results pass through z_ck_err_conv, so callers see kernel status codes.
 */
#include "kernel/cipher/ccm.h"

#include <velm/cipher_info.h>

#include "common/module/key/key.h"
#include "kernel/kernel.h"
#include "symmetric/cipher/catalogue.h"
#include "symmetric/mode/ccm.h"

namespace velm {
namespace {

constexpr uint8_t kDefaultTagLength = 8;
// In CCM the length field and the nonce share 15 bytes, so a size of 2 goes with a 13-byte nonce
// and payloads of at most 65535 bytes.
constexpr uint8_t kDefaultLengthSize = 2;
constexpr uint8_t kDefaultNonce[kCcmMaxNonceSize] = {};

struct CcmState {
  Owned<Z_DMEM> mem;  // first, since the engine's cipher context must end before it
  Z0_CCM_CTX engine;
};

Z0_CCM_CTX& engine_of(const Z_CR* object) { return state_of<CcmState>(object).engine; }

// Scalars travel in value. For a key or a nonce, value is the byte count and pointer the data.
Status set(const Z_CR* object, CcmParameter id, uint32_t value, const void* pointer = nullptr) {
  return z_ck_err_conv(z0_cipher_ccm_set(engine_of(object), id, value, pointer));
}

// The engine answers in 32 bits, and Number is the width the caller's variable has. A wrong Number
// would write too much or too little through out.
template <class Number>
Status answer_number(const Z_CR* object, CcmParameter id, void* out) {
  uint32_t value = 0;
  TRY(z_ck_err_conv(z0_cipher_ccm_get(engine_of(object), id, &value, nullptr)));
  return answer<Number>(out, static_cast<Number>(value));
}

Status z_ck_cipher_aes_ccm_new(Z_CR* object) {
  TRY(create_state<CcmState>(object));
  auto& state = state_of<CcmState>(object);
  // The allocator must exist before the setup below, which stores its pointer in the engine.
  TRY(z_ck_err_conv(Z_DMEM_new(state.mem.out(), Z_DMEM_meth_z_malloc(), nullptr, 0)));
  const CcmSetup setup = {
      .mem = state.mem.get(),
      .block_method = Z1_CIPH_METH_aes_ecb_fast(),
      .tag_length = kDefaultTagLength,
      .length_size = kDefaultLengthSize,
      .nonce = kDefaultNonce,
      .direction = kCipherEncrypt,
  };
  return z_ck_err_conv(z0_cipher_ccm_setup(state.engine, setup));
}

Status z_ck_cipher_aes_ccm_get_info(Z_CR* object, int32_t id, void* out) {
  using enum CcmParameter;
  switch (id) {
    case Z_CR_INFO_CCM_TAG_LENGTH: return answer_number<uint8_t>(object, kTagLength, out);
    case Z_CR_INFO_CCM_LENGTH_SIZE: return answer_number<uint8_t>(object, kLengthSize, out);
    case Z_CR_INFO_CCM_NONCE: {
      auto& nonce = *static_cast<Z_ITEM*>(out);
      // Here out is a whole Z_ITEM, and the engine fills in its length and data itself.
      return z_ck_err_conv(z0_cipher_ccm_get(engine_of(object), kNonce, &nonce.length, &nonce.data));
    }
    case Z_CR_INFO_CCM_AAD_LENGTH_HIGH: return answer_number<uint32_t>(object, kAadLengthHigh, out);
    case Z_CR_INFO_CCM_AAD_LENGTH: return answer_number<uint32_t>(object, kAadLength, out);
    case Z_CR_INFO_CCM_PAYLOAD_LENGTH_HIGH: return answer_number<uint32_t>(object, kPayloadLengthHigh, out);
    case Z_CR_INFO_CCM_PAYLOAD_LENGTH: return answer_number<uint32_t>(object, kPayloadLength, out);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// The sizes, the nonce and the lengths reach the engine only through here, since init carries none
// of them.
Status z_ck_cipher_aes_ccm_set_info(Z_CR* object, int32_t id, const void* value) {
  using enum CcmParameter;
  switch (id) {
    case Z_CR_INFO_CCM_TAG_LENGTH: return set(object, kTagLength, value_as<uint8_t>(value));
    case Z_CR_INFO_CCM_LENGTH_SIZE: return set(object, kLengthSize, value_as<uint8_t>(value));
    case Z_CR_INFO_CCM_NONCE: return set(object, kNonce, value_as<Z_ITEM>(value).length, value_as<Z_ITEM>(value).data);
    case Z_CR_INFO_CCM_AAD_LENGTH_HIGH: return set(object, kAadLengthHigh, value_as<uint32_t>(value));
    case Z_CR_INFO_CCM_AAD_LENGTH: return set(object, kAadLength, value_as<uint32_t>(value));
    case Z_CR_INFO_CCM_PAYLOAD_LENGTH_HIGH: return set(object, kPayloadLengthHigh, value_as<uint32_t>(value));
    case Z_CR_INFO_CCM_PAYLOAD_LENGTH: return set(object, kPayloadLength, value_as<uint32_t>(value));
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// The iv argument is ignored: the nonce comes through Z_CR_INFO_CCM_NONCE.
Status z_ck_cipher_aes_ccm_init(Z_CR* object, Z_SKEY* key, Z_ITEM* /*iv*/, int32_t direction) {
  if (direction != Z_CK_ENCRYPT && direction != Z_CK_DECRYPT) return Z_ERR_BAD_VALUE;
  Bytes bytes;
  TRY(get_key_bytes(key, &bytes));
  // Key and direction have to be in the engine before z0_cipher_ccm_init, which takes no arguments
  // of its own and works from what was set.
  TRY(set(object, CcmParameter::kKey, length_of(bytes), bytes.data()));
  TRY(set(object, CcmParameter::kDirection, direction));
  return z_ck_err_conv(z0_cipher_ccm_init(engine_of(object)));
}

Status z_ck_cipher_aes_ccm_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out,
                                  uint32_t* out_length) {
  // On entry *out_length is the room in out, on return the bytes written. The span copies the room
  // before the engine overwrites it.
  return z_ck_err_conv(z0_cipher_ccm_update(engine_of(object), {out, *out_length}, out_length, {in, in_length}));
}

Status z_ck_cipher_aes_ccm_final(Z_CR* object, uint8_t* tag, uint32_t* tag_length) {
  return z_ck_err_conv(z0_cipher_ccm_final(engine_of(object), {tag, *tag_length}, tag_length));
}

// In both directions the tag stands in the output, right behind the payload. The room for both is checked before the
// update takes anything, so that a call refused for room can be made again with more.
Status z_ck_cipher_aes_ccm(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  // The caller's length is 0 from here until everything has succeeded, so a failed call reports no
  // output.
  const uint32_t room = std::exchange(*out_length, 0);
  TRY(z_ck_err_conv(z0_cipher_ccm_check_room(engine_of(object), {out, room}, {in, in_length})));
  uint32_t written = room;
  TRY(z_ck_cipher_aes_ccm_update(object, in, in_length, out, &written));
  // With room for 40 bytes and a 24-byte payload, 16 bytes are left for the tag. An 8-byte tag
  // then makes the reported length 32.
  uint32_t tag_length = room - written;
  const Status status = z_ck_cipher_aes_ccm_final(object, out + written, &tag_length);
  if (!failed(status)) {
    *out_length = written + tag_length;
  } else if (!engine_of(object).message.encrypting) {
    // When the final call of a decryption fails, the plaintext is already in the caller's buffer
    // and must not stay there. Ciphertext from a failed encryption is left, with its length
    // reported as 0.
    wipe(out, written);
  }
  return status;
}

// The table has no dup. Only the one-shot operation puts the tag behind the payload; with update
// and final the caller chooses where it goes.
constexpr Z_CK_METH kCcmKernel = {
    .create = z_ck_cipher_aes_ccm_new,
    .free = destroy_state<CcmState>,
    .get_info = z_ck_cipher_aes_ccm_get_info,
    .set_info = z_ck_cipher_aes_ccm_set_info,
    .init = {.cipher = z_ck_cipher_aes_ccm_init},
    .operation = {.transform = z_ck_cipher_aes_ccm},
    .update = {.transform = z_ck_cipher_aes_ccm_update},
    .final = {.output = z_ck_cipher_aes_ccm_final},
};

}  // namespace

const Z_CK_METH* z_ck_ciph_aes_ccm() { return &kCcmKernel; }

}  // namespace velm
