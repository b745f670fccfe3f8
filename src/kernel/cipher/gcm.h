// The AES-GCM kernel and its parameter blocks.
#pragma once

#include "kernel/cipher/cipher.h"
#include "symmetric/mode/gcm.h"

namespace velm {

const Z_CK_METH* z_ck_ciph_aes_gcm();

// Each of the three ids takes any AES key.
inline constexpr CipherParameters Z_CK_PARA_AES128_GCM_FAST = {kAnyKeyLength, Z1_CIPH_METH_gcm_64k, nullptr};
inline constexpr CipherParameters Z_CK_PARA_AES192_GCM_FAST = Z_CK_PARA_AES128_GCM_FAST;
inline constexpr CipherParameters Z_CK_PARA_AES256_GCM_FAST = Z_CK_PARA_AES128_GCM_FAST;

inline constexpr CipherParameters Z_CK_PARA_AES128_GCM_SMALL = {kAnyKeyLength, Z1_CIPH_METH_gcm_8k, nullptr};
inline constexpr CipherParameters Z_CK_PARA_AES192_GCM_SMALL = Z_CK_PARA_AES128_GCM_SMALL;
inline constexpr CipherParameters Z_CK_PARA_AES256_GCM_SMALL = Z_CK_PARA_AES128_GCM_SMALL;

}  // namespace velm
