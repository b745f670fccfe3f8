// A ciphertext is R || E || T: the sender's ephemeral point, the encrypted message and the tag over E.
#include "kernel/pk/ecies.h"

#include <velm/cipher_info.h>
#include <velm/kdf_info.h>
#include <velm/pk_info.h>

#include "common/module/key/key.h"
#include "common/support/secret.h"
#include "kernel/kernel.h"

namespace velm {
namespace {

// The state of one ECIES object, filled in two stages. z_crn_ecies_new makes the exchange, the KDF
// and the cipher, which depend on the suite alone; z_cri_ecies_enc_dec_init adds the key and the
// MAC. Both directions use the same state.
struct Z_CK_ECIES_CTX {
  Owned<Z_PKEY> key;
  Owned<Z_CR> exchange;
  Owned<Z_CR> kdf;
  Owned<Z_CR> cipher;  // none in the XOR suite
  Owned<Z_CR> mac;
  // Empty means not set, here and in mac_info: set_shared_info refuses an empty value, and the KDF
  // and MAC steps leave an empty one out.
  Buffer kdf_info;
  Buffer mac_info;
};

// In bytes.
struct Lengths {
  uint32_t secret;
  uint32_t point;
  uint32_t tag;
  uint32_t body;
  // In the XOR suite this equals the length of the message, since each message byte needs a key
  // byte of its own.
  uint32_t cipher_key;

