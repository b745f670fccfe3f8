/*
 * Runs RSA key generation for the recipe that the method carries in its extra data. Settings
 * arrive one item at a time and are only stored; the generate operation then builds a KeygenRun
 * from them, lets the recipe find the primes and d, and derives the remaining numbers with
 * complete_key. The finished key stays in the layer's state and is read out number by number.
 * Changing a setting does not touch a key already generated, but the next generation discards it
 * before it starts.
 */
#include "pkalg/rsa/keygen.h"

#include "bignum/arithmetic.h"

namespace velm {
namespace {

constexpr uint32_t kSievePrimes = 4096;

constexpr uint32_t kDefaultExponentWord = 65537;
// The cast only satisfies the span's type: the word is a constant, so this number must never be
// written to. exponent() hands it out as const.
constexpr Z1_BN kDefaultExponent({const_cast<uint32_t*>(&kDefaultExponentWord), 1});

struct State {
  explicit State(Z_DMEM* mem) : given_exponent(mem), key(mem) {}

  const Z1_BN& exponent() const { return exponent_is_given ? given_exponent : kDefaultExponent; }

  uint32_t bits = 0;
  uint32_t prime_count = 0;
  uint32_t strength = 0;
  bool exponent_is_given = false;
  Z1_BN given_exponent;
  LayerStatus exponent_status = LayerStatus::kOk;  // of its loading: the generation reports it, not the set
  RsaKey key;                                      // without e
  Z1_BN_LIB* library = nullptr;
  Z_RAND_CTX* random = nullptr;
};

uint32_t prime_count_of(const Z2_ALG_CTX& ctx) {
  const uint32_t fixed = extra_of<KeygenRecipe>(ctx).fixed_prime_count;
  return fixed != 0 ? fixed : state_of<State>(ctx).prime_count;
}

// From the primes and d: the modulus, and the exponents and coefficients of RFC 8017, 3.2.
LayerStatus complete_key(RsaKey& key, Z1_BN_CTX& ctx) {
  ScratchFrame frame(ctx);
  Z1_BN& order = frame.take();
  // The modulus slot doubles as the running product. The reference holds because nothing here
  // extends the key, which could move its numbers.
  Z1_BN& product = key.writable(RsaKey::kModulus);
  Z1_BN_set_word(product, 1, ctx);
  for (uint32_t i = 0; i < key.prime_count(); ++i) {
    const Z1_BN& prime = key[RsaKey::prime(i)];
    Z1_BN_sub(order, prime, Z1_BN_value_one(), ctx);
    Z1_BN_mod(key.writable(RsaKey::exponent(i)), key[RsaKey::kPrivateExponent], order, ctx);
    // Here `product` is still the product of the earlier primes; once multiplied by this prime it
    // would have no inverse. For the primes 3 and 11, round 1 finds 3 * 4 = 12 = 1 mod 11, so the
    // coefficient is 4. The first prime has no predecessors and so no coefficient.
    if (i != 0) Z1_BN_mod_inverse(key.writable(RsaKey::coefficient(i)), product, prime, ctx);
    TRY(Z1_BN_mul(product, product, prime, ctx));
  }
  return ctx.error;
}

LayerStatus generate_key(Z2_ALG_CTX& ctx) {
  auto& state = state_of<State>(ctx);
  TRY(state.exponent_status);
  const Z1_BN& e = state.exponent();
  // An even e shares the factor 2 with prime - 1 and has no inverse; e = 1 would give d = 1. The
  // bound on the bits lets the recipes cast prime sizes to int32_t.
  if (!e.is_odd() || e.is_one() || state.bits > INT32_MAX) return LayerStatus::kBadParameter;

  Z1_BN_CTX scratch(ctx.mem);
  Z1_BN_PRIME_CTX sieve(ctx.mem);
  TRY(Z1_BN_CTX_set_bnlib(scratch, state.library));
  TRY(Z1_BN_PRIME_CTX_setup(sieve, state.random, kSievePrimes, scratch));
  KeygenRun run = {state.bits, prime_count_of(ctx), state.strength, e, state.key, sieve, scratch};
  TRY(extra_of<KeygenRecipe>(ctx).generate(run));
  return complete_key(state.key, scratch);
}

}  // namespace

bool KeygenRun::suits_exponent(const Z1_BN& prime) {
  ScratchFrame frame(ctx);
  Z1_BN& common = frame.take();
  // Reducing modulo e first keeps the gcd's operands no larger than e. With e = 3, the prime 7
  // gives 6 mod 3 = 0 and gcd 3, so it is refused; the prime 5 gives 1 and passes.
  Z1_BN_sub(common, prime, Z1_BN_value_one(), ctx);
  Z1_BN_mod(common, common, e, ctx);
  Z1_BN_gcd(common, common, e, ctx);
  return ctx.ok() && common.is_one();
}

bool KeygenRun::far_apart(const Z1_BN& a, const Z1_BN& b, uint32_t distance_bits) {
  ScratchFrame frame(ctx);
  Z1_BN& difference = frame.take();
  Z1_BN_sub(difference, a, b, ctx);
  return ctx.ok() && Z1_BN_num_bits(difference) >= distance_bits;
}

LayerStatus z2_alg_rsa_keygen_doit(Z2_ALG_CTX& ctx, void* /*block*/, uint32_t word) {
  TRY(accept(word, kNoBlock, kOpGenerateKey));
  RsaKey& key = state_of<State>(ctx).key;
  // The recipe expects an empty key. An operation refused by the line above leaves the previous
  // key in place.
  key.clear();
  const LayerStatus status = generate_key(ctx);
  if (failed(status)) key.clear();  // half a key is not to be read
  return status;
}

LayerStatus z2_alg_rsa_keygen_ctrl(Z2_ALG_CTX& ctx, AlgCommand command) { return state_ctrl<State>(ctx, command); }

LayerStatus z2_alg_rsa_keygen_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  auto& state = state_of<State>(ctx);
  if (item == kItemRandom) state.random = object_as<Z_RAND_CTX>(value);
  if (item == kItemLibrary) state.library = object_as<Z1_BN_LIB>(value);
  if (item == kItemRsaPrimeCount) state.prime_count = value_as<uint32_t>(value);
  if (item == kItemRsaModulusBits) state.bits = value_as<uint32_t>(value);
  if (item == kItemRsaStrength) state.strength = value_as<uint32_t>(value);
  if (item == kItemRsaGenerationExponent) {
    // Set even if loading fails, so that a bad exponent fails the generation instead of silently
    // giving way to the default.
    state.exponent_is_given = true;
    state.exponent_status = load_number(state.given_exponent, value);
  }
  return LayerStatus::kOk;
}

LayerStatus z2_alg_rsa_keygen_get(Z2_ALG_CTX& ctx, AlgItem item, void* out) {
  if (item.type != kAlgRsaKey) return LayerStatus::kNotSupported;
  if (!RsaKey::is_component(item)) return LayerStatus::kNoSuchComponent;
  const uint32_t index = RsaKey::index_of(item);
  // The first test keeps the unsigned subtraction from wrapping. With two primes, indices 3 to 8
  // belong to primes 0 and 1, and index 9 gives 6 / 3 = 2, which is refused. The limit is the
  // configured count, so before a generation a valid component reads as zero.
  const bool past_primes =
      index >= RsaKey::prime(0) && (index - RsaKey::prime(0)) / RsaKey::kPerPrime >= prime_count_of(ctx);
  if (past_primes || index == RsaKey::coefficient(0)) return LayerStatus::kNoSuchComponent;
  const auto& state = state_of<State>(ctx);
  return answer_number(out, index == RsaKey::kPublicExponent ? state.exponent() : state.key[index]);
}

}  // namespace velm
