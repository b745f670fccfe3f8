/*
 * Replaces division by a repeated modulus with two multiplications, shifts and a few subtractions
 * around a cached reciprocal. Z1_BN_RECP_CTX_set must come first; Z1_BN_div_recp computes the
 * reciprocal when it first needs one, and again when a dividend calls for another scale. The
 * modular product and both exponentiations reduce through that division, so they can change the
 * context too.
 */
#include "bignum/reciprocal.h"

#include <algorithm>

#include "bignum/arithmetic.h"
#include "bignum/exponent_string.h"

namespace velm {
namespace {

// How far the estimated quotient can fall short.
constexpr uint32_t kMaxCorrections = 3;

}  // namespace

void Z1_BN_RECP_CTX_init(Z1_BN_RECP_CTX& recp, Z_DMEM* dmem) { recp = Z1_BN_RECP_CTX(dmem); }

Sticky Z1_BN_RECP_CTX_set(Z1_BN_RECP_CTX& recp, const Z1_BN& modulus, Z1_BN_CTX& ctx) {
  Z1_BN_copy(recp.modulus, modulus, ctx);
  // With recip_bits at 0, no scale k of a nonzero modulus matches, so a reciprocal of the previous
  // modulus is never reused.
  if (failed(Z1_BN_set_word(recp.recip, 0, ctx))) return ctx.error;
  recp.mod_bits = Z1_BN_num_bits(recp.modulus);
  recp.recip_bits = 0;
  return ctx.error;
}

Sticky Z1_BN_recp(Z1_BN& r, const Z1_BN& modulus, uint32_t k, Z1_BN_CTX& ctx) {
  ScratchFrame frame(ctx);
  Z1_BN& power_of_two = frame.take();
  Z1_BN_set_bit(power_of_two, k, ctx);
  return Z1_BN_div(&r, nullptr, power_of_two, modulus, ctx);
}

Sticky Z1_BN_div_recp(Z1_BN* q, Z1_BN* r, const Z1_BN& a, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx) {
  const Z1_BN& modulus = recp.modulus;
  if (modulus.is_zero() || Z1_BN_ucmp(a, modulus, ctx) < 0) return Z1_BN_div(q, r, a, modulus, ctx);

  // One reciprocal serves every product of reduced numbers.
  const uint32_t k = std::max(Z1_BN_num_bits(a), 2 * recp.mod_bits);
  if (k != recp.recip_bits && !failed(Z1_BN_recp(recp.recip, modulus, k, ctx))) recp.recip_bits = k;

  ScratchFrame frame(ctx);
  Z1_BN& quotient = frame.take();
  Z1_BN& rest = frame.take();
  // For N = 7 and a = 35, k is 6 and recip is 64 / 7 = 9. The estimate is (35 >> 3) * 9 >> 3 = 4,
  // which leaves 7; one correction then gives quotient 5 and remainder 0. Each rounding is
  // downwards, so the estimate is never too large and the subtraction cannot go below zero.
  Z1_BN_rshift(rest, a, recp.mod_bits, ctx);
  Z1_BN_mul(quotient, rest, recp.recip, ctx);
  Z1_BN_rshift(quotient, quotient, k - recp.mod_bits, ctx);
  Z1_BN_mul(rest, quotient, modulus, ctx);
  Z1_BN_usub(rest, a, rest, ctx);
  for (uint32_t corrections = 0; ctx.ok() && Z1_BN_ucmp(rest, modulus, ctx) >= 0; ++corrections) {
    if (corrections == kMaxCorrections) return ctx.record(LayerStatus::kRefused);
    Z1_BN_usub(rest, rest, modulus, ctx);
    Z1_BN_uadd(quotient, quotient, Z1_BN_value_one(), ctx);
  }
  if (!ctx.ok()) return ctx.error;

  // Division truncates towards zero: -36 by 7 gives -5 and -1.
  quotient.set_length(quotient.used, a.negative != modulus.negative);
  rest.set_length(rest.used, a.negative);
  if (q != nullptr) Z1_BN_copy(*q, quotient, ctx);
  if (r != nullptr) Z1_BN_copy(*r, rest, ctx);
  return ctx.error;
}

Sticky Z1_BN_mod_mul_recp(Z1_BN& r, const Z1_BN& a, const Z1_BN* b, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx) {
  if (b == nullptr) return Z1_BN_div_recp(nullptr, &r, a, recp, ctx);
  ScratchFrame frame(ctx);
  Z1_BN& product = frame.take();
  Z1_BN_mul(product, a, *b, ctx);
  return Z1_BN_div_recp(nullptr, &r, product, recp, ctx);
}

Sticky Z1_BN_mod_exp_recp(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx) {
  Buffer exponent;
  if (answer_trivial_power(r, a, &p, ctx) || failed(Z1_BN_gen_exp_bits(p, exponent, ctx.dmem, ctx))) return ctx.error;
  ExponentReader steps(exponent);
  ScratchFrame frame(ctx);
  Z1_BN& x = frame.take();

  std::array<Z1_BN, kMaxOddPowers> table;
  for (Z1_BN& power : table) Z1_BN_init(power, ctx.dmem);
  // Reducing the base first keeps each later product within 2 * mod_bits bits, so one reciprocal
  // serves the whole loop.
  Z1_BN_mod(table[0], a, recp.modulus, ctx);
  // x holds a^2 while the table is filled, so that table[i] becomes a^(2i + 1).
  Z1_BN_mod_mul_recp(x, table[0], table.data(), recp, ctx);
  for (uint32_t i = 1; i < steps.odd_powers(); ++i) Z1_BN_mod_mul_recp(table[i], table[i - 1], &x, recp, ctx);

  Z1_BN_set_word(x, 1, ctx);
  for (auto step = steps.next(); !step.is_end() && ctx.ok(); step = steps.next()) {
    // Powers are odd, so power 5 is found at table[2]. A step of power 3 with two squarings, then
    // one of power 1 with none, takes x from 1 through a^3 and a^12 to a^13.
    if (step.power != 0) Z1_BN_mod_mul_recp(x, x, &table[step.power / 2], recp, ctx);
    for (uint32_t i = 0; i < step.squarings; ++i) Z1_BN_mod_mul_recp(x, x, &x, recp, ctx);
  }
  return Z1_BN_copy(r, x, ctx);
}

Sticky Z1_BN_mod_exp_recp_small(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_RECP_CTX& recp, Z1_BN_CTX& ctx) {
  ScratchFrame frame(ctx);
  Z1_BN& square = frame.take();
  Z1_BN& x = frame.take();
  Z1_BN_copy(square, a, ctx);
  Z1_BN_copy(x, p.is_odd() ? a : Z1_BN_value_one(), ctx);
  // Bit 0 is already in x. For p = 5, square becomes a^2 and then a^4, and only the latter is
  // multiplied in.
  for (uint32_t bit = 1; bit < Z1_BN_num_bits(p) && ctx.ok(); ++bit) {
    Z1_BN_mod_mul_recp(square, square, &square, recp, ctx);
    if (Z1_BN_is_bit_set(p, bit)) Z1_BN_mod_mul_recp(x, x, &square, recp, ctx);
  }
  return Z1_BN_copy(r, x, ctx);
}

}  // namespace velm
