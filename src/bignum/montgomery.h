// Arithmetic modulo an odd N of n words in Montgomery form, x * R mod N with R = 2^(32n).
#pragma once

#include "bignum/number.h"

namespace velm {

struct Z1_BN_MONT_CTX {
  Z1_BN_MONT_CTX() = default;
  explicit Z1_BN_MONT_CTX(Z_DMEM* mem) : dmem(mem), rsq(mem), modulus(mem) {}
  ~Z1_BN_MONT_CTX();

  Z_DMEM* dmem = nullptr;
  uint32_t nwords = 0;     // n; 0 until a modulus has been set
  Z1_BN rsq;               // R^2 mod N, zero-extended to n words
  Z1_BN modulus;           // N
  uint32_t minus_inv = 0;  // -1 / N mod 2^32
};

LayerStatus Z1_BN_MONT_CTX_new(Z1_BN_MONT_CTX** mont, Z_DMEM* dmem);
void Z1_BN_MONT_CTX_init(Z1_BN_MONT_CTX& mont, Z_DMEM* dmem);
void Z1_BN_MONT_CTX_free(Z1_BN_MONT_CTX* mont);
inline void dispose(Z1_BN_MONT_CTX* mont) { Z1_BN_MONT_CTX_free(mont); }

// A zero modulus is kDivisionByZero and an even one kBadParameter. A failure leaves no modulus set, and the operations
// on such a context answer kBadParameter.
Sticky Z1_BN_MONT_CTX_set_word(Z1_BN_MONT_CTX& mont, const Z1_BN& modulus, Z1_BN_CTX& ctx);

// r = a * b / R mod N, for 0 <= a, b < N. With b = rsq it brings a into Montgomery form, and with b = 1 back.
Sticky Z1_BN_mod_mul_mont(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, const Z1_BN_MONT_CTX& mont, Z1_BN_CTX& ctx);

// r = a^p mod N on plain numbers, with the special cases that exponentiation.h lists.
Sticky Z1_BN_mod_exp_mont_word(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, const Z1_BN_MONT_CTX& mont, Z1_BN_CTX& ctx);

// -1 / w mod 2^32, for odd w.
uint32_t Z1_BN_mod_inverse_word_hi(uint32_t w);

}  // namespace velm
