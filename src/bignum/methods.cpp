// The four exponentiation methods. They differ only in their kernels.

#include "bignum/exponent_string.h"
#include "bignum/exponentiation.h"
#include "bignum/multiplier.h"

namespace velm {

struct Z1_BN_ME_STATE {
  Z1_BN_MONT_CTX mont;
  Buffer exponent;  // the string of the exponent set or used last
};

namespace {

// The `unavailable` entry of all four tables, so none of them ever reports itself as unavailable.
bool z0_bn_return_zero() { return false; }

LayerStatus z0_bn_mont_ctx_new_word(Z1_BN_ME_CTX& me) {
  TRY(create(&me.state, me.dmem));
  Z1_BN_MONT_CTX_init(me.state->mont, me.dmem);
  return LayerStatus::kOk;
}

// me.state becomes null before the state is destroyed, so the context keeps no pointer to freed
// memory.
void z0_bn_mont_ctx_free_word(Z1_BN_ME_CTX& me) { destroy(std::exchange(me.state, nullptr), me.dmem); }

LayerStatus z0_bn_mont_ctx_set_word(Z1_BN_ME_CTX& me, int32_t what, const Z1_BN& bn, Z1_BN_CTX& ctx) {
  switch (what) {
    case kSetModulus:
      // A fixed size of 0 means no limit. With 32, a modulus of 33 words is refused and one of 20
      // is accepted.
      if (me.meth->fixed_words != 0 && bn.used > me.meth->fixed_words) {
        // The modulus set earlier goes too: with nwords at 0, montgomery_power answers
        // kBadParameter instead of computing with the old N.
        me.state->mont.nwords = 0;
        return ctx.record(LayerStatus::kBadParameter);
      }
      return Z1_BN_MONT_CTX_set_word(me.state->mont, bn, ctx);
    case kSetExponent: return Z1_BN_gen_exp_bits(bn, me.state->exponent, me.dmem, ctx);
    default: return LayerStatus::kBadValue;
  }
}

// A modulus that is shorter than the method's size goes through the general kernels.
const MontgomeryKernels& kernels_of(const Z1_BN_ME_CTX& me) {
  // With a method of 32 words, a modulus of 32 words gets the fixed kernels and one of 20 the
  // general ones, since fixed kernels ignore the real length.
  return me.state->mont.nwords == me.meth->fixed_words ? *me.meth->kernels : kKernelsOfAnySize;
}

Sticky z0_bn_mod_exp_word(Z1_BN_ME_CTX& me, Z1_BN& r, const Z1_BN& a, const Z1_BN* p, Z1_BN_CTX& ctx) {
  Z1_BN_ME_STATE& state = *me.state;
  // A given p replaces the stored string and stays there, so a later call with a null p repeats
  // the same exponent.
  if (p != nullptr) Z1_BN_gen_exp_bits(*p, state.exponent, me.dmem, ctx);
  if (state.exponent.empty()) return ctx.record(LayerStatus::kNotInitialised);
  return montgomery_power(r, a, state.exponent, state.mont, kernels_of(me), ctx);
}

// A null operand selects a conversion: without a, b leaves Montgomery form; without b, a enters
// it. `tmp` must hold kWorkFactor * n words, and r may be an operand.
void z0_bn_mont_mod_mul_word(const Z1_BN_ME_CTX& me, uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t* tmp) {
  const MontgomeryMultiplier multiplier(me.state->mont, kernels_of(me), tmp);
  if (a == nullptr) {
    multiplier.leave(r, b);
  } else if (b == nullptr) {
    multiplier.enter(r, a);
  } else {
    multiplier.multiply(r, a, b);
  }
}

// The table keeps the address of `kernels`, so they must have static storage for the constants
// below to compile.
constexpr Z1_BN_ME_METH method(const char* name, uint32_t fixed_words, const MontgomeryKernels& kernels) {
  return {
      .fixed_words = fixed_words,
      .name = name,
      .unavailable = z0_bn_return_zero,
      .mod_exp = z0_bn_mod_exp_word,
      .mod_mul = z0_bn_mont_mod_mul_word,
      .ctx_new = z0_bn_mont_ctx_new_word,
      .ctx_free = z0_bn_mont_ctx_free_word,
      .ctx_set = z0_bn_mont_ctx_set_word,
      .kernels = &kernels,
  };
}

constexpr Z1_BN_ME_METH kWord = method("Word", 0, kKernelsOfAnySize);
constexpr Z1_BN_ME_METH kWord16 = method("word 8r16", 16, kKernelsOf16Words);
constexpr Z1_BN_ME_METH kWord32 = method("word 8r32", 32, kKernelsOf32Words);
constexpr Z1_BN_ME_METH kWord64 = method("word 8r64", 64, kKernelsOf64Words);

}  // namespace

const Z1_BN_ME_METH* Z1_BN_ME_METH_word() { return &kWord; }
const Z1_BN_ME_METH* Z1_BN_ME_METH_rec8_word16() { return &kWord16; }
const Z1_BN_ME_METH* Z1_BN_ME_METH_rec8_word32() { return &kWord32; }
const Z1_BN_ME_METH* Z1_BN_ME_METH_rec8_word64() { return &kWord64; }

}  // namespace velm
