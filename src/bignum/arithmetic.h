// Arithmetic on big integers. A result may be the same number as any operand.
#pragma once

#include "bignum/number.h"

namespace velm {

// r = a + b and r = a - b.
Sticky Z1_BN_add(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx);
Sticky Z1_BN_sub(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx);

// The same on the magnitudes; r keeps its sign unless it becomes zero. |a| < |b| is kBadParameter for the second.
Sticky Z1_BN_uadd(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx);
Sticky Z1_BN_usub(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx);

// bn += w or bn -= w.
enum class Sign : bool { kPlus, kMinus };
Sticky Z1_BN_add_signed_word(Z1_BN& bn, Sign sign, uint32_t w, Z1_BN_CTX& ctx);

Sticky Z1_BN_mul(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx);
Sticky Z1_BN_sqr(Z1_BN& r, const Z1_BN& a, Z1_BN_CTX& ctx);

// a = q * d + r, truncated toward zero: a remainder has the sign of a. Either result may be NULL. A zero divisor is
// kDivisionByZero, here and in the three below.
Sticky Z1_BN_div(Z1_BN* q, Z1_BN* r, const Z1_BN& a, const Z1_BN& d, Z1_BN_CTX& ctx);
Sticky Z1_BN_mod(Z1_BN& r, const Z1_BN& a, const Z1_BN& m, Z1_BN_CTX& ctx);
Sticky Z1_BN_mod_word(uint32_t* remainder, const Z1_BN& a, uint32_t w, Z1_BN_CTX& ctx);  // of |a|
Sticky Z1_BN_mod_mul(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, const Z1_BN& m, Z1_BN_CTX& ctx);

// Shifts and bits work on the magnitude and keep the sign.
Sticky Z1_BN_lshift(Z1_BN& r, const Z1_BN& a, uint32_t bits, Z1_BN_CTX& ctx);
Sticky Z1_BN_rshift(Z1_BN& r, const Z1_BN& a, uint32_t bits, Z1_BN_CTX& ctx);
inline Sticky Z1_BN_lshift1(Z1_BN& r, const Z1_BN& a, Z1_BN_CTX& ctx) { return Z1_BN_lshift(r, a, 1, ctx); }
inline Sticky Z1_BN_rshift1(Z1_BN& r, const Z1_BN& a, Z1_BN_CTX& ctx) { return Z1_BN_rshift(r, a, 1, ctx); }
Sticky Z1_BN_set_bit(Z1_BN& bn, uint32_t bit, Z1_BN_CTX& ctx);
void Z1_BN_clear_bit(Z1_BN& bn, uint32_t bit);
bool Z1_BN_is_bit_set(const Z1_BN& bn, uint32_t bit);
void Z1_BN_mask_bits(Z1_BN& bn, uint32_t bits);  // keeps the low bits
uint32_t trailing_zero_bits(const Z1_BN& bn);    // 0 for zero

// The greatest common divisor of the magnitudes.
Sticky Z1_BN_gcd(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx);

// r = 1 / a mod m, for a >= 0 and m > 0. kNoInverse when they have a common factor.
Sticky Z1_BN_mod_inverse(Z1_BN& r, const Z1_BN& a, const Z1_BN& m, Z1_BN_CTX& ctx);

// The Jacobi symbol (a / n), for a >= 0 and odd n > 0.
Sticky Z1_BN_jacobi(const Z1_BN& a, const Z1_BN& n, Z1_BN_CTX& ctx, int32_t* symbol);

}  // namespace velm
