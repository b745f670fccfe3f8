// The getters of the cipher method records. Each record stands at the end of its algorithm's file.
//
// "fast" has the larger tables and unrolled rounds, "small" and "tiny" the smaller tables and loops. All
// implementations of an algorithm give the same results and can import each other's state.
#pragma once

#include "common/support/candidates.h"
#include "symmetric/cipher/context.h"

namespace velm {

using CipherMethodGetter = const Z1_CIPH_METH* (*)();
using CipherMethodListGetter = CandidateGetter<Z1_CIPH_METH>;

// Makes the getter Z1_CIPH_METH_<cipher>_C_<implementation> and its alias Z1_CIPH_METH_<cipher>_<implementation>.
#define VELM_CIPHER_METHOD(cipher, implementation, record)                                         \
  extern const Z1_CIPH_METH record;                                                                \
  constexpr const Z1_CIPH_METH* Z1_CIPH_METH_##cipher##_C_##implementation() { return &(record); } \
  inline constexpr auto Z1_CIPH_METH_##cipher##_##implementation = Z1_CIPH_METH_##cipher##_C_##implementation;

// Makes the fast and the small getters, and Z1_CIPH_METH_<cipher>_fast_methods, whose list is the fast record.
#define VELM_CIPHER_METHODS(cipher, fast_record, small_record) \
  VELM_CIPHER_METHOD(cipher, fast, fast_record)                \
  VELM_CIPHER_METHOD(cipher, small, small_record)              \
  inline constexpr auto Z1_CIPH_METH_##cipher##_fast_methods = only_candidate<Z1_CIPH_METH_##cipher##_fast>;

// CTR counts in the last 32 bits only, as GCM does.
VELM_CIPHER_METHODS(aes_ecb, kAesEcbFast, kAesEcbSmall)
VELM_CIPHER_METHODS(aes_cbc, kAesCbcFast, kAesCbcSmall)
VELM_CIPHER_METHODS(aes_cfb128, kAesCfbFast, kAesCfbSmall)
VELM_CIPHER_METHODS(aes_ofb128, kAesOfbFast, kAesOfbSmall)
VELM_CIPHER_METHODS(aes_ctr, kAesCtrFast, kAesCtrSmall)

VELM_CIPHER_METHOD(aes_ecb, tiny, kAesEcbTiny)
VELM_CIPHER_METHOD(aes_cbc, tiny, kAesCbcTiny)
VELM_CIPHER_METHOD(aes_cfb128, tiny, kAesCfbTiny)
VELM_CIPHER_METHOD(aes_ofb128, tiny, kAesOfbTiny)
VELM_CIPHER_METHOD(aes_ctr, tiny, kAesCtrTiny)

VELM_CIPHER_METHODS(des_ecb, kDesEcbFast, kDesEcbSmall)
VELM_CIPHER_METHODS(des_cbc, kDesCbcFast, kDesCbcSmall)
VELM_CIPHER_METHODS(des_cfb64, kDesCfbFast, kDesCfbSmall)
VELM_CIPHER_METHODS(des_ofb64, kDesOfbFast, kDesOfbSmall)

// These take two keys (16 bytes) as well as the three that they declare.
VELM_CIPHER_METHODS(des3_ecb, kDes3EcbFast, kDes3EcbSmall)
VELM_CIPHER_METHODS(des3_cbc, kDes3CbcFast, kDes3CbcSmall)
VELM_CIPHER_METHODS(des3_cfb64, kDes3CfbFast, kDes3CfbSmall)
VELM_CIPHER_METHODS(des3_ofb64, kDes3OfbFast, kDes3OfbSmall)

// The context's `param` is the effective key bits, 1 to 1024; 0 means 1024, and any other value is kBadLength.
VELM_CIPHER_METHODS(rc2_ecb, kRc2EcbFast, kRc2EcbSmall)
VELM_CIPHER_METHODS(rc2_cbc, kRc2CbcFast, kRc2CbcSmall)
VELM_CIPHER_METHODS(rc2_cfb64, kRc2CfbFast, kRc2CfbSmall)
VELM_CIPHER_METHODS(rc2_ofb64, kRc2OfbFast, kRc2OfbSmall)

// The context's `param` is the rounds, of which at most 20 are run. A set-up turns 0 or less into 12.
VELM_CIPHER_METHODS(rc5_32_ecb, kRc5EcbFast, kRc5EcbSmall)
VELM_CIPHER_METHODS(rc5_32_cbc, kRc5CbcFast, kRc5CbcSmall)
VELM_CIPHER_METHODS(rc5_32_cfb64, kRc5CfbFast, kRc5CfbSmall)
VELM_CIPHER_METHODS(rc5_32_ofb64, kRc5OfbFast, kRc5OfbSmall)

// These take keys of up to 256 bytes. Their list is empty.
VELM_CIPHER_METHOD(rc4, fast, kRc4Fast)
VELM_CIPHER_METHOD(rc4, small, kRc4Small)
const Z1_CIPH_METH* const* Z1_CIPH_METH_rc4_fast_methods(uint32_t* count);

#undef VELM_CIPHER_METHODS
#undef VELM_CIPHER_METHOD

// Copies its input. It needs a set-up like any other, but no key.
extern const Z1_CIPH_METH kNullCipher;
constexpr const Z1_CIPH_METH* Z1_CIPH_METH_cipher_null_C() { return &kNullCipher; }
inline constexpr auto Z1_CIPH_METH_cipher_null_fast_methods = only_candidate<Z1_CIPH_METH_cipher_null_C>;
const CipherMethodGetter* Z0_TESTS_cipher_null_meths();  // ended by NULL

}  // namespace velm
