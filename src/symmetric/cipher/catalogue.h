// The getters of the cipher method records. Each record stands at the end of its algorithm's file.
//
// "fast" has the larger tables and unrolled rounds, "small" and "tiny" the smaller tables and loops. All
// implementations of an algorithm give the same results and can import each other's state.
#pragma once

#include "symmetric/cipher/context.h"

namespace velm {

using CipherMethodGetter = const Z1_CIPH_METH* (*)();

// The records among which an object may switch, ended by NULL. A list getter also gives their number, if wanted.
using CipherMethodList = const Z1_CIPH_METH* const*;
using CipherMethodListGetter = CipherMethodList (*)(int32_t* count);

// Declares Z1_CIPH_METH_<cipher>_C_<implementation> and its alias Z1_CIPH_METH_<cipher>_<implementation>.
#define VELM_DECLARE_CIPHER_METHOD(cipher, implementation)                \
  const Z1_CIPH_METH* Z1_CIPH_METH_##cipher##_C_##implementation();       \
  inline const Z1_CIPH_METH* Z1_CIPH_METH_##cipher##_##implementation() { \
    return Z1_CIPH_METH_##cipher##_C_##implementation();                  \
  }

// Declares the fast and the small getters, and the list getter Z1_CIPH_METH_<cipher>_fast_methods.
#define VELM_DECLARE_CIPHER_METHODS(cipher) \
  VELM_DECLARE_CIPHER_METHOD(cipher, fast)  \
  VELM_DECLARE_CIPHER_METHOD(cipher, small) \
  CipherMethodList Z1_CIPH_METH_##cipher##_fast_methods(int32_t* count);

VELM_DECLARE_CIPHER_METHODS(aes_ecb)
VELM_DECLARE_CIPHER_METHODS(aes_cbc)
VELM_DECLARE_CIPHER_METHODS(aes_cfb128)
VELM_DECLARE_CIPHER_METHODS(aes_ofb128)
VELM_DECLARE_CIPHER_METHODS(aes_ctr)  // counts in the last 32 bits only, as GCM does

VELM_DECLARE_CIPHER_METHOD(aes_ecb, tiny)
VELM_DECLARE_CIPHER_METHOD(aes_cbc, tiny)
VELM_DECLARE_CIPHER_METHOD(aes_cfb128, tiny)
VELM_DECLARE_CIPHER_METHOD(aes_ofb128, tiny)
VELM_DECLARE_CIPHER_METHOD(aes_ctr, tiny)

VELM_DECLARE_CIPHER_METHODS(des_ecb)
VELM_DECLARE_CIPHER_METHODS(des_cbc)
VELM_DECLARE_CIPHER_METHODS(des_cfb64)
VELM_DECLARE_CIPHER_METHODS(des_ofb64)

// These take two keys (16 bytes) as well as the three that they declare.
VELM_DECLARE_CIPHER_METHODS(des3_ecb)
VELM_DECLARE_CIPHER_METHODS(des3_cbc)
VELM_DECLARE_CIPHER_METHODS(des3_cfb64)
VELM_DECLARE_CIPHER_METHODS(des3_ofb64)

// The context's `param` is the effective key bits, 1 to 1024; 0 means 1024, and any other value is kBadLength.
VELM_DECLARE_CIPHER_METHODS(rc2_ecb)
VELM_DECLARE_CIPHER_METHODS(rc2_cbc)
VELM_DECLARE_CIPHER_METHODS(rc2_cfb64)
VELM_DECLARE_CIPHER_METHODS(rc2_ofb64)

// The context's `param` is the rounds, of which at most 20 are run. A set-up turns 0 or less into 12.
VELM_DECLARE_CIPHER_METHODS(rc5_32_ecb)
VELM_DECLARE_CIPHER_METHODS(rc5_32_cbc)
VELM_DECLARE_CIPHER_METHODS(rc5_32_cfb64)
VELM_DECLARE_CIPHER_METHODS(rc5_32_ofb64)

// These take keys of up to 256 bytes. Their list is empty.
VELM_DECLARE_CIPHER_METHODS(rc4)

#undef VELM_DECLARE_CIPHER_METHODS
#undef VELM_DECLARE_CIPHER_METHOD

// Copies its input. It needs a set-up like any other, but no key.
const Z1_CIPH_METH* Z1_CIPH_METH_cipher_null_C();
CipherMethodList Z1_CIPH_METH_cipher_null_fast_methods(int32_t* count);
const CipherMethodGetter* Z0_TESTS_cipher_null_meths();  // ended by NULL

}  // namespace velm
