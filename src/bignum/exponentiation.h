// Modular exponentiation, r = a^p mod N, for a, p >= 0. The result may be the same number as any operand.
//
// Three cases are answered first, in this order: a = 0 gives 0, p = 0 gives 1, and p = 1 gives a, unreduced. The time
// taken depends on the exponent.
#pragma once

#include "bignum/library.h"
#include "bignum/number.h"

namespace velm {

struct Z1_BN_ME_CTX;
struct Z1_BN_ME_STATE;
struct MontgomeryKernels;

// What Z1_BN_ME_CTX_set sets, and its flag: a method that is already bound stays, whatever the new modulus.
inline constexpr int32_t kSetModulus = 1;
inline constexpr int32_t kSetExponent = 3;
inline constexpr uint32_t kKeepMethod = 0x1;

struct Z1_BN_ME_METH {
  uint32_t fixed_words;  // the longest modulus that it takes; 0 for any
  const char* name;
  bool (*unavailable)();
  Sticky (*mod_exp)(Z1_BN_ME_CTX& me, Z1_BN& r, const Z1_BN& a, const Z1_BN* p, Z1_BN_CTX& ctx);
  // The Montgomery product of n-word arrays, with 6n words in tmp. A NULL a stands for 1 and a NULL b for R^2.
  void (*mod_mul)(const Z1_BN_ME_CTX& me, uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t* tmp);
  LayerStatus (*ctx_new)(Z1_BN_ME_CTX& me);
  void (*ctx_free)(Z1_BN_ME_CTX& me);
  LayerStatus (*ctx_set)(Z1_BN_ME_CTX& me, int32_t what, const Z1_BN& bn, Z1_BN_CTX& ctx);
  const MontgomeryKernels* kernels;
};

const Z1_BN_ME_METH* Z1_BN_ME_METH_word();
const Z1_BN_ME_METH* Z1_BN_ME_METH_rec8_word16();
const Z1_BN_ME_METH* Z1_BN_ME_METH_rec8_word32();
const Z1_BN_ME_METH* Z1_BN_ME_METH_rec8_word64();

// What is worked out once for an odd modulus and, if wanted, for an exponent.
struct Z1_BN_ME_CTX {
  Z1_BN_ME_CTX() = default;
  explicit Z1_BN_ME_CTX(Z_DMEM* mem) : dmem(mem) {}
  Z1_BN_ME_CTX(const Z1_BN_ME_CTX&) = delete;
  Z1_BN_ME_CTX& operator=(const Z1_BN_ME_CTX&) = delete;
  ~Z1_BN_ME_CTX() { clear(); }

  // Wipes and frees the method's state, and unbinds the method.
  void clear();

  Z_DMEM* dmem = nullptr;
  const Z1_BN_ME_METH* meth = nullptr;
  Z1_BN_ME_STATE* state = nullptr;
  uint32_t mod_words = 0;
};

LayerStatus Z1_BN_ME_CTX_new(Z1_BN_ME_CTX** me, Z_DMEM* dmem);
void Z1_BN_ME_CTX_init(Z1_BN_ME_CTX& me, Z_DMEM* dmem);
void Z1_BN_ME_CTX_free(Z1_BN_ME_CTX* me);
inline void dispose(Z1_BN_ME_CTX* me) { Z1_BN_ME_CTX_free(me); }

// kSetModulus binds `meth`, or when that is NULL the method that the context's library binding chooses. A change of
// method drops the exponent. A modulus that is even, or too long for the method, is kBadParameter.
// kSetExponent needs a bound method (kNoMethod); a zero exponent leaves none set.
// Any other selector is kBadValue, the one failure that is not recorded in the context.
LayerStatus Z1_BN_ME_CTX_set(Z1_BN_ME_CTX& me, int32_t what, const Z1_BN& bn, const Z1_BN_ME_METH* meth, uint32_t flags,
                             Z1_BN_CTX& ctx);

// The two usual calls of it.
inline Sticky set_modulus(Z1_BN_ME_CTX& me, const Z1_BN& modulus, Z1_BN_CTX& ctx) {
  return ctx.record(Z1_BN_ME_CTX_set(me, kSetModulus, modulus, nullptr, 0, ctx));
}
inline Sticky set_exponent(Z1_BN_ME_CTX& me, const Z1_BN& exponent, Z1_BN_CTX& ctx) {
  return ctx.record(Z1_BN_ME_CTX_set(me, kSetExponent, exponent, nullptr, 0, ctx));
}

// A NULL p stands for the exponent set or used last (kNotInitialised without one).
Sticky Z1_BN_ME_CTX_mod_exp(Z1_BN_ME_CTX& me, Z1_BN& r, const Z1_BN& a, const Z1_BN* p, Z1_BN_CTX& ctx);

// For a modulus that is used once. It may be even.
Sticky Z1_BN_mod_exp(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, const Z1_BN& m, Z1_BN_CTX& ctx);

// r = a1^p1 * a2^p2 mod m, for odd m.
Sticky Z1_BN_mod_exp2_mont(Z1_BN& r, const Z1_BN& a1, const Z1_BN& p1, const Z1_BN& a2, const Z1_BN& p2, const Z1_BN& m,
                           Z1_BN_CTX& ctx);

}  // namespace velm
