// The probabilistic tests for primes.

#include "bignum/arithmetic.h"
#include "bignum/exponent_string.h"
#include "bignum/multiplier.h"
#include "bignum/prime.h"

namespace velm {
namespace {

bool is_odd_above_one(const Z1_BN& n) { return n.is_odd() && !n.negative && !n.is_one(); }

// FIPS 186-3, C.3.1, step 4.
class MillerRabin {
 public:
  MillerRabin(const Z1_BN& n, Z1_BN_CTX& ctx) : ctx_(ctx), mont_(ctx.dmem), minus_one_(ctx.dmem) {
    ScratchFrame frame(ctx);
    Z1_BN& odd_part = frame.take();
    Z1_BN_MONT_CTX_set_word(mont_, n, ctx);
    Z1_BN_sub(minus_one_, n, Z1_BN_value_one(), ctx);
    twos_ = trailing_zero_bits(minus_one_);  // NOLINT(cppcoreguidelines-prefer-member-initializer): needs n - 1
    Z1_BN_rshift(odd_part, minus_one_, twos_, ctx);
    Z1_BN_gen_exp_bits(odd_part, odd_part_, ctx.dmem, ctx);
  }

  // Whether n is a strong probable prime to the base z, which is overwritten. It means nothing after a failure.
  bool passes(Z1_BN& z) {
    montgomery_power(z, z, odd_part_, mont_, fastest_kernels(mont_.nwords), ctx_);
    if (z.is_one()) return true;
    for (uint32_t i = 1; i < twos_ && !is_minus_one(z); ++i) Z1_BN_mod_mul(z, z, z, mont_.modulus, ctx_);
    return is_minus_one(z);
  }

 private:
  bool is_minus_one(const Z1_BN& z) const { return Z1_BN_ucmp(z, minus_one_, ctx_) == 0; }

  Z1_BN_CTX& ctx_;
  Z1_BN_MONT_CTX mont_;
  Z1_BN minus_one_;  // n - 1 = odd part * 2^twos
  Buffer odd_part_;  // as an exponent string
  uint32_t twos_;
};

// Newton's iteration falls to the integer square root from any start above it.
bool is_square(const Z1_BN& n, Z1_BN_CTX& ctx) {
  ScratchFrame frame(ctx);
  Z1_BN& root = frame.take();
  Z1_BN& next = frame.take();
  Z1_BN_set_bit(next, ceil_div(Z1_BN_num_bits(n), 2), ctx);
  do {
    Z1_BN_copy(root, next, ctx);
    Z1_BN_div(&next, nullptr, n, root, ctx);
    Z1_BN_add(next, next, root, ctx);
    Z1_BN_rshift1(next, next, ctx);
  } while (Z1_BN_ucmp(next, root, ctx) < 0);
  Z1_BN_sqr(next, root, ctx);
  return Z1_BN_ucmp(next, n, ctx) == 0;
}

// The first of 5, -7, 9, -11 ... whose Jacobi symbol is -1, modulo n. There is one unless n is a square.
void choose_discriminant(Z1_BN& d, const Z1_BN& n, Z1_BN_CTX& ctx) {
  int32_t symbol = 0;
  for (uint32_t size = 5; symbol != -1 && ctx.ok(); size += 2) {
    Z1_BN_set_word(d, size, ctx);
    Z1_BN_mod(d, d, n, ctx);
    if (size % 4 == 3) Z1_BN_sub(d, n, d, ctx);
    Z1_BN_jacobi(d, n, ctx, &symbol);
  }
}

// r = (a + b) / 2 mod n, for reduced a and b.
void average(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, const Z1_BN& n, Z1_BN_CTX& ctx) {
  Z1_BN_add(r, a, b, ctx);
  if (Z1_BN_ucmp(r, n, ctx) >= 0) Z1_BN_sub(r, r, n, ctx);
  if (r.is_odd()) Z1_BN_add(r, r, n, ctx);
  Z1_BN_rshift1(r, r, ctx);
}

}  // namespace

uint32_t Z1_BN_calculate_miller_rabin_checks(const Z1_BN& n) {
  constexpr uint32_t kRoundsByHundredBits[] = {27, 27, 18, 12, 10, 8};
  return kRoundsByHundredBits[std::min<size_t>(Z1_BN_num_bits(n) / 100, std::size(kRoundsByHundredBits) - 1)];
}

LayerStatus Z1_BN_is_miller_rabin_prime(const Z1_BN_PRIME_CTX& pctx, const Z1_BN& n, uint32_t rounds, Z1_BN_CTX& ctx,
                                        bool* prime) {
  *prime = false;
  TRY(ctx.error);
  if (pctx.rand == nullptr) return LayerStatus::kNoRandomSource;
  if (!is_odd_above_one(n)) return LayerStatus::kOk;

  MillerRabin test(n, ctx);
  ScratchFrame frame(ctx);
  Z1_BN& base = frame.take();
  const auto base_bits = static_cast<int32_t>(Z1_BN_num_bits(n) - 1);
  for (; rounds != 0; --rounds) {
    TRY(Z1_BN_rand(base, pctx.rand, base_bits, TopBits::kAny, BottomBit::kAny, ctx));
    if (Z1_BN_get_ulong(base) < 2) Z1_BN_set_word(base, 2, ctx);  // 0 would fail a prime and 1 pass anything
    if (!test.passes(base)) return ctx.error;
  }
  *prime = ctx.ok();
  return ctx.error;
}

// A Fermat test that also watches for square roots of 1 other than 1 and -1 is the Miller-Rabin test.
LayerStatus Z1_BN_is_prime(bool* prime, const Z1_BN_PRIME_CTX& pctx, const Z1_BN& n, uint32_t rounds, Z1_BN_CTX& ctx) {
  return Z1_BN_is_miller_rabin_prime(pctx, n, rounds, ctx, prime);
}

LayerStatus Z1_BN_is_lucas_prime(const Z1_BN& n, Z1_BN_CTX& ctx, bool* prime) {
  *prime = false;
  if (!is_odd_above_one(n) || is_square(n, ctx)) return ctx.error;

  Z1_BN_MONT_CTX mont(ctx.dmem);
  ScratchFrame frame(ctx);
  Z1_BN& d = frame.take();
  choose_discriminant(d, n, ctx);
  Z1_BN& index = frame.take();
  Z1_BN& u = frame.take();
  Z1_BN& v = frame.take();
  Z1_BN& t = frame.take();
  const auto multiply = [&](Z1_BN& r, const Z1_BN& a, const Z1_BN& b) { Z1_BN_mod_mul_mont(r, a, b, mont, ctx); };

  // D, U and V are in Montgomery form, which sums and halves respect.
  Z1_BN_MONT_CTX_set_word(mont, n, ctx);
  multiply(d, d, mont.rsq);
  multiply(u, Z1_BN_value_one(), mont.rsq);
  Z1_BN_copy(v, u, ctx);
  TRY(Z1_BN_add(index, n, Z1_BN_value_one(), ctx));
  for (uint32_t bit = Z1_BN_num_bits(index) - 1; bit-- != 0 && ctx.ok();) {
    multiply(t, u, u);
    multiply(t, t, d);
    multiply(u, u, v);
    multiply(v, v, v);
    average(v, v, t, n, ctx);
    if (Z1_BN_is_bit_set(index, bit)) {
      multiply(t, u, d);
      average(u, u, v, n, ctx);
      average(v, v, t, n, ctx);
    }
  }
  *prime = ctx.ok() && u.is_zero();
  return ctx.error;
}

}  // namespace velm
