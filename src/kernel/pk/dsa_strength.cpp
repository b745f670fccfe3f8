/*
 * Chooses the digest and the random generator for DSA from the sizes of p and q. One table lists
 * them by rising strength with the largest sizes each row may serve. Both functions at the end run
 * the same search over it and differ only in the object type and the id they take from a row.
 */
#include "kernel/pk/dsa_strength.h"

namespace velm {
namespace {

struct Strength {
  DsaSizes limit;
  int32_t digest;
  int32_t random;
};

// No size exceeds these limits, so the rows with them are never skipped.
constexpr DsaSizes kAnySizes = {UINT32_MAX, UINT32_MAX};

constexpr Strength kStrengths[] = {
    {{1024, 160}, Z_CR_ID_SHA1, Z_CR_ID_RANDOM_HMAC_SHA1},   {{2048, 224}, Z_CR_ID_SHA224, Z_CR_ID_RANDOM_HMAC_SHA224},
    {kAnySizes, Z_CR_ID_SHA256, Z_CR_ID_RANDOM_HMAC_SHA256}, {kAnySizes, Z_CR_ID_SHA384, Z_CR_ID_RANDOM_HMAC_SHA384},
    {kAnySizes, Z_CR_ID_SHA512, Z_CR_ID_RANDOM_HMAC_SHA512},
};

// Skips rows that are too weak, then moves on only if an algorithm is not found or not available.
// {2048, 256} fails the second row because 256 exceeds 224, so SHA-256 is tried first, then
// SHA-384 and SHA-512. Another failure ends the search and is returned.
Status make_first(const Z_CR* object, DsaSizes sizes, int32_t type, int32_t Strength::*id, Owned<Z_CR>& made) {
  Status status = Z_ERR_NOT_FOUND;
  for (const Strength& row : kStrengths) {
    if (sizes.prime_bits > row.limit.prime_bits || sizes.subprime_bits > row.limit.subprime_bits) continue;
    status = new_sibling(object, type, row.*id, Z_CR_SUB_NONE, made);
    if (status != Z_ERR_NOT_FOUND && status != Z_ERR_NOT_AVAILABLE) break;
  }
  return status;
}

}  // namespace

Status make_dsa_digest(const Z_CR* object, DsaSizes sizes, Owned<Z_CR>& made) {
  return make_first(object, sizes, Z_CR_TYPE_DIGEST, &Strength::digest, made);
}

Status make_dsa_random(const Z_CR* object, DsaSizes sizes, Owned<Z_CR>& made) {
  return make_first(object, sizes, Z_CR_TYPE_RANDOM, &Strength::random, made);
}

}  // namespace velm
