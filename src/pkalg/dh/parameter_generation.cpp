// Diffie-Hellman domain parameters (IEEE 1363-2000, A.16.1): a prime q, a prime p = 2kq + 1, and a g of order q.

#include "bignum/arithmetic.h"
#include "bignum/exponentiation.h"
#include "bignum/prime.h"
#include "pkalg/dh/dh.h"
#include "pkalg/layer.h"

namespace velm {
namespace {

constexpr uint32_t kSievePrimes = 4096;
// For p alone; testing q is left to Z1_BN_generate_prime.
constexpr uint32_t kPrimalityRounds = 5;

// Unless p is longer than q by more than this, no q leaves a k to try.
constexpr uint32_t kTooFewSpareBits = 2;

struct Group {
  explicit Group(Z_DMEM* mem) : p(mem), g(mem), q(mem) {}

  Z1_BN p, g, q;
};

// The settings last from one run to the next, and `group` holds the result of the last run that
// succeeded.
struct ParameterGenerator {
  explicit ParameterGenerator(Z_DMEM* mem) : group(mem), ctx(mem) {}

  uint32_t prime_bits = 0;
  uint32_t order_bits = 0;
  Z_RAND_CTX* rand = nullptr;
  Group group;
  Z1_BN_CTX ctx;
};

// The top bits may be zero, so the number lies anywhere from 0 to 2^bits - 1.
Sticky draw_below_power(Z1_BN& number, uint32_t bits, const Z1_BN_PRIME_CTX& primes, Z1_BN_CTX& ctx) {
  return Z1_BN_rand(number, primes.rand, static_cast<int32_t>(bits), TopBits::kAny, BottomBit::kAny, ctx);
}

// The least and the greatest k for which k * step + 1 has exactly `bits` bits.
Sticky find_multiplier_range(Z1_BN& least, Z1_BN& greatest, const Z1_BN& step, uint32_t bits, Z1_BN_CTX& ctx) {
  // The bounds are (2^(bits-1) + step - 2) / step, which rounds up, and (2^bits - 2) / step, which
  // rounds down. For 8 bits and q = 5 the step is 10, so they are 136 / 10 = 13 and 254 / 10 = 25:
  // 131 and 251 have 8 bits, while 121 has 7 and 261 has 9.
  Z1_BN_lshift(least, Z1_BN_value_one(), bits - 1, ctx);
  Z1_BN_lshift1(greatest, least, ctx);
  Z1_BN_add(least, least, step, ctx);
  for (Z1_BN* bound : {&least, &greatest}) {
    Z1_BN_add_signed_word(*bound, Sign::kMinus, 2, ctx);
    Z1_BN_div(bound, nullptr, *bound, step, ctx);
  }
  return ctx.error;
}

// A.15.7. It gives up on this q after twice as many tries as there are values of k.
LayerStatus try_primes(Group& group, uint32_t bits, Z1_BN_PRIME_CTX& primes, Z1_BN_CTX& ctx, bool* found) {
  Z1_BN step(ctx.dmem), least(ctx.dmem), greatest(ctx.dmem), limit(ctx.dmem), k(ctx.dmem);
  Z1_BN_lshift1(step, group.q, ctx);
  find_multiplier_range(least, greatest, step, bits, ctx);
  // `least` itself is not tried below, so the difference is the number of candidates: 14 to 25 are
  // 12 values, which allows 24 tries.
  Z1_BN_sub(limit, greatest, least, ctx);
  TRY(Z1_BN_lshift1(limit, limit, ctx));

  *found = false;
  for (uint32_t tries = Z1_BN_get_ulong(limit); tries != 0 && !*found;) {
    draw_below_power(k, Z1_BN_num_bits(greatest), primes, ctx);
    // A k with as many bits as `greatest` is less than twice its top bit, so one halving always
    // brings it into range: with 25 as the greatest, 31 becomes 15.
    if (Z1_BN_cmp(k, greatest, ctx) > 0) Z1_BN_rshift1(k, k, ctx);
    // The unchecked calls above leave their errors in ctx. Without this test a failed draw could
    // send the loop round again without end.
    TRY(ctx.error);
    // A k that is too small is drawn again and costs no try.
    if (Z1_BN_cmp(k, least, ctx) <= 0) continue;

    --tries;
    Z1_BN_mul(group.p, k, step, ctx);
    TRY(Z1_BN_add_signed_word(group.p, Sign::kPlus, 1, ctx));
    // The division by small primes is cheap and spares most composites the costly test. `found`
    // stays false for those it rejects.
    if (!has_small_factor(primes, group.p)) TRY(Z1_BN_is_prime(found, primes, group.p, kPrimalityRounds, ctx));
  }
  return LayerStatus::kOk;
}

LayerStatus find_generator(Group& group, const Z1_BN_PRIME_CTX& primes, Z1_BN_CTX& ctx) {
  Z1_BN cofactor(ctx.dmem);
  Z1_BN_div(&cofactor, nullptr, group.p, group.q, ctx);  // the remainder is the 1 of (p - 1) / q
  do {
    // One bit fewer than p has keeps the base below p.
    draw_below_power(group.g, Z1_BN_num_bits(group.p) - 1, primes, ctx);
    // By Fermat the power's order divides q, and q is prime, so once 0 and 1 are ruled out it is
    // q. With p = 151 and q = 5 the cofactor is 30: base 2 gives 1 and is drawn again, base 3
    // gives 59, whose order is 5.
    TRY(Z1_BN_mod_exp(group.g, group.g, cofactor, group.p, ctx));
  } while (group.g.is_zero() || group.g.is_one());
  return LayerStatus::kOk;
}

LayerStatus z0_bn_P1363_A_16_1(Group& group, uint32_t prime_bits, uint32_t order_bits, Z1_BN_PRIME_CTX& primes,
                               Z1_BN_CTX& ctx) {
  // The sum is taken in 64 bits so that a huge order_bits cannot wrap and pass. A q of 160 bits
  // needs a p of at least 163. Sizes that were never set are refused here too.
  if (uint64_t{order_bits} + kTooFewSpareBits >= prime_bits) return LayerStatus::kBadParameter;
  // A q that yields no p is replaced by a fresh one, and the number of such rounds has no limit.
  for (bool found = false; !found;) {
    TRY(Z1_BN_generate_prime(primes, group.q, static_cast<int32_t>(order_bits), ctx));
    TRY(try_primes(group, prime_bits, primes, ctx, &found));
  }
  return find_generator(group, primes, ctx);
}

LayerStatus z2_alg_dhgen(Z2_ALG_CTX& layer, void* /*block*/, uint32_t word) {
  TRY(accept(word, kWordBlock, kOpGenerateParameters));
  auto& state = state_of<ParameterGenerator>(layer);
  // The context outlives the call and its error sticks, so one failed run would otherwise fail all
  // later ones.
  state.ctx.error = LayerStatus::kOk;
  Z1_BN_PRIME_CTX primes(layer.mem);
  TRY(Z1_BN_PRIME_CTX_setup(primes, state.rand, kSievePrimes, state.ctx));
  // The work is done on a local group, so a failed run leaves the former answers in place.
  Group group(layer.mem);
  TRY(z0_bn_P1363_A_16_1(group, state.prime_bits, state.order_bits, primes, state.ctx));
  state.group = std::move(group);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dhgen_set(Z2_ALG_CTX& layer, AlgItem item, const void* value) {
  auto& state = state_of<ParameterGenerator>(layer);
  if (item == kItemDhPrimeBits) state.prime_bits = value_as<uint32_t>(value);
  if (item == kItemDhOrderBits) state.order_bits = value_as<uint32_t>(value);
  if (item == kItemRandom) state.rand = object_as<Z_RAND_CTX>(value);
  if (item == kItemLibrary) state.ctx.lib = object_as<Z1_BN_LIB>(value);
  // Items meant for other layers pass without an error, and sizes are not judged until generation.
  return LayerStatus::kOk;
}

// The items are those that the agreement layer takes, so p, g and q can be handed over under the
// same names.
LayerStatus z2_alg_dhgen_get(Z2_ALG_CTX& layer, AlgItem item, void* out) {
  const Group& group = state_of<ParameterGenerator>(layer).group;
  if (item == kItemDhPrime) return answer_number(out, group.p);
  if (item == kItemDhGenerator) return answer_number(out, group.g);
  if (item == kItemDhOrder) return answer_number(out, group.q);
  return LayerStatus::kNotSupported;
}

constexpr Z2_ALG_METH kParameterGeneration = {
    .op = z2_alg_dhgen,
    .ctrl = state_ctrl<ParameterGenerator>,
    .set = z2_alg_dhgen_set,
    .get = z2_alg_dhgen_get,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_dhgen() { return &kParameterGeneration; }

}  // namespace velm
