// Inversion modulo the primes of P-256, P-384 and P-521, which have 8, 12 and 17 words.
#pragma once

#include "bignum/number.h"

namespace velm {

// r = 1 / a, below p, for any a of at most that many words. A multiple of p, zero included, is kNoInverse.
Sticky z1_bn_mod_inv_8(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx);
Sticky z1_bn_mod_inv_12(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx);
Sticky z1_bn_mod_inv_17(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx);

}  // namespace velm
