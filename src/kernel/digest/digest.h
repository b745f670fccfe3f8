// The digest kernel and its parameter blocks, which the HMAC kernel shares.
#pragma once

#include <velm/crypto_method.h>

#include "symmetric/digest/methods.h"

namespace velm {

const Z_CK_METH* z_ck_dgst();

struct DigestParameters {
  const Z1_DGST_METH* (*method)();
  CandidateGetter<Z1_DGST_METH> candidates;
};

inline constexpr DigestParameters Z_CK_PARA_DIGEST_NULL = {Z1_DGST_METH_digest_null_C};

// The plain block has a candidate list. Those that end in _FAST and _SMALL name one implementation.
#define VELM_DIGEST_PARAMETERS(block, name)                                                                   \
  inline constexpr DigestParameters block = {Z1_DGST_METH_##name##_fast, Z1_DGST_METH_##name##_fast_methods}; \
  inline constexpr DigestParameters block##_FAST = {Z1_DGST_METH_##name##_fast};                              \
  inline constexpr DigestParameters block##_SMALL = {Z1_DGST_METH_##name##_small}

VELM_DIGEST_PARAMETERS(Z_CK_PARA_MD2, md2);
VELM_DIGEST_PARAMETERS(Z_CK_PARA_MD5, md5);
VELM_DIGEST_PARAMETERS(Z_CK_PARA_SHA1, sha1);
VELM_DIGEST_PARAMETERS(Z_CK_PARA_SHA224, sha224);
VELM_DIGEST_PARAMETERS(Z_CK_PARA_SHA256, sha256);
VELM_DIGEST_PARAMETERS(Z_CK_PARA_SHA384, sha384);
VELM_DIGEST_PARAMETERS(Z_CK_PARA_SHA512, sha512);

#undef VELM_DIGEST_PARAMETERS

}  // namespace velm
