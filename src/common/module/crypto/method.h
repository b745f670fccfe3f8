// The crypto method: each operation checks its call, records a refusal and forwards to one slot of the kernel.
#pragma once

#include "common/module/crypto/object.h"

namespace velm {

// An init must succeed before the data calls of its direction. A later successful init of the
// other direction turns the same object round.
Status z_crm_encrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv);
Status z_crm_decrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv);
// The calls of one direction, Z_CK_ENCRYPT or Z_CK_DECRYPT. After an init of the other they are refused.
template <int32_t kDirection>
Status z_crm_cipher(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
template <int32_t kDirection>
Status z_crm_cipher_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
template <int32_t kDirection>
Status z_crm_cipher_final(Z_CR* object, uint8_t* out, uint32_t* out_length);

// Signing or verifying is settled when the object is made, so an init cannot turn a signature
// object from one to the other as it can a cipher.
Status z_crm_sign_init(Z_CR* object, Z_PKEY* key);
Status z_crm_sign(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length);
Status z_crm_sign_update(Z_CR* object, const uint8_t* data, uint32_t length);
Status z_crm_sign_final(Z_CR* object, uint8_t* out, uint32_t* out_length);
Status z_crm_verify_init(Z_CR* object, Z_PKEY* key);
// The data, signature and result pointers are all required, and both lengths must be at least 1.
Status z_crm_verify(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* signature,
                    uint32_t signature_length, Status* result);
Status z_crm_verify_update(Z_CR* object, const uint8_t* data, uint32_t length);
Status z_crm_verify_final(Z_CR* object, const uint8_t* signature, uint32_t signature_length, Status* result);

// Stands in the table for both asym_encrypt_init and asym_decrypt_init, so it cannot know which of
// them was called. The object's operation flags decide when data comes.
Status z_crm_asym_init(Z_CR* object, Z_PKEY* key);
// The value of *out_length is read on entry, here and in z_crm_asym_dec, so the caller must set it
// before the call and again before each repeat.
Status z_crm_asym_enc(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Status z_crm_asym_dec(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);

Status z_crm_digest_init(Z_CR* object);
Status z_crm_digest(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length);
Status z_crm_digest_update(Z_CR* object, const uint8_t* data, uint32_t length);
Status z_crm_digest_final(Z_CR* object, uint8_t* out, uint32_t* out_length);

// Stands in the table for both mac_init and verify_mac_init. The data calls then part ways: making
// asks for an object made for Z_CR_SUB_MAC, verifying for one made for Z_CR_SUB_VERIFY.
Status z_crm_mac_init(Z_CR* object, Z_SKEY* key);
Status z_crm_mac(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length);
Status z_crm_mac_update(Z_CR* object, const uint8_t* data, uint32_t length);
Status z_crm_mac_final(Z_CR* object, uint8_t* out, uint32_t* out_length);
Status z_crm_verify_mac(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* mac, uint32_t mac_length,
                        Status* result);
Status z_crm_verify_mac_update(Z_CR* object, const uint8_t* data, uint32_t length);
Status z_crm_verify_mac_final(Z_CR* object, const uint8_t* mac, uint32_t mac_length, Status* result);

Status z_crm_ke_init(Z_CR* object, Z_PKEY* parameters);
Status z_crm_ke_phase_1(Z_CR* object, uint8_t* out, uint32_t* out_length);
// Here peer is input, the value received from the other side, and peer_length must be at least 1.
// Both out and out_length are required, as in phase 1.
Status z_crm_ke_phase_2(Z_CR* object, const uint8_t* peer, uint32_t peer_length, uint8_t* out, uint32_t* out_length);

Status z_crm_kgen_init(Z_CR* object);
// The caller passes the address of its own pointer, which must not be null. The kernel gets that
// address and delivers the key through it.
Status z_crm_generate_key(Z_CR* object, Z_PKEY** key);
Status z_crm_pgen_init(Z_CR* object);
Status z_crm_generate_params(Z_CR* object, Z_PKEY** parameters);

Status z_crm_random_seed(Z_CR* object, const uint8_t* seed, uint32_t length);
// The count of bytes to make is length, which must be at least 1. It is separate from *out_length,
// which is not read before the kernel is called.
Status z_crm_gen_rand(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length);
// The caller must make out large enough for the key length set on the object, since no size is
// passed that could be compared with it.
Status z_crm_derive_key(Z_CR* object, uint8_t* out);

// The three key wrap calls test the object's type before their arguments, the reverse of the other
// families, and give Z_CR_REASON_ARGUMENT as the reason for a wrong type.
Status z_crm_keywrap_init(Z_CR* object, Z_SKEY* key, const Z_ITEM* iv);
Status z_crm_keywrap_wrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
// Both in and out_length are required and in_length must not be 0, just as for wrapping. A null
// out is not refused in either direction, so the kernel must be ready for one.
Status z_crm_keywrap_unwrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);

// For a provider that wants to fill a slot which it cannot serve.
inline Status z_crm_not_implemented() { return Z_ERR_NOT_IMPLEMENTED; }

// The method of objects made outside the FIPS modes. The FIPS method is this one with the conditional tests added.
inline constexpr Z_CR_METHOD z_crm_non_fips140_method = {
    .create = z_crm_new,
    .dup = z_crm_dup,
    .free = z_crm_free,
    .get_error_info = z_crm_get_errinfo,
    .get_info = z_crm_get_info,
    .set_info = z_crm_set_info,
    .encrypt_init = z_crm_encrypt_init,
    .encrypt = z_crm_cipher<Z_CK_ENCRYPT>,
    .encrypt_update = z_crm_cipher_update<Z_CK_ENCRYPT>,
    .encrypt_final = z_crm_cipher_final<Z_CK_ENCRYPT>,
    .decrypt_init = z_crm_decrypt_init,
    .decrypt = z_crm_cipher<Z_CK_DECRYPT>,
    .decrypt_update = z_crm_cipher_update<Z_CK_DECRYPT>,
    .decrypt_final = z_crm_cipher_final<Z_CK_DECRYPT>,
    .sign_init = z_crm_sign_init,
    .sign = z_crm_sign,
    .sign_update = z_crm_sign_update,
    .sign_final = z_crm_sign_final,
    .verify_init = z_crm_verify_init,
    .verify = z_crm_verify,
    .verify_update = z_crm_verify_update,
    .verify_final = z_crm_verify_final,
    .asym_encrypt_init = z_crm_asym_init,
    .asym_encrypt = z_crm_asym_enc,
    .asym_decrypt_init = z_crm_asym_init,
    .asym_decrypt = z_crm_asym_dec,
    .digest_init = z_crm_digest_init,
    .digest = z_crm_digest,
    .digest_update = z_crm_digest_update,
    .digest_final = z_crm_digest_final,
    .mac_init = z_crm_mac_init,
    .mac = z_crm_mac,
    .mac_update = z_crm_mac_update,
    .mac_final = z_crm_mac_final,
    .verify_mac_init = z_crm_mac_init,
    .verify_mac = z_crm_verify_mac,
    .verify_mac_update = z_crm_verify_mac_update,
    .verify_mac_final = z_crm_verify_mac_final,
    .key_exchange_init = z_crm_ke_init,
    .key_exchange_phase_1 = z_crm_ke_phase_1,
    .key_exchange_phase_2 = z_crm_ke_phase_2,
    .generate_key_init = z_crm_kgen_init,
    .generate_key = z_crm_generate_key,
    .generate_parameter_init = z_crm_pgen_init,
    .generate_parameter = z_crm_generate_params,
    .random_seed = z_crm_random_seed,
    .random_bytes = z_crm_gen_rand,
    .derive_key = z_crm_derive_key,
    .keywrap_init = z_crm_keywrap_init,
    .keywrap_wrap = z_crm_keywrap_wrap,
    .keywrap_unwrap = z_crm_keywrap_unwrap,
};

}  // namespace velm