  // Widened before adding, so that 32-bit lengths cannot wrap before they are compared with the
  // input or with UINT32_MAX.
  uint64_t overhead() const { return uint64_t{point} + tag; }
  uint64_t total() const { return overhead() + body; }
};

// The lengths that the key and the suite fix.
Status fixed_lengths(const Z_CK_ECIES_CTX& ctx, Lengths& lengths) {
  uint32_t bits = 0;
  TRY(Z_PKEY_get_info(ctx.key.get(), Z_PKEY_INFO_NUM_BITS, &bits));
  // Rounded up for curves whose size is no multiple of 8: 521 bits give 66 bytes, and so a point
  // of 1 + 2 * 66 = 133.
  lengths.secret = ceil_div(bits, 8);
  lengths.point = 1 + 2 * lengths.secret;  // uncompressed
  return Z_CR_get_info(ctx.mac.get(), Z_CR_INFO_DIGEST_LENGTH, &lengths.tag);
}

Status z_cri_ecies_calc_len(const Z_CK_ECIES_CTX& ctx, uint32_t in_length, int32_t direction, Lengths& lengths) {
  TRY(fixed_lengths(ctx, lengths));
  // Must come before the subtraction below, which is unsigned and would wrap for an input shorter
  // than a point and a tag.
  if (direction == Z_CK_DECRYPT && in_length < lengths.overhead()) return Z_ERR_BAD_DATA;
  uint64_t body = direction == Z_CK_DECRYPT ? in_length - lengths.overhead() : in_length;
  lengths.cipher_key = static_cast<uint32_t>(body);
  if (ctx.cipher) {
    uint32_t block = 0;
    TRY(Z_CR_get_info(ctx.cipher.get(), Z_CR_INFO_KEY_LENGTH, &lengths.cipher_key));
    TRY(Z_CR_get_info(ctx.cipher.get(), Z_CR_INFO_CIPHER_BLOCK_SIZE, &block));
    // Encryption adds at least one byte of padding, so a message of whole blocks grows by a block:
    // with 16-byte blocks, 15 bytes become 16 and 16 become 32. For decryption the body is only
    // rounded up; 20 bytes give 32, which no longer adds up to the input's length, and
    // z_crn_ecies_priv_dec refuses that.
    const uint64_t least_padding = direction == Z_CK_ENCRYPT ? 1 : 0;
    body = ceil_div(body + least_padding, block) * block;
  }
  // Keeps the total within 32 bits, so the narrowing here and in z_crn_ecies_pub_enc loses
  // nothing.
  if (body + lengths.overhead() > UINT32_MAX) return Z_ERR_BAD_LENGTH;
  lengths.body = static_cast<uint32_t>(body);
  return Z_OK;
}

// Only the success of the lookup counts; the value itself is not used.
bool has_private_value(Z_PKEY* key) {
  Bytes value;
  return !failed(get_key_field(key, Z_PKEY_EC_PRIVATE, &value));
}

// A sender gives room for its ephemeral point; a receiver, whose key has a private value, gives none.
Status z_cri_ecies_ecdh_handle(const Z_CK_ECIES_CTX& ctx, Bytes peer, MutableBytes own_point, MutableBytes& secret) {
  TRY(Z_CR_key_exchange_init(ctx.exchange.get(), ctx.key.get()));
  // With no room given, phase 1 is skipped and the object's own key takes part in phase 2 instead
  // of an ephemeral one.
  if (uint32_t length = length_of(own_point); length != 0) {
    TRY(Z_CR_key_exchange_phase_1(ctx.exchange.get(), own_point.data(), &length));
    // The point has to fill its place exactly, because the body is written directly after it and
    // the receiver cuts the ciphertext at computed offsets.
    if (length != own_point.size()) return Z_ERR_BAD_LENGTH;
  }
  uint32_t length = length_of(secret);
  TRY(Z_CR_key_exchange_phase_2(ctx.exchange.get(), peer.data(), length_of(peer), secret.data(), &length));
  // Narrows the caller's view to the bytes that were written, so that the KDF is fed these and no
  // unused room behind them.
  secret = secret.first(std::min(length, length_of(secret)));
  return Z_OK;
}

// Both sides must have set the same shared info, or they derive different keys and the tag does
// not match.
Status z_cri_ecies_derive_kdf_key(const Z_CK_ECIES_CTX& ctx, Bytes secret, MutableBytes keys) {
  const Z_ITEM secret_item = item_of(secret);
  const Z_ITEM info_item = item_of(ctx.kdf_info);
  TRY(Z_CR_set_info(ctx.kdf.get(), Z_CR_INFO_KDF_SECRET, &secret_item));
  if (!ctx.kdf_info.empty()) TRY(Z_CR_set_info(ctx.kdf.get(), Z_CR_INFO_KDF_SHARED_INFO, &info_item));
  return Z_CR_derive_key_data(ctx.kdf.get(), length_of(keys), keys.data());
}

// Fills `keys` with the cipher's key and then the MAC's.
Status agree_on_keys(const Z_CK_ECIES_CTX& ctx, const Lengths& lengths, Bytes peer, MutableBytes own_point,
                     Buffer& keys) {
  Buffer room;
  TRY(z_ck_err_conv(room.allocate(lengths.secret)));
  // The MAC key is as long as the tag. AES-128 with HMAC-SHA256 takes 16 + 32 = 48 bytes; the XOR
  // suite with HMAC-SHA1 takes 100 + 20 = 120 for a message of 100 bytes.
  TRY(z_ck_err_conv(keys.allocate(size_t{lengths.cipher_key} + lengths.tag)));
  MutableBytes secret = room;
  TRY(z_cri_ecies_ecdh_handle(ctx, peer, own_point, secret));
  return z_cri_ecies_derive_kdf_key(ctx, secret, keys);
}

// The three steps of one direction, which let run_cipher serve encryption and decryption with the
// same code.
struct CipherCalls {
  Z_CR_CIPHER_INIT_FUNC init;
  Z_CR_TRANSFORM_FUNC update;
  Z_CR_OUTPUT_FUNC final;
};

constexpr CipherCalls kEncryption = {Z_CR_encrypt_init, Z_CR_encrypt_update, Z_CR_encrypt_final};
constexpr CipherCalls kDecryption = {Z_CR_decrypt_init, Z_CR_decrypt_update, Z_CR_decrypt_final};

// Shrinks `out` to what was written. Each key serves one message, so the IV is all zeros.
Status run_cipher(Z_CR* cipher, const CipherCalls& calls, Bytes key, Bytes in, MutableBytes& out) {
  // XOR undoes itself, so this branch serves both directions. The key and the output are as long
  // as the input here, and `out` needs no shrinking.
  if (cipher == nullptr) {
    xor_bytes(out.data(), in.data(), key.data(), in.size());
    return Z_OK;
  }
  Owned<Z_SKEY> secret_key;
  Buffer zeros;
  TRY(new_secret_key(library_of(cipher), key, secret_key.out()));
  TRY(z_ck_err_conv(zeros.allocate(key.size())));
  Z_ITEM iv = item_of(zeros);
  TRY(calls.init(cipher, secret_key.get(), &iv));
  // Each length goes in as the room that is left and comes back as the bytes written. On
  // decryption the sum can be less than the body, since the padding is dropped: a body of 32 bytes
  // may yield 20.
  uint32_t written = length_of(out);
  TRY(calls.update(cipher, in.data(), length_of(in), out.data(), &written));
  uint32_t last = length_of(out) - written;
  TRY(calls.final(cipher, out.data() + written, &last));
  out = out.first(written + last);
  return Z_OK;
}

Status z_cri_ecies_mac_handle(const Z_CK_ECIES_CTX& ctx, Bytes key, Bytes body, MutableBytes tag) {
  Z_CR* mac = ctx.mac.get();
  Owned<Z_SKEY> secret_key;
  TRY(new_secret_key(library_of(mac), key, secret_key.out()));
  TRY(Z_CR_mac_init(mac, secret_key.get()));
  TRY(Z_CR_mac_update(mac, body.data(), length_of(body)));
  // The shared info follows the body in the MAC's input but is not part of the ciphertext, so the
  // receiver has to set it too.
  if (!ctx.mac_info.empty()) TRY(Z_CR_mac_update(mac, ctx.mac_info.data(), ctx.mac_info.size()));
  uint32_t length = length_of(tag);
  return Z_CR_mac_final(mac, tag.data(), &length);
}

Status z_crn_ecies_pub_enc(Z_CR* object, uint8_t* out, uint32_t* out_length, uint32_t room, const uint8_t* in,
                           uint32_t in_length) {
  const auto& ctx = state_of<Z_CK_ECIES_CTX>(object);
  Lengths lengths = {};
  TRY(z_cri_ecies_calc_len(ctx, in_length, Z_CK_ENCRYPT, lengths));
  const auto total = static_cast<uint32_t>(lengths.total());
  // A null output asks for the size only, and is answered before the room and the key are looked
  // at.
  if (out == nullptr) return answer<uint32_t>(out_length, total);
  if (room < total) return Z_ERR_BUFFER_TOO_SMALL;
  if (has_private_value(ctx.key.get())) return Z_ERR_BAD_DATA;  // the exchange would make no ephemeral point

  // Each take cuts from the front, and what remains at the end is the tag. For a 256-bit curve,
  // AES-128 and HMAC-SHA256, a message of 20 bytes gives 65 + 32 + 32 = 129.
  MutableBytes tag = {out, total};
  const MutableBytes point = take(tag, lengths.point);
  MutableBytes body = take(tag, lengths.body);
  Bytes recipient;
  Buffer keys;
  TRY(get_key_field(ctx.key.get(), Z_PKEY_EC_PUBLIC_POINT, &recipient));
  TRY(agree_on_keys(ctx, lengths, recipient, point, keys));
  TRY(run_cipher(ctx.cipher.get(), kEncryption, Bytes(keys).first(lengths.cipher_key), {in, in_length}, body));
  // Runs after the cipher, because the tag covers the encrypted body and not the message.
  TRY(z_cri_ecies_mac_handle(ctx, Bytes(keys).last(lengths.tag), body, tag));
  return answer<uint32_t>(out_length, total);
}

Status z_crn_ecies_priv_dec(Z_CR* object, uint8_t* out, uint32_t* out_length, uint32_t room, const uint8_t* in,
                            uint32_t in_length) {
  const auto& ctx = state_of<Z_CK_ECIES_CTX>(object);
  Lengths lengths = {};
  TRY(z_cri_ecies_calc_len(ctx, in_length, Z_CK_DECRYPT, lengths));
  // An upper bound where there is a cipher, since the padding is unknown before decryption. The
  // caller must give this much room even if the message proves shorter; the last answer below is
  // the exact length.
  if (out == nullptr) return answer<uint32_t>(out_length, lengths.body);
  if (room < lengths.body) return Z_ERR_BUFFER_TOO_SMALL;
  if (lengths.total() != in_length || !has_private_value(ctx.key.get())) return Z_ERR_BAD_DATA;

  Bytes tag = {in, in_length};
  const Bytes point = take(tag, lengths.point);
  const Bytes body = take(tag, lengths.body);
  Buffer keys;
  Buffer expected;
  // The sender's point is the peer here, and the empty own point makes the exchange use the
  // private value of the key.
  TRY(agree_on_keys(ctx, lengths, point, {}, keys));
  TRY(z_ck_err_conv(expected.allocate(lengths.tag)));
  TRY(z_cri_ecies_mac_handle(ctx, Bytes(keys).last(lengths.tag), body, expected));
  // Compared before anything is decrypted, so a ciphertext with a wrong tag leaves `out`
  // untouched.
  if (!equal_secrets(expected, tag)) return Z_ERR_BAD_DATA;

  MutableBytes message = {out, lengths.body};
  TRY(run_cipher(ctx.cipher.get(), kDecryption, Bytes(keys).first(lengths.cipher_key), body, message));
  return answer<uint32_t>(out_length, length_of(message));
}

Status z_crn_ecies_new(Z_CR* object) {
  const auto& suite = parameters_of<EciesSuite>(object);
  TRY(create_state<Z_CK_ECIES_CTX>(object));
  auto& ctx = state_of<Z_CK_ECIES_CTX>(object);
  TRY(new_sibling(object, Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_ECDHC, Z_CR_SUB_NONE, ctx.exchange));
  TRY(new_sibling(object, Z_CR_TYPE_KDF, suite.kdf, Z_CR_SUB_NONE, ctx.kdf));
  // Leaves ctx.cipher empty, which is what z_cri_ecies_calc_len and run_cipher go by to choose
  // XOR.
  if (suite.cipher == Z_CR_ID_UNKNOWN) return Z_OK;
  return new_sibling(object, Z_CR_TYPE_CIPHER, suite.cipher, Z_CR_SUB_NONE, ctx.cipher);
}

// The MAC object comes last, so an object that has one has a whole key too.
Status z_cri_ecies_enc_dec_init(Z_CR* object, Z_PKEY* key) {
  auto& ctx = state_of<Z_CK_ECIES_CTX>(object);
  // Dropped first, so that after a failed second init the object counts as not initialized instead
  // of pairing an old MAC with another key.
  ctx.mac.reset();
  TRY(Z_PKEY_dup(key, 0, ctx.key.out()));
  return new_sibling(object, Z_CR_TYPE_MAC, parameters_of<EciesSuite>(object).mac, Z_CR_SUB_MAC, ctx.mac);
}

Status z_crn_ecies_get_info(Z_CR* object, int32_t id, void* out) {
  const auto& ctx = state_of<Z_CK_ECIES_CTX>(object);
  if (id == Z_CR_INFO_ECIES_KDF_INFO || id == Z_CR_INFO_ECIES_MAC_INFO) return Z_OK;
  if (id != Z_CR_INFO_KEY_LENGTH && id != Z_CR_INFO_ECIES_OVERHEAD) return Z_ERR_NOT_SUPPORTED;
  if (!ctx.mac) return Z_ERR_INIT_NOT_CALLED;
  Lengths lengths = {};
  TRY(fixed_lengths(ctx, lengths));
  // The overhead leaves out the cipher's padding: a 256-bit curve with HMAC-SHA256 answers 65 + 32
  // = 97, whatever the message.
  return answer<uint32_t>(out, id == Z_CR_INFO_KEY_LENGTH ? lengths.secret : lengths.point + lengths.tag);
}

Status set_shared_info(Buffer& info, const Z_ITEM& item) {
  if (bytes_of(item).empty()) return Z_ERR_BAD_VALUE;
  info.clear();
  return copy_item(info, item);
}

Status z_crn_ecies_set_info(Z_CR* object, int32_t id, const void* value) {
  auto& ctx = state_of<Z_CK_ECIES_CTX>(object);
  switch (id) {
    case Z_CR_INFO_RANDOM:
    // Goes to the key exchange, the part that makes the ephemeral point.
    case Z_CR_INFO_RANDOM_OLD: return Z_CR_set_info(ctx.exchange.get(), id, value);
    case Z_CR_INFO_ECIES_KDF_INFO: return set_shared_info(ctx.kdf_info, value_as<Z_ITEM>(value));
    case Z_CR_INFO_ECIES_MAC_INFO: return set_shared_info(ctx.mac_info, value_as<Z_ITEM>(value));
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

constexpr Z_CK_METH ecies_pub = {
    .create = z_crn_ecies_new,
    .free = destroy_state<Z_CK_ECIES_CTX>,
    .get_info = z_crn_ecies_get_info,
    .set_info = z_crn_ecies_set_info,
    .init = {.public_key = z_cri_ecies_enc_dec_init},
    .operation = {.public_encrypt = z_crn_ecies_pub_enc},
};

// Decryption is also set up through the public_key slot, with the same function. Whether the key
// has a private value is therefore checked only when a ciphertext is decrypted.
constexpr Z_CK_METH ecies_priv = {
    .create = z_crn_ecies_new,
    .free = destroy_state<Z_CK_ECIES_CTX>,
    .get_info = z_crn_ecies_get_info,
    .set_info = z_crn_ecies_set_info,
    .init = {.public_key = z_cri_ecies_enc_dec_init},
    .verify = {.private_decrypt = z_crn_ecies_priv_dec},
};

}  // namespace

const Z_CK_METH* z_crn_ecies_pub() { return &ecies_pub; }
const Z_CK_METH* z_crn_ecies_priv() { return &ecies_priv; }

}  // namespace velm
