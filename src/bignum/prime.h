// Testing for primes and searching for them.
#pragma once

#include "bignum/number.h"
#include "bignum/random.h"

namespace velm {

// The small primes that a search sieves by, and the generator of its candidates and bases.
struct Z1_BN_PRIME_CTX {
  Z1_BN_PRIME_CTX() = default;
  explicit Z1_BN_PRIME_CTX(Z_DMEM* mem) : dmem(mem) {}
  Z1_BN_PRIME_CTX(const Z1_BN_PRIME_CTX&) = delete;
  Z1_BN_PRIME_CTX& operator=(const Z1_BN_PRIME_CTX&) = delete;
  ~Z1_BN_PRIME_CTX() { clear(); }

  // Wipes and frees the residues. The context must be set up again.
  void clear();

  Z_DMEM* dmem = nullptr;
  const uint16_t* primes = nullptr;  // 2, 3, 5 ...
  uint16_t* residues = nullptr;      // the candidate modulo each of them
  uint32_t count = 0;
  uint32_t rounds = 0;         // of Z1_BN_is_prime, within Z1_BN_generate_prime
  Z_RAND_CTX* rand = nullptr;  // not owned
};

void Z1_BN_PRIME_CTX_init(Z1_BN_PRIME_CTX& pctx, Z_DMEM* dmem);

// Takes the first `count` primes: at most 6144, and 256 for a count below 4. A failed allocation is not recorded.
LayerStatus Z1_BN_PRIME_CTX_setup(Z1_BN_PRIME_CTX& pctx, Z_RAND_CTX* rand, uint32_t count, Z1_BN_CTX& ctx);

// residues[i] = |x| mod primes[i], for each of the context's primes. `residues` holds pctx.count entries.
void small_residues(uint16_t* residues, const Z1_BN& x, const Z1_BN_PRIME_CTX& pctx);

// Whether one of the context's primes divides x, which must be beyond them all. The context's residues become x's.
bool has_small_factor(Z1_BN_PRIME_CTX& pctx, const Z1_BN& x);

// The tests. *prime is false after any failure, for 1 and for every even number. The first two draw a base for each
// round, and answer kNoRandomSource, without recording it, when the context has no generator.
LayerStatus Z1_BN_is_prime(bool* prime, const Z1_BN_PRIME_CTX& pctx, const Z1_BN& n, uint32_t rounds, Z1_BN_CTX& ctx);
LayerStatus Z1_BN_is_miller_rabin_prime(const Z1_BN_PRIME_CTX& pctx, const Z1_BN& n, uint32_t rounds, Z1_BN_CTX& ctx,
                                        bool* prime);
LayerStatus Z1_BN_is_lucas_prime(const Z1_BN& n, Z1_BN_CTX& ctx, bool* prime);  // FIPS 186-3, C.3.3

// The Miller-Rabin rounds for a random candidate of this size.
uint32_t Z1_BN_calculate_miller_rabin_checks(const Z1_BN& n);

// A random probable prime p of exactly `bits` bits, the top two set, such that no odd small prime divides p - 1. A size
// so small that (p - 1) / 2 could be among the small primes is kBadParameter.
LayerStatus Z1_BN_generate_prime(Z1_BN_PRIME_CTX& pctx, Z1_BN& bn, int32_t bits, Z1_BN_CTX& ctx);

// The first probable prime at or above a random odd number of exactly `bits` bits (ANSI X9.31, 4.1.2.1). The
// generator's one-time-pad mode is switched off after that number is drawn, and on again after success only.
LayerStatus Z1_BN_generate_x931_prime(Z1_BN_PRIME_CTX& pctx, Z1_BN& bn, int32_t bits, Z1_BN_CTX& ctx);

}  // namespace velm
