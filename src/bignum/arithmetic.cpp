#include "bignum/arithmetic.h"

#include <algorithm>

#include "bignum/products.h"
#include "bignum/words.h"

namespace velm {
namespace {

// Copies the words of a from `first` up, unless they are in place already.
void copy_upper_words(Z1_BN& r, const Z1_BN& a, uint32_t first) {
  if (&r != &a) std::copy(a.words + first, a.words + a.used, r.words + first);
}

// r = |a| + |b|, with the given sign.
Sticky add_magnitudes(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, bool negative, Z1_BN_CTX& ctx) {
  const Z1_BN& longer = a.used >= b.used ? a : b;
  const uint32_t common = std::min(a.used, b.used);
  const uint32_t n = longer.used;
  if (failed(z0_bn_wexpand2(r, n + 1, OldValue::kKeep, ctx))) return ctx.error;
  const uint32_t carry = z0_bn_add_words(r.words, a.words, b.words, common);
  copy_upper_words(r, longer, common);
  r.words[n] = add_word(r.words + common, n - common, carry);
  r.set_length(n + 1, negative);
  return ctx.error;
}

// r = |a| - |b|, with the given sign, for |a| >= |b|.
Sticky subtract_magnitudes(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, bool negative, Z1_BN_CTX& ctx) {
  if (failed(z0_bn_wexpand2(r, a.used, OldValue::kKeep, ctx))) return ctx.error;
  const uint32_t borrow = z0_bn_sub_words(r.words, a.words, b.words, b.used);
  copy_upper_words(r, a, b.used);
  sub_word(r.words + b.used, a.used - b.used, borrow);
  r.set_length(a.used, negative);
  return ctx.error;
}

// r = a + b, as if b had the given sign.
Sticky add_with_sign(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, bool b_negative, Z1_BN_CTX& ctx) {
  if (a.negative == b_negative) return add_magnitudes(r, a, b, b_negative, ctx);
  if (Z1_BN_ucmp(a, b, ctx) >= 0) return subtract_magnitudes(r, a, b, a.negative, ctx);
  return subtract_magnitudes(r, b, a, b_negative, ctx);
}

}  // namespace

Sticky Z1_BN_add(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx) {
  return add_with_sign(r, a, b, b.negative, ctx);
}

Sticky Z1_BN_sub(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx) {
  return add_with_sign(r, a, b, !b.negative, ctx);
}

Sticky Z1_BN_uadd(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx) {
  return add_magnitudes(r, a, b, r.negative, ctx);
}

Sticky Z1_BN_usub(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx) {
  if (Z1_BN_ucmp(a, b, ctx) < 0) return ctx.record(LayerStatus::kBadParameter);
  return subtract_magnitudes(r, a, b, r.negative, ctx);
}

Sticky Z1_BN_add_signed_word(Z1_BN& bn, Sign sign, uint32_t w, Z1_BN_CTX& ctx) {
  if (w == 0) return ctx.error;
  return add_with_sign(bn, bn, Z1_BN({&w, 1}), sign == Sign::kMinus, ctx);
}

Sticky Z1_BN_mul(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx) {
  if (a.is_zero() || b.is_zero()) return Z1_BN_set_word(r, 0, ctx);
  ScratchFrame frame(ctx);
  Z1_BN& product = &r == &a || &r == &b ? frame.take() : r;
  if (failed(z0_bn_wexpand2(product, a.used + b.used, OldValue::kDrop, ctx))) return ctx.error;
  if (&a == &b) {
    z0_bn_sqr_normal(product.words, a.words, a.used);
  } else {
    z0_bn_mul_normal(product.words, a.words, a.used, b.words, b.used);
  }
  product.set_length(a.used + b.used, a.negative != b.negative);
  return Z1_BN_copy(r, product, ctx);
}

Sticky Z1_BN_sqr(Z1_BN& r, const Z1_BN& a, Z1_BN_CTX& ctx) { return Z1_BN_mul(r, a, a, ctx); }

}  // namespace velm
