#include "ec/field.h"

#include <algorithm>

#include "bignum/arithmetic.h"
#include "bignum/words.h"
#include "common/support/unroll.h"

namespace velm {
namespace {

// Pads the operands to the length of an element and gives r room for a product. Answers whether the work may go on.
template <class... Operands>
VELM_INLINE inline bool prepare(Z1_BN_EC_CTX& ec, Z1_BN& r, Operands&... operands) {
  const uint32_t n = ec.prime_words;
  if (r.capacity < 2 * n) z0_bn_wexpand2(r, 2 * n, OldValue::kKeep, ec.bn_ctx);
  for (Z1_BN* operand : {&operands...}) {
    if (operand->used < n) zero_extend(*operand, n, ec.bn_ctx);
  }
  return ec.ok();
}

// Cancels what has left r at its top, with as many corrections by p as that takes: the largest elements need two for
// a single carry.
void settle(Z1_BN& r, uint32_t overflow, Z1_BN_EC_METH::CarryKernel correct, const Z1_BN_EC_CTX& ec) {
  while (overflow != 0) overflow -= correct(r.words, r.words, ec.prime.words, ec.prime_words);
  r.set_length(ec.prime_words);
}

void reduce(Z1_BN& product, const Z1_BN_EC_CTX& ec) {
  ec.meth->reduce(product.words, ec.prime.words);
  product.set_length(ec.prime_words);
}

}  // namespace

void z1_bn_ec_mod_add(Z1_BN& r, Z1_BN& a, Z1_BN& b, Z1_BN_EC_CTX& ec) {
  if (prepare(ec, r, a, b)) settle(r, ec.meth->add(r.words, a.words, b.words, ec.prime_words), ec.meth->sub_p, ec);
}

void z1_bn_ec_mod_sub(Z1_BN& r, Z1_BN& a, Z1_BN& b, Z1_BN_EC_CTX& ec) {
  if (prepare(ec, r, a, b)) settle(r, ec.meth->sub(r.words, a.words, b.words, ec.prime_words), ec.meth->add_p, ec);
}

void z1_bn_ec_mod_lshift1(Z1_BN& r, Z1_BN& a, Z1_BN_EC_CTX& ec) {
  if (prepare(ec, r, a)) settle(r, ec.meth->lshift1(r.words, a.words), ec.meth->sub_p, ec);
}

void z1_bn_ec_mod_lshift2(Z1_BN& r, Z1_BN& a, Z1_BN_EC_CTX& ec) {
  if (prepare(ec, r, a)) settle(r, ec.meth->lshift2(r.words, a.words), ec.meth->sub_p, ec);
}

void z1_bn_ec_mod_mul(Z1_BN& r, Z1_BN& a, Z1_BN& b, Z1_BN_EC_CTX& ec) {
  if (!prepare(ec, r, a, b)) return;
  ec.meth->mul(r.words, a.words, b.words);
  reduce(r, ec);
}

void z1_bn_ec_mod_sqr(Z1_BN& r, Z1_BN& a, Z1_BN_EC_CTX& ec) {
  if (!prepare(ec, r, a)) return;
  ec.meth->sqr(r.words, a.words);
  reduce(r, ec);
}

void z1_bn_ec_mod_sub_one(Z1_BN& r, Z1_BN_EC_CTX& ec) {
  Z1_BN_usub(r, r.is_zero() ? ec.prime : r, Z1_BN_value_one(), ec.bn_ctx);
}

void z1_bn_ec_mod_halve(Z1_BN& r, Z1_BN_EC_CTX& ec) {
  if (r.is_odd()) Z1_BN_uadd(r, r, ec.prime, ec.bn_ctx);
  Z1_BN_rshift1(r, r, ec.bn_ctx);
}

// An element is below 2p, so one subtraction is enough.
void z1_bn_ec_mod_finish(Z1_BN& r, Z1_BN_EC_CTX& ec) {
  if (Z1_BN_ucmp(r, ec.prime, ec.bn_ctx) >= 0) Z1_BN_usub(r, r, ec.prime, ec.bn_ctx);
}

void z0_bn_sub_no_check(const Z1_BN& a, Z1_BN& b, Z1_BN& r) {
  const uint32_t n = a.used;
  if (n == 0 || r.capacity < n || b.capacity < n) return;
  if (b.used < n) std::fill(b.words + b.used, b.words + n, 0);
  z0_bn_sub_words(r.words, a.words, b.words, n);
  r.used = n;
  r.negative = false;
  while (r.used > 1 && r.words[r.used - 1] == 0) --r.used;
}

bool z1_bn_ec_mod_is_zero(const Z1_BN& a, const Z1_BN_EC_CTX& ec) {
  return a.is_zero() || (a.used == ec.prime_words && z0_bn_cmp_words(a.words, ec.prime.words, a.used) == 0);
}

}  // namespace velm
