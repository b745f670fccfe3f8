// The frame of the RSA key generation layers. They differ in how they find the primes and the private exponent.
#pragma once

#include "bignum/prime.h"
#include "pkalg/rsa/key.h"

namespace velm {

// One generation. Its working state is its own, so it draws from the generator of the moment and leaves no secret
// behind but the key.
struct KeygenRun {
  uint32_t bits;  // fits an int32_t
  uint32_t prime_count;
  uint32_t strength;
  const Z1_BN& e;  // odd and at least 3
  RsaKey& key;     // empty at first
  Z1_BN_PRIME_CTX& sieve;
  Z1_BN_CTX& ctx;

  // Whether e has an inverse modulo prime - 1. False after a failure.
  bool suits_exponent(const Z1_BN& prime);

  // Whether |a - b| has at least this many bits. False after a failure.
  bool far_apart(const Z1_BN& a, const Z1_BN& b, uint32_t distance_bits);
};

struct KeygenRecipe {
  // Puts the primes and d into the key; the frame derives the rest. Settings that can give no key are kBadParameter.
  LayerStatus (*generate)(KeygenRun& run);
  uint32_t fixed_prime_count;  // 0 when it is a setting
};

LayerStatus z2_alg_rsa_keygen_doit(Z2_ALG_CTX& ctx, void* block, uint32_t word);
LayerStatus z2_alg_rsa_keygen_ctrl(Z2_ALG_CTX& ctx, AlgCommand command);
LayerStatus z2_alg_rsa_keygen_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value);
LayerStatus z2_alg_rsa_keygen_get(Z2_ALG_CTX& ctx, AlgItem item, void* out);

constexpr Z2_ALG_METH keygen_method(const KeygenRecipe& recipe) {
  return {
      .op = z2_alg_rsa_keygen_doit,
      .ctrl = z2_alg_rsa_keygen_ctrl,
      .set = z2_alg_rsa_keygen_set,
      .get = z2_alg_rsa_keygen_get,
      .extra = &recipe,
  };
}

}  // namespace velm
