// Reduction by a stored reciprocal (Barrett's method), for a modulus N that may be even.
#pragma once

#include "bignum/number.h"

namespace velm {

struct Z1_BN_RECP_CTX {
  Z1_BN_RECP_CTX() = default;
  explicit Z1_BN_RECP_CTX(Z_DMEM* mem) : modulus(mem), recip(mem) {}

  Z1_BN modulus;
  Z1_BN recip;  // 2^recip_bits / N, rounded down
  uint32_t mod_bits = 0;
  uint32_t recip_bits = 0;  // 0 until the first division
};

void Z1_BN_RECP_CTX_init(Z1_BN_RECP_CTX& recp, Z_DMEM* dmem);
Sticky Z1_BN_RECP_CTX_set(Z1_BN_RECP_CTX& recp, const Z1_BN& modulus, Z1_BN_CTX& ctx);

// r = 2^k / modulus, rounded down.
Sticky Z1_BN_recp(Z1_BN& r, const Z1_BN& modulus, uint32_t k, Z1_BN_CTX& ctx);

// As Z1_BN_div by N.
Sticky Z1_BN_div_recp(Z1_BN* q, Z1_BN* r, const Z1_BN& a, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx);

// r = a * b mod N, or a mod N when b is NULL.
Sticky Z1_BN_mod_mul_recp(Z1_BN& r, const Z1_BN& a, const Z1_BN* b, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx);

// r = a^p mod N by a sliding window, with the special cases that exponentiation.h lists.
Sticky Z1_BN_mod_exp_recp(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx);

// The same bit by bit, without a table. p = 0 gives 1 for any a, and p = 1 gives a unreduced.
Sticky Z1_BN_mod_exp_recp_small(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx);

}  // namespace velm
