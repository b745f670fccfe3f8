// Long division (Knuth, The Art of Computer Programming, 4.3.1, algorithm D).

#include "bignum/arithmetic.h"
#include "bignum/divisor.h"
#include "bignum/words.h"

namespace velm {
namespace {

// The next quotient word, or one more, from the top three words of the remainder and the top two of the divisor.
uint32_t estimate_quotient(uint32_t u2, uint32_t u1, uint32_t u0, uint32_t d1, uint32_t d0) {
  uint32_t quotient = u2 == d1 ? UINT32_MAX : z0_bn_div_words(u2, u1, d1);
  uint64_t rest = join(u2, u1) - uint64_t{quotient} * d1;
  for (; rest <= UINT32_MAX && uint64_t{quotient} * d0 > (rest << kWordBits | u0); rest += d1) --quotient;
  return quotient;
}

// Divides u[0 .. n + steps) by d[0 .. n), whose top bit is set and which exceeds the top n words of u. The remainder
// is left in u[0 .. n), the quotient goes to q unless that is NULL, and d is overwritten.
void divide_words(uint32_t* q, uint32_t* u, uint32_t steps, uint32_t* d, uint32_t n) {
  const uint32_t d1 = d[n - 1];
  const uint32_t d0 = n > 1 ? d[n - 2] : 0;
  // Adding multiples of the complement subtracts multiples of d.
  z0_bn_2s_comp(d, d, n);
  while (steps-- != 0) {
    uint32_t* const window = u + steps;
    uint32_t quotient = estimate_quotient(window[n], window[n - 1], n > 1 ? window[n - 2] : 0, d1, d0);
    if (window[n] + z0_bn_mul_add_words(window, d, n, quotient) != quotient) {
      --quotient;
      z0_bn_sub_words(window, window, d, n);
    }
    if (q != nullptr) q[steps] = quotient;
  }
}

}  // namespace

Sticky Z1_BN_div(Z1_BN* q, Z1_BN* r, const Z1_BN& a, const Z1_BN& d, Z1_BN_CTX& ctx) {
  if (d.is_zero()) ctx.record(LayerStatus::kDivisionByZero);
  if (!ctx.ok()) return ctx.error;
  if (Z1_BN_ucmp(a, d, ctx) < 0) {
    if (r != nullptr) Z1_BN_copy(*r, a, ctx);
    if (q != nullptr) Z1_BN_set_word(*q, 0, ctx);
    return ctx.error;
  }

  const uint32_t n = d.used;
  const uint32_t steps = a.used - n + 1;
  const uint32_t shift = kWordBits - Z0_BN_num_bits_word(d.words[n - 1]);
  ScratchFrame frame(ctx);
  Z1_BN& rest = frame.take();
  Z1_BN& divisor = frame.take();
  Z1_BN_lshift(rest, a, shift, ctx);
  Z1_BN_lshift(divisor, d, shift, ctx);
  zero_extend(rest, n + steps, ctx);
  if (q != nullptr) z0_bn_wexpand2(*q, steps, OldValue::kDrop, ctx);
  if (!ctx.ok()) return ctx.error;

  divide_words(q != nullptr ? q->words : nullptr, rest.words, steps, divisor.words, n);
  if (q != nullptr) q->set_length(steps, rest.negative != divisor.negative);
  rest.set_length(n, rest.negative);
  return r != nullptr ? Z1_BN_rshift(*r, rest, shift, ctx) : ctx.error;
}

Sticky Z1_BN_mod(Z1_BN& r, const Z1_BN& a, const Z1_BN& m, Z1_BN_CTX& ctx) { return Z1_BN_div(nullptr, &r, a, m, ctx); }

Sticky Z1_BN_mod_word(uint32_t* remainder, const Z1_BN& a, uint32_t w, Z1_BN_CTX& ctx) {
  if (w == 0) return ctx.record(LayerStatus::kDivisionByZero);
  if (ctx.ok()) *remainder = static_cast<uint32_t>(limb_remainder<NativeLimb>(a, w));
  return ctx.error;
}

Sticky Z1_BN_mod_mul(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, const Z1_BN& m, Z1_BN_CTX& ctx) {
  ScratchFrame frame(ctx);
  Z1_BN& product = frame.take();
  Z1_BN_mul(product, a, b, ctx);
  return Z1_BN_mod(r, product, m, ctx);
}

}  // namespace velm
