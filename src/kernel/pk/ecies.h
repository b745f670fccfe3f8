// ECIES (SEC 1, 5.1), built from other crypto objects. The key exchange among them must come from the context.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

struct EciesSuite {
  int32_t cipher;  // Z_CR_ID_UNKNOWN where the message is XORed with derived bytes
  int32_t mac;
  int32_t kdf;
};

inline constexpr EciesSuite z_crn_data_ecies_aes_128_hmac_sha256 = {Z_CR_ID_AES_128_CBC, Z_CR_ID_HMAC_SHA256,
                                                                    Z_CR_ID_KDF_X963_SHA256};
inline constexpr EciesSuite z_crn_data_ecies_aes_192_hmac_sha384 = {Z_CR_ID_AES_192_CBC, Z_CR_ID_HMAC_SHA384,
                                                                    Z_CR_ID_KDF_X963_SHA384};
inline constexpr EciesSuite z_crn_data_ecies_aes_256_hmac_sha512 = {Z_CR_ID_AES_256_CBC, Z_CR_ID_HMAC_SHA512,
                                                                    Z_CR_ID_KDF_X963_SHA512};
inline constexpr EciesSuite z_crn_data_ecies_3des_ede_hmac_sha224 = {Z_CR_ID_DES_EDE3_CBC, Z_CR_ID_HMAC_SHA224,
                                                                     Z_CR_ID_KDF_X963_SHA224};
inline constexpr EciesSuite z_crn_data_ecies_xor_hmac_sha1 = {Z_CR_ID_UNKNOWN, Z_CR_ID_HMAC_SHA1,
                                                              Z_CR_ID_KDF_X963_SHA1};

const Z_CK_METH* z_crn_ecies_pub();
const Z_CK_METH* z_crn_ecies_priv();

// The same kernels: the suite tells them whether there is a cipher.
inline constexpr auto z_crn_ecies_xor_pub = z_crn_ecies_pub;
inline constexpr auto z_crn_ecies_xor_priv = z_crn_ecies_priv;

}  // namespace velm
