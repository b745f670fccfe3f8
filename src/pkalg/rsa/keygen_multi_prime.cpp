// RSA keys of any number of random primes, with d modulo phi(n).

#include "bignum/arithmetic.h"
#include "pkalg/rsa/keygen.h"

namespace velm {
namespace {

// Of a key with P primes, a prime is kept with a chance of at least 2 / P, unless its size has too few to offer. So
// a search that ends after P times this many would never have ended.
constexpr uint64_t kTriesPerPrime = 64;

// Two top bits in each prime give the modulus its full length only when there are two. So that the last of P primes
// can always complete it, the product of the first `count` must reach the fraction 1 - count / 2P of its range.
bool keeps_modulus_long(KeygenRun& run, const Z1_BN& product, uint32_t product_bits, uint32_t count) {
  ScratchFrame frame(run.ctx);
  Z1_BN& scaled = frame.take();
  Z1_BN_set_word(scaled, 2 * run.prime_count, run.ctx);
  Z1_BN_mul(scaled, scaled, product, run.ctx);
  Z1_BN_rshift(scaled, scaled, product_bits, run.ctx);
  return run.ctx.ok() && Z1_BN_get_ulong(scaled) >= 2 * run.prime_count - count;
}

bool far_from_earlier_primes(KeygenRun& run, uint32_t i, uint32_t distance_bits) {
  for (uint32_t j = 0; j < i; ++j) {
    if (!run.far_apart(run.key[RsaKey::prime(i)], run.key[RsaKey::prime(j)], distance_bits)) return false;
  }
  return true;
}

// Finds prime i, which takes its share of the bits that are left, and multiplies it into `product`.
LayerStatus add_prime(KeygenRun& run, uint32_t i, Z1_BN& product) {
  const uint32_t bits_so_far = i != 0 ? Z1_BN_num_bits(product) : 0;
  const uint32_t size = (run.bits - bits_so_far) / (run.prime_count - i);
  TRY(run.key.extend(RsaKey::prime(i + 1)));
  Z1_BN& prime = run.key.writable(RsaKey::prime(i));
  Z1_BN longer(run.ctx.dmem);
  for (uint64_t tries = kTriesPerPrime * run.prime_count; tries != 0; --tries) {
    TRY(Z1_BN_generate_prime(run.sieve, prime, static_cast<int32_t>(size), run.ctx));
    Z1_BN_mul(longer, product, prime, run.ctx);
    if (run.suits_exponent(prime) && far_from_earlier_primes(run, i, size / 2) &&
        keeps_modulus_long(run, longer, bits_so_far + size, i + 1)) {
      product.swap(longer);
      return LayerStatus::kOk;
    }
    TRY(run.ctx.error);
  }
  return LayerStatus::kBadParameter;
}

LayerStatus z2_alg_rsa_keygen(KeygenRun& run) {
  if (run.prime_count == 0) return LayerStatus::kBadParameter;
  Z1_BN_CTX& ctx = run.ctx;
  Z1_BN product(ctx.dmem);
  Z1_BN phi(ctx.dmem);
  Z1_BN order(ctx.dmem);
  Z1_BN_set_word(product, 1, ctx);
  TRY(Z1_BN_set_word(phi, 1, ctx));
  for (uint32_t i = 0; i < run.prime_count; ++i) {
    TRY(add_prime(run, i, product));
    Z1_BN_sub(order, run.key[RsaKey::prime(i)], Z1_BN_value_one(), ctx);
    TRY(Z1_BN_mul(phi, phi, order, ctx));
  }
  return Z1_BN_mod_inverse(run.key.writable(RsaKey::kPrivateExponent), run.e, phi, ctx);
}

constexpr KeygenRecipe kMultiPrime = {.generate = z2_alg_rsa_keygen, .fixed_prime_count = 0};
constexpr Z2_ALG_METH rsa_keygen_meth = keygen_method(kMultiPrime);

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_rsa_keygen() { return &rsa_keygen_meth; }

}  // namespace velm
