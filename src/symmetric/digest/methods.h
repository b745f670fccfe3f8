// The digest method records. The two forms of an algorithm give the same results and export the same state.
#pragma once

#include "common/support/candidates.h"
#include "symmetric/digest/digest.h"

namespace velm {

// An algorithm's two records, their getters under the implementations' names and under the plain ones, and its
// candidate list. For sha1: Z1_DGST_METH_sha1_C_fast, _sha1_C_small16, _sha1_fast, _sha1_small, _sha1_fast_methods.
#define VELM_DIGEST_METHODS(Record, name, fast_form, small_form)                                \
  extern const Z1_DGST_METH Record##Fast, Record##Small;                                        \
  constexpr const Z1_DGST_METH* Z1_DGST_METH_##name##_##fast_form() { return &Record##Fast; }   \
  constexpr const Z1_DGST_METH* Z1_DGST_METH_##name##_##small_form() { return &Record##Small; } \
  inline constexpr auto Z1_DGST_METH_##name##_fast = Z1_DGST_METH_##name##_##fast_form;         \
  inline constexpr auto Z1_DGST_METH_##name##_small = Z1_DGST_METH_##name##_##small_form;       \
  inline constexpr auto Z1_DGST_METH_##name##_fast_methods = only_candidate<Z1_DGST_METH_##name##_fast>

VELM_DIGEST_METHODS(kMd2, md2, C_fast, C_small);
VELM_DIGEST_METHODS(kMd5, md5, C_fast, C_small);
VELM_DIGEST_METHODS(kSha1, sha1, C_fast, C_small16);
VELM_DIGEST_METHODS(kSha224, sha224, C_fast, C_small);
VELM_DIGEST_METHODS(kSha256, sha256, C_fast, C_small);
VELM_DIGEST_METHODS(kSha384, sha384, C_i32_fast, C_small);
VELM_DIGEST_METHODS(kSha512, sha512, C_i32_fast, C_small);

#undef VELM_DIGEST_METHODS

extern const Z1_DGST_METH kDigestNull;
constexpr const Z1_DGST_METH* Z1_DGST_METH_digest_null_C() { return &kDigestNull; }

// RFC 2104. A context needs set_inner_digest, then Z1_DGST_CTX_set_key; until then a MAC is kNoMethod.
extern const Z1_DGST_METH kHmac;
constexpr const Z1_DGST_METH* Z1_DGST_METH_hmac() { return &kHmac; }

}  // namespace velm
