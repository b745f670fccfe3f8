// The kernel of the block and stream ciphers, and its parameter blocks.
#pragma once

#include <velm/crypto_method.h>

#include "symmetric/cipher/catalogue.h"

namespace velm {

// They differ in their init alone.
const Z_CK_METH* z_ck_ciph();
// Takes the full 8-byte key and masks it down to 40 bits itself.
const Z_CK_METH* z_ck_ciph_des40();
const Z_CK_METH* z_ck_ciph_rc2();
// Needs a parameter block with a fixed key length, such as RC4_40, because its init repeats the
// key and must not get an empty one.
const Z_CK_METH* z_ck_ciph_rc4_40();
// Goes with the CTS parameter blocks, which name plain CBC methods; the stealing comes from the
// padding hook that its init installs.
const Z_CK_METH* z_ck_ciph_cts();

inline constexpr int32_t kAnyKeyLength = -1;  // whatever the method accepts

struct CipherParameters {
  // In bytes, and exact unless it is kAnyKeyLength.
  int32_t key_length;
  // May be NULL, in which case creating an object answers Z_ERR_NOT_IMPLEMENTED.
  CipherMethodGetter method;
  CipherMethodListGetter candidates;
};

// For example, DES_CBC_SMALL with 8, des_cbc, small and nullptr becomes Z_CK_PARA_DES_CBC_SMALL =
// {8, Z1_CIPH_METH_des_cbc_small, nullptr}.
#define VELM_BLOCK(name, length, cipher, implementation, list) \
  inline constexpr CipherParameters Z_CK_PARA_##name = {length, Z1_CIPH_METH_##cipher##_##implementation, list};

// Z_CK_PARA_<name> has the candidate list; its siblings fix one implementation.
#define VELM_BLOCKS_WITH(name, length, cipher, fast_list, smallest)            \
  VELM_BLOCK(name, length, cipher, fast, Z1_CIPH_METH_##cipher##_fast_methods) \
  VELM_BLOCK(name##_FAST, length, cipher, fast, fast_list)                     \
  VELM_BLOCK(name##_SMALL, length, cipher, smallest, nullptr)

#define VELM_BLOCKS(name, length, cipher) VELM_BLOCKS_WITH(name, length, cipher, nullptr, small)

// The suffixes shift for AES: _SMALL names the tiny implementation and _MEDIUM the small one.
#define VELM_AES_MODE(name, length, cipher)             \
  VELM_BLOCKS_WITH(name, length, cipher, nullptr, tiny) \
  VELM_BLOCK(name##_MEDIUM, length, cipher, small, nullptr)

// The CTS line uses VELM_BLOCKS, so its _SMALL really is the small implementation and it has no
// _MEDIUM.
#define VELM_AES_BLOCKS(bits)                            \
  VELM_AES_MODE(AES##bits##_ECB, (bits) / 8, aes_ecb)    \
  VELM_AES_MODE(AES##bits##_CBC, (bits) / 8, aes_cbc)    \
  VELM_AES_MODE(AES##bits##_CFB, (bits) / 8, aes_cfb128) \
  VELM_AES_MODE(AES##bits##_OFB, (bits) / 8, aes_ofb128) \
  VELM_AES_MODE(AES##bits##_CTR, (bits) / 8, aes_ctr)    \
  VELM_BLOCKS(AES##bits##_CTS, (bits) / 8, aes_cbc)

inline constexpr CipherParameters Z_CK_PARA_CIPHER_NULL = {kAnyKeyLength, Z1_CIPH_METH_cipher_null_C,
                                                           Z1_CIPH_METH_cipher_null_fast_methods};

// Each of these lines defines 23 blocks: four for each of five modes and three for CTS. Further
// down, DES_EDE and DES_EDE3 share the des3 methods and differ only in key length, 16 or 24 bytes.
VELM_AES_BLOCKS(128)
VELM_AES_BLOCKS(192)
VELM_AES_BLOCKS(256)

VELM_BLOCKS(DES_ECB, 8, des_ecb)
VELM_BLOCKS(DES_CBC, 8, des_cbc)
VELM_BLOCKS(DES_CFB, 8, des_cfb64)
VELM_BLOCKS(DES_OFB, 8, des_ofb64)
VELM_BLOCKS(DES40_CBC, 8, des_cbc)
VELM_BLOCKS(DES40_CFB, 8, des_cfb64)

VELM_BLOCKS(DES_EDE, 16, des3_ecb)
VELM_BLOCKS(DES_EDE_CBC, 16, des3_cbc)
VELM_BLOCKS(DES_EDE_CFB, 16, des3_cfb64)
VELM_BLOCKS(DES_EDE_OFB, 16, des3_ofb64)
VELM_BLOCKS(DES_EDE3, 24, des3_ecb)
VELM_BLOCKS(DES_EDE3_CBC, 24, des3_cbc)
VELM_BLOCKS(DES_EDE3_CFB, 24, des3_cfb64)
VELM_BLOCKS(DES_EDE3_OFB, 24, des3_ofb64)

VELM_BLOCKS(RC2_ECB, kAnyKeyLength, rc2_ecb)
VELM_BLOCKS(RC2_CBC, kAnyKeyLength, rc2_cbc)
VELM_BLOCKS(RC2_CFB, kAnyKeyLength, rc2_cfb64)
VELM_BLOCKS(RC2_OFB, kAnyKeyLength, rc2_ofb64)
VELM_BLOCKS(RC2_40_CBC, 5, rc2_cbc)

VELM_BLOCKS(RC4, kAnyKeyLength, rc4)
VELM_BLOCKS(RC4_40, 5, rc4)

VELM_BLOCKS(RC5_ECB, kAnyKeyLength, rc5_32_ecb)
VELM_BLOCKS_WITH(RC5_CBC, kAnyKeyLength, rc5_32_cbc, Z1_CIPH_METH_rc5_32_cbc_fast_methods, small)
VELM_BLOCKS(RC5_CBC_NO_PAD, kAnyKeyLength, rc5_32_cbc)
VELM_BLOCKS(RC5_CFB, kAnyKeyLength, rc5_32_cfb64)
VELM_BLOCKS(RC5_OFB, kAnyKeyLength, rc5_32_ofb64)
VELM_BLOCKS(RC5_CTS, kAnyKeyLength, rc5_32_cbc)

#undef VELM_AES_BLOCKS
#undef VELM_AES_MODE
#undef VELM_BLOCKS
#undef VELM_BLOCKS_WITH
#undef VELM_BLOCK

}  // namespace velm
