// RSA keys of two primes, each built on two auxiliary primes, with d modulo lambda(n): ANSI X9.31, 4.1.2 and
// FIPS 186-3, B.3.6. The generator's one-time pad, if it has one, supplies the starting values and nothing else.

#include "bignum/arithmetic.h"
#include "common/support/endian.h"
#include "pkalg/rsa/keygen.h"

namespace velm {
namespace {

constexpr uint32_t kPrimeCount = 2;
constexpr uint32_t kMinModulusBits = 512;

// For a strength s, the first auxiliary prime has more bits than s + kStrengthMargin, and the two primes differ
// before their top s + kStrengthMargin bits end. The fixed sizes of X9.31 are those of 80 bits.
constexpr uint32_t kStrengthMargin = 20;
constexpr uint32_t kX931Strength = 80;
constexpr uint32_t kSecondAuxiliaryBits = 101;

// How much longer a prime is at least than the step of its search, which would otherwise run out of the prime's size.
constexpr uint32_t kSearchRoomBits = 20;

constexpr uint32_t kRootOfTwo = 0xb504f333;  // the top word of sqrt(2), rounded down

// A start of exactly `bits` bits and above sqrt(2) * 2^(bits - 1), so that the modulus has its full length.
LayerStatus draw_start(KeygenRun& run, Z1_BN& start, uint32_t bits) {
  constexpr uint32_t kTopBit = 0x80000000;
  Buffer bytes;
  TRY(bytes.allocate(ceil_div(bits, 8), run.ctx.dmem));
  MutableBytes rest = bytes;
  TRY(draw_exactly(run.sieve.rand, take(rest, sizeof(uint32_t))));
  const uint32_t top = load<kBig>(bytes.data()) | kTopBit;
  store<kBig>(bytes.data(), top > kRootOfTwo ? top : top | kTopBit >> 1);
  TRY(draw_exactly(run.sieve.rand, rest));
  Z1_BN_bin2bn(start, bytes, run.ctx);
  return Z1_BN_rshift(start, start, 8 * bytes.size() - bits, run.ctx);
}

// FIPS 186-3, C.9: the first odd number from `start` on that is 1 modulo p1 and -1 modulo p2, and the step to the next.
Sticky first_candidate(Z1_BN& candidate, Z1_BN& step, const Z1_BN& start, const Z1_BN& p1, const Z1_BN& p2,
                       Z1_BN_CTX& ctx) {
  ScratchFrame frame(ctx);
  Z1_BN& term = frame.take();
  Z1_BN_mul(step, p1, p2, ctx);
  Z1_BN_mod_inverse(candidate, p2, p1, ctx);
  Z1_BN_mul(candidate, candidate, p2, ctx);
  Z1_BN_mod_inverse(term, p1, p2, ctx);
  Z1_BN_mul(term, term, p1, ctx);
  Z1_BN_sub(candidate, candidate, term, ctx);

  Z1_BN_sub(candidate, candidate, start, ctx);
  Z1_BN_mod(candidate, candidate, step, ctx);
  if (candidate.negative) Z1_BN_add(candidate, candidate, step, ctx);
  Z1_BN_add(candidate, candidate, start, ctx);
  if (!candidate.is_odd()) Z1_BN_add(candidate, candidate, step, ctx);
  return Z1_BN_lshift1(step, step, ctx);
}

LayerStatus z2_alg_rsa_x931_keygen_viable_prime_check(KeygenRun& run, const Z1_BN& candidate, bool* viable) {
  *viable = false;
  if (!run.suits_exponent(candidate)) return run.ctx.error;
  const uint32_t rounds = Z1_BN_calculate_miller_rabin_checks(candidate);
  TRY(Z1_BN_is_miller_rabin_prime(run.sieve, candidate, rounds, run.ctx, viable));
  return *viable ? Z1_BN_is_lucas_prime(candidate, run.ctx, viable) : LayerStatus::kOk;
}

// Steps on to the first prime that suits e. The residues modulo the small primes follow by additions alone.
LayerStatus z2_alg_rsa_x931_keygen_viable_prime(KeygenRun& run, Z1_BN& candidate, const Z1_BN& step) {
  const Z1_BN_PRIME_CTX& sieve = run.sieve;
  HeapArray<uint16_t> step_residues(run.ctx.dmem);
  TRY(step_residues.allocate(sieve.count));
  small_residues(step_residues.data(), step, sieve);
  small_residues(sieve.residues, candidate, sieve);
  for (;;) {
    bool divisible = false;
    for (uint32_t i = 1; i < sieve.count; ++i) {
      divisible |= sieve.residues[i] == 0;
      const uint32_t sum = sieve.residues[i] + step_residues[i];
      sieve.residues[i] = static_cast<uint16_t>(sum < sieve.primes[i] ? sum : sum - sieve.primes[i]);
    }
    bool viable = false;
    if (!divisible) TRY(z2_alg_rsa_x931_keygen_viable_prime_check(run, candidate, &viable));
    if (viable) return LayerStatus::kOk;
    TRY(Z1_BN_add(candidate, candidate, step, run.ctx));
  }
}

LayerStatus z2_alg_rsa_x931_keygen_generate_prime(KeygenRun& run, Z1_BN& prime, Z1_BN& start, uint32_t bits,
                                                  uint32_t auxiliary_bits) {
  Z1_BN p1(run.ctx.dmem);
  Z1_BN p2(run.ctx.dmem);
  Z1_BN step(run.ctx.dmem);
  do {
    TRY(Z1_BN_generate_x931_prime(run.sieve, p1, static_cast<int32_t>(auxiliary_bits), run.ctx));
    TRY(Z1_BN_generate_x931_prime(run.sieve, p2, kSecondAuxiliaryBits, run.ctx));
    TRY(draw_start(run, start, bits));
    TRY(first_candidate(prime, step, start, p1, p2, run.ctx));
    TRY(Z_RAND_CTX_set(run.sieve.rand, kRandOneTimePad, kPadModeOff, nullptr));
    TRY(z2_alg_rsa_x931_keygen_viable_prime(run, prime, step));
    TRY(Z_RAND_CTX_set(run.sieve.rand, kRandOneTimePad, kPadModeOn, nullptr));
  } while (Z1_BN_num_bits(prime) != bits);  // the start was at the very top of its range
  return LayerStatus::kOk;
}

// d = 1 / e mod lcm(p - 1, q - 1).
Sticky private_exponent(KeygenRun& run, Z1_BN& d, const Z1_BN& p, const Z1_BN& q) {
  Z1_BN_CTX& ctx = run.ctx;
  ScratchFrame frame(ctx);
  Z1_BN& lambda = frame.take();
  Z1_BN& other = frame.take();
  Z1_BN& common = frame.take();
  Z1_BN_sub(lambda, p, Z1_BN_value_one(), ctx);
  Z1_BN_sub(other, q, Z1_BN_value_one(), ctx);
  Z1_BN_gcd(common, lambda, other, ctx);
  Z1_BN_mul(lambda, lambda, other, ctx);
  Z1_BN_div(&lambda, nullptr, lambda, common, ctx);
  return Z1_BN_mod_inverse(d, run.e, lambda, ctx);
}

LayerStatus generate_for_strength(KeygenRun& run, uint32_t strength) {
  constexpr uint32_t kBitsBeyondStrength = kStrengthMargin + 1 + kSecondAuxiliaryBits + kSearchRoomBits;
  const uint32_t p_bits = run.bits / 2;
  const uint32_t q_bits = run.bits - p_bits;
  if (run.bits < kMinModulusBits || strength == 0 || strength > p_bits - kBitsBeyondStrength) {
    return LayerStatus::kBadParameter;
  }
  const uint32_t auxiliary_bits = strength + kStrengthMargin + 1;
  const uint32_t distance_bits = p_bits - strength - kStrengthMargin;

  TRY(run.key.extend(RsaKey::prime(kPrimeCount)));
  Z1_BN& q = run.key.writable(RsaKey::prime(0));
  Z1_BN& p = run.key.writable(RsaKey::prime(1));
  Z1_BN& d = run.key.writable(RsaKey::kPrivateExponent);
  Z1_BN p_start(run.ctx.dmem);
  Z1_BN q_start(run.ctx.dmem);
  TRY(z2_alg_rsa_x931_keygen_generate_prime(run, p, p_start, p_bits, auxiliary_bits));
  for (;;) {
    TRY(z2_alg_rsa_x931_keygen_generate_prime(run, q, q_start, q_bits, auxiliary_bits));
    if (!run.far_apart(p_start, q_start, distance_bits) || !run.far_apart(p, q, distance_bits)) continue;
    TRY(private_exponent(run, d, p, q));
    if (Z1_BN_num_bits(d) > q_bits) return LayerStatus::kOk;  // being odd, it then exceeds 2^q_bits
  }
}

LayerStatus z2_alg_rsa_x931_keygen(KeygenRun& run) { return generate_for_strength(run, kX931Strength); }
LayerStatus z2_alg_rsa_fips186_3_keygen(KeygenRun& run) { return generate_for_strength(run, run.strength); }

constexpr KeygenRecipe kX931 = {.generate = z2_alg_rsa_x931_keygen, .fixed_prime_count = kPrimeCount};
constexpr KeygenRecipe kFips186_3 = {.generate = z2_alg_rsa_fips186_3_keygen, .fixed_prime_count = kPrimeCount};
constexpr Z2_ALG_METH rsa_x931_keygen_meth = keygen_method(kX931);
constexpr Z2_ALG_METH rsa_fips1863_meth = keygen_method(kFips186_3);

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_rsa_x931_keygen() { return &rsa_x931_keygen_meth; }
const Z2_ALG_METH* Z2_ALG_METH_rsa_fips186_3_keygen() { return &rsa_fips1863_meth; }

}  // namespace velm
