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

inline constexpr DigestParameters Z_CK_PARA_SHA256 = {Z1_DGST_METH_sha256_fast, Z1_DGST_METH_sha256_fast_methods};

}  // namespace velm
