// Euclid's algorithm and its kin: the greatest common divisor, the modular inverse and the Jacobi symbol.

#include <algorithm>

#include "bignum/arithmetic.h"

namespace velm {
namespace {

// Answers how many factors of two it removed.
uint32_t make_odd(Z1_BN& bn, Z1_BN_CTX& ctx) {
  const uint32_t twos = trailing_zero_bits(bn);
  Z1_BN_rshift(bn, bn, twos, ctx);
  return twos;
}

// Stein's algorithm, for a, b > 0. The result is left in a.
void z0_bn_euclid(Z1_BN& a, Z1_BN& b, Z1_BN_CTX& ctx) {
  // Only the twos that both numbers share belong to the result: 12 and 18 lose two and one, so one
  // is put back at the end and the loop runs on 3 and 9.
  const uint32_t common_twos = std::min(make_odd(a, ctx), make_odd(b, ctx));
  while (!b.is_zero() && ctx.ok()) {
    // Both numbers are odd here, so their difference is even and make_odd shrinks it further. The
    // swap keeps b the larger, as the unsigned subtraction needs. From 3 and 9, b becomes 6, then
    // 3, then 0, which leaves 3 in a.
    if (Z1_BN_ucmp(a, b, ctx) > 0) a.swap(b);
    Z1_BN_usub(b, b, a, ctx);
    make_odd(b, ctx);
  }
  Z1_BN_lshift(a, a, common_twos, ctx);
}

Z1_BN& take_magnitude(ScratchFrame& frame, const Z1_BN& value, Z1_BN_CTX& ctx) {
  Z1_BN& copy = frame.take();
  if (!failed(Z1_BN_copy(copy, value, ctx))) copy.negative = false;
  return copy;
}

}  // namespace

Sticky Z1_BN_gcd(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, Z1_BN_CTX& ctx) {
  ScratchFrame frame(ctx);
  Z1_BN& x = take_magnitude(frame, a, ctx);
  Z1_BN& y = take_magnitude(frame, b, ctx);
  // A zero operand must not reach the loop and is answered below: gcd(0, b) is |b|, and two zeros
  // give 0.
  if (!x.is_zero() && !y.is_zero()) z0_bn_euclid(x, y, ctx);
  return Z1_BN_copy(r, x.is_zero() ? y : x, ctx);
}

Sticky Z1_BN_mod_inverse(Z1_BN& r, const Z1_BN& a, const Z1_BN& m, Z1_BN_CTX& ctx) {
  if (m.is_zero()) return ctx.record(LayerStatus::kDivisionByZero);
  ScratchFrame frame(ctx);
  Z1_BN& u = take_magnitude(frame, a, ctx);
  Z1_BN& v = take_magnitude(frame, m, ctx);
  Z1_BN& u_factor = frame.take();
  Z1_BN& v_factor = frame.take();
  Z1_BN& quotient = frame.take();
  Z1_BN& product = frame.take();

  // Throughout, u = u_factor * a and v = v_factor * a modulo m.
  Z1_BN_set_word(u_factor, 1, ctx);
  while (!v.is_zero() && ctx.ok()) {
    Z1_BN_div(&quotient, &u, u, v, ctx);
    Z1_BN_mul(product, v_factor, quotient, ctx);
    Z1_BN_sub(u_factor, u_factor, product, ctx);
    u.swap(v);
    u_factor.swap(v_factor);
  }
  // u has ended as the greatest common divisor of the two, and an inverse exists only if that is
  // 1.
  if (!u.is_one()) return ctx.record(LayerStatus::kNoInverse);
  // The final factor is smaller than m in size, so one addition is enough: for a = 3 and m = 7 it
  // ends as -2 and becomes 5, and 3 * 5 = 15 = 1 mod 7.
  if (u_factor.negative) Z1_BN_add(u_factor, u_factor, m, ctx);
  return Z1_BN_copy(r, u_factor, ctx);
}

// FIPS 186-3, C.5.
Sticky Z1_BN_jacobi(const Z1_BN& a, const Z1_BN& n, Z1_BN_CTX& ctx, int32_t* symbol) {
  if (!n.is_odd()) return ctx.record(LayerStatus::kBadParameter);
  ScratchFrame frame(ctx);
  Z1_BN& top = take_magnitude(frame, a, ctx);
  Z1_BN& bottom = take_magnitude(frame, n, ctx);
  int32_t sign = 1;
  while (!top.is_zero() && ctx.ok()) {
    const uint32_t bottom_mod_8 = bottom.words[0] % 8;
    // Each factor of two taken from the top flips the sign if the bottom is 3 or 5 modulo 8, so
    // only an odd count matters.
    if (make_odd(top, ctx) % 2 != 0 && (bottom_mod_8 == 3 || bottom_mod_8 == 5)) sign = -sign;
    // Quadratic reciprocity: exchanging two odd numbers flips the sign when both are 3 modulo 4.
    // This must read top after make_odd and before the swap.
    if (top.words[0] % 4 == 3 && bottom_mod_8 % 4 == 3) sign = -sign;
    Z1_BN_mod(bottom, bottom, top, ctx);
    top.swap(bottom);
  }
  if (ctx.ok()) *symbol = bottom.is_one() ? sign : 0;
  return ctx.error;
}

}  // namespace velm
