// What the RSA kernels share: the rows of a key, the further primes, blinding, and the chains that only they use.
#pragma once

#include <velm/key.h>

#include <optional>

#include "kernel/pk/base.h"
#include "pkalg/rsa/rsa.h"

namespace velm {

// The record of a kernel that uses a key.
struct RsaState : Z_CK_PK_BASE_CTX {
  uint32_t loaded_parts;                    // of kPrivatePart and kPublicPart
  std::optional<uint32_t> caller_blinding;  // outlives the keys that override it
};

// The numbers of a key have the same ids in a key object and on a chain.
constexpr AlgItem rsa_item(int32_t field) { return {kAlgRsaKey, field}; }

inline constexpr AlgItem kItemRsaKeyPrimeCount = rsa_item(1);
inline constexpr int32_t kFieldsPerPrime = 3;
inline constexpr uint32_t kUsualPrimeCount = 2;

// Drops all that the object holds of a key, and its chain.
void forget_rsa_key(Z_CR* object);

// Loads kPrivatePart or kPublicPart. A required field that the key lacks is Z_ERR_NOT_FOUND.
Status load_rsa_part(Z_CR* object, Z_PKEY* key, uint32_t part);

// Loads the primes beyond the second. Each must come with its exponent and its coefficient.
Status z_ck_pkey_set_rsa_items(Z_CR* object, Z_PKEY* key);

// Unless that is done, configures the chain with the scheme's rows and then with that part of the key.
Status apply_rsa_rows(Z_CR* object, InitMap scheme_rows, uint32_t part);

// The bytes of the modulus, without leading zeros; Z_ERR_INIT_NOT_CALLED without a key.
Status z_ck_rsa_info_get_keylen(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out);

Status z_ck_rsa_info_get_blinding_state(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out);
Status z_ck_rsa_info_set_blinding_state(Z_CR* object, AlgItem item, const void* value);

inline constexpr auto z_ck_rsa_item_map = join(
    kCommonInfoRows,
    std::to_array<Z_CK_INFO_MAP_ROW>({
        {.id = Z_CR_INFO_KEY_LENGTH, .get = z_ck_rsa_info_get_keylen},
        {Z_CR_INFO_BLINDING, kItemBlindingMode, z_ck_rsa_info_get_blinding_state, z_ck_rsa_info_set_blinding_state},
    }));

// Padding under the private key, and its check after the public one.
// clang-format off
inline constexpr ChainListGetter
    Z_CK_MFUNC_rsa_pkcs1_priv_enc =
        chain_list<Z2_ALG_METH_pkcs1_sign_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>,
    Z_CK_MFUNC_rsa_pkcs1_priv_enc_small =
        chain_list<Z2_ALG_METH_pkcs1_sign_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private_small>,
    Z_CK_MFUNC_rsa_pkcs1_pub_dec =
        chain_list<Z2_ALG_METH_pkcs1_verify_check_padding, Z2_ALG_METH_rsa_public>,
    Z_CK_MFUNC_rsa_pkcs1_pub_dec_small =
        chain_list<Z2_ALG_METH_pkcs1_verify_check_padding, Z2_ALG_METH_rsa_public_small>,
    Z_CK_MFUNC_rsa_oaep_priv_enc =
        chain_list<Z2_ALG_METH_oaep_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>,
    Z_CK_MFUNC_rsa_oaep_priv_enc_small =
        chain_list<Z2_ALG_METH_oaep_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private_small>,
    Z_CK_MFUNC_rsa_oaep_pub_dec =
        chain_list<Z2_ALG_METH_oaep_check_padding, Z2_ALG_METH_rsa_public>,
    Z_CK_MFUNC_rsa_oaep_pub_dec_small =
        chain_list<Z2_ALG_METH_oaep_check_padding, Z2_ALG_METH_rsa_public>,
    Z_CK_MFUNC_rsa_x931_priv_enc =
        chain_list<Z2_ALG_METH_x931_sign_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>,
    Z_CK_MFUNC_rsa_x931_priv_enc_small =
        chain_list<Z2_ALG_METH_x931_sign_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private_small>,
    Z_CK_MFUNC_rsa_x931_pub_dec =
        chain_list<Z2_ALG_METH_x931_verify_check_padding, Z2_ALG_METH_rsa_public>,
    Z_CK_MFUNC_rsa_x931_pub_dec_small =
        chain_list<Z2_ALG_METH_x931_verify_check_padding, Z2_ALG_METH_rsa_public_small>;
// clang-format on

}  // namespace velm
