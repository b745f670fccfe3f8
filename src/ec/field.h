// Arithmetic in the field of a curve context.
//
// Elements are reduced lazily: they stay below 2^prime_bits but may be p or above, so zero has two forms. An operand
// keeps its value but is padded with zero words, which is why it is not const. On a failed context nothing is done.
#pragma once

#include "ec/context.h"

namespace velm {

// In these, r may be an operand.
void z1_bn_ec_mod_add(Z1_BN& r, Z1_BN& a, Z1_BN& b, Z1_BN_EC_CTX& ec);
void z1_bn_ec_mod_sub(Z1_BN& r, Z1_BN& a, Z1_BN& b, Z1_BN_EC_CTX& ec);
void z1_bn_ec_mod_lshift1(Z1_BN& r, Z1_BN& a, Z1_BN_EC_CTX& ec);  // r = 2a
void z1_bn_ec_mod_lshift2(Z1_BN& r, Z1_BN& a, Z1_BN_EC_CTX& ec);  // r = 4a

// In these two it must not be.
void z1_bn_ec_mod_mul(Z1_BN& r, Z1_BN& a, Z1_BN& b, Z1_BN_EC_CTX& ec);
void z1_bn_ec_mod_sqr(Z1_BN& r, Z1_BN& a, Z1_BN_EC_CTX& ec);

void z1_bn_ec_mod_sub_one(Z1_BN& r, Z1_BN_EC_CTX& ec);  // r = r - 1
void z1_bn_ec_mod_halve(Z1_BN& r, Z1_BN_EC_CTX& ec);    // r = r / 2
void z1_bn_ec_mod_finish(Z1_BN& r, Z1_BN_EC_CTX& ec);   // brings r below p

// r = a - b over the words of a, for a b no longer than a; a borrow out is dropped. b is padded with zero words up to
// the length of a. r is not negative, and keeps at least one word, so a zero
// result is one zero word. Nothing is done when a is zero or r or
// b cannot hold as many words as a. r may be a or b.
void z0_bn_sub_no_check(const Z1_BN& a, Z1_BN& b, Z1_BN& r);

// Whether a is 0 or p.
bool z1_bn_ec_mod_is_zero(const Z1_BN& a, const Z1_BN_EC_CTX& ec);

}  // namespace velm
