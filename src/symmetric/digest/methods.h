// The digest method records. The two forms of an algorithm give the same results and export the same state.
#pragma once

#include "common/support/candidates.h"
#include "symmetric/digest/digest.h"

namespace velm {

extern const Z1_DGST_METH kSha256Fast;

constexpr const Z1_DGST_METH* Z1_DGST_METH_sha256_C_fast() { return &kSha256Fast; }
inline constexpr auto Z1_DGST_METH_sha256_fast = Z1_DGST_METH_sha256_C_fast;
inline constexpr auto Z1_DGST_METH_sha256_fast_methods = only_candidate<Z1_DGST_METH_sha256_fast>;

}  // namespace velm
