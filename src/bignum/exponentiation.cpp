/*
 * Computes powers modulo N, either through a method bound to a reusable Z1_BN_ME_CTX or, for a
 * modulus used once, with a local context. Setting the modulus chooses and binds the method, which
 * keeps its own state in the context until clear() releases it. Later calls go through the same
 * function table, so the modulus has to be set before an exponent or a power that is not trivial.
 */
#include "bignum/exponentiation.h"

#include "bignum/arithmetic.h"
#include "bignum/exponent_string.h"
#include "bignum/montgomery.h"
#include "bignum/reciprocal.h"
#include "bignum/record.h"

namespace velm {
namespace {

LayerStatus bind_method(Z1_BN_ME_CTX& me, const Z1_BN& modulus, const Z1_BN_ME_METH* meth, uint32_t flags,
                        Z1_BN_CTX& ctx) {
  // An explicit method wins even over kKeepMethod. With that flag, no explicit method and one
  // already bound, meth stays NULL and the binding below is skipped.
  if (meth == nullptr && (me.meth == nullptr || (flags & kKeepMethod) == 0)) {
    const bool has_lookup = ctx.lib != nullptr && ctx.lib->bnme_lookup != nullptr;
    const MethodLookup lookup = has_lookup ? ctx.lib->bnme_lookup : Z1_BN_BNME_lookup_small;
    TRY(lookup(ctx.lib, &meth, Z1_BN_num_bits(modulus), kSizeInBits, &ctx));
  }
  if (meth != nullptr && meth != me.meth) {
    // clear() also unbinds, and the new method is stored only once its ctx_new has succeeded, so
    // after a failure clear() has no half-made state to free.
    me.clear();
    TRY(meth->ctx_new(me));
    me.meth = meth;
  }
  me.mod_words = modulus.used;
  return LayerStatus::kOk;
}

}  // namespace

void Z1_BN_ME_CTX::clear() {
  if (meth != nullptr) meth->ctx_free(*this);
  meth = nullptr;
  mod_words = 0;
}

LayerStatus Z1_BN_ME_CTX_new(Z1_BN_ME_CTX** me, Z_DMEM* dmem) { return new_record(me, dmem, Z1_BN_ME_CTX_init); }

void Z1_BN_ME_CTX_init(Z1_BN_ME_CTX& me, Z_DMEM* dmem) {
  // Clearing comes first so that ctx_free still sees the old dmem.
  me.clear();
  me.dmem = dmem;
}

void Z1_BN_ME_CTX_free(Z1_BN_ME_CTX* me) { free_record(me); }

LayerStatus Z1_BN_ME_CTX_set(Z1_BN_ME_CTX& me, int32_t what, const Z1_BN& bn, const Z1_BN_ME_METH* meth, uint32_t flags,
                             Z1_BN_CTX& ctx) {
  TRY(ctx.error);
  if (what == kSetModulus) TRY(ctx.record(bind_method(me, bn, meth, flags, ctx)));
  if (me.meth == nullptr) return ctx.record(LayerStatus::kNoMethod);
  return me.meth->ctx_set(me, what, bn, ctx);
}

Sticky Z1_BN_ME_CTX_mod_exp(Z1_BN_ME_CTX& me, Z1_BN& r, const Z1_BN& a, const Z1_BN* p, Z1_BN_CTX& ctx) {
  if (answer_trivial_power(r, a, p, ctx)) return ctx.error;
  if (me.meth == nullptr) return ctx.record(LayerStatus::kNoMethod);
  return me.meth->mod_exp(me, r, a, p, ctx);
}

Sticky Z1_BN_mod_exp(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, const Z1_BN& m, Z1_BN_CTX& ctx) {
  // Montgomery reduction needs a modulus that is coprime to the word base, hence odd; an even one
  // takes the reciprocal path.
  if (m.is_odd()) {
    Z1_BN_MONT_CTX mont(ctx.dmem);
    Z1_BN_MONT_CTX_set_word(mont, m, ctx);
    return Z1_BN_mod_exp_mont_word(r, a, p, mont, ctx);
  }
  Z1_BN_RECP_CTX recp(ctx.dmem);
  Z1_BN_RECP_CTX_set(recp, m, ctx);
  return Z1_BN_mod_exp_recp(r, a, p, recp, ctx);
}

Sticky Z1_BN_mod_exp2_mont(Z1_BN& r, const Z1_BN& a1, const Z1_BN& p1, const Z1_BN& a2, const Z1_BN& p2, const Z1_BN& m,
                           Z1_BN_CTX& ctx) {
  Z1_BN_ME_CTX me(ctx.dmem);
  ScratchFrame frame(ctx);
  Z1_BN& first = frame.take();
  Z1_BN& second = frame.take();
  set_modulus(me, m, ctx);
  // Both powers go to scratch numbers because r may be one of the operands still to be read. An
  // exponent of 1 leaves its power unreduced, which the final Z1_BN_mod_mul makes good: 10^1 * 3^0
  // mod 7 gives 10 * 1, then 3.
  Z1_BN_ME_CTX_mod_exp(me, first, a1, &p1, ctx);
  Z1_BN_ME_CTX_mod_exp(me, second, a2, &p2, ctx);
  return Z1_BN_mod_mul(r, first, second, m, ctx);
}

}  // namespace velm
