// DSA domain parameters from a seed: FIPS 186-2, appendices 2.2 and 4, and FIPS 186-3, A.1.1.2 and A.2.3.
//
// Both standards hash the numbers seed, seed + 1, seed + 2 ... in turn: the first one or two digests make q, and the
// rest make candidates for p.

#include <array>

#include "bignum/arithmetic.h"
#include "bignum/exponentiation.h"
#include "bignum/prime.h"
#include "common/support/endian.h"
#include "common/support/owned.h"
#include "pkalg/dsa/dsa.h"
#include "pkalg/layer.h"
#include "symmetric/digest/digest.h"

namespace velm {
namespace {

constexpr uint32_t kSievePrimes = 1024;
constexpr uint32_t kPrimalityRounds = 50;
constexpr uint32_t kContextIndex = 1;  // what a query for the exponentiation method would name

using Digest = std::array<uint8_t, kMaxDigestSize>;

// A big-endian number in the first `length` bytes of storage. The length is fixed while counting,
// so leading zeros are kept and hashed too.
struct Seed {
  MutableBytes bytes() { return {storage.data(), length}; }

  // Adds 1 to the big-endian number, which wraps.
  void increment() {
    // The carry moves left for as long as a byte wraps to 0. 01 FF becomes 01 00, then 02 00, and
    // stops there; FF FF ends as 00 00. With a length of 0 nothing is touched.
    for (uint32_t i = length; i != 0 && ++storage[i - 1] == 0;) --i;
  }

  std::array<uint8_t, kDsaMaxSeedSize> storage = {};
  uint32_t length = 0;
};

struct ParameterGenerator {
  explicit ParameterGenerator(Z_DMEM* mem) : p(mem), q(mem), g(mem), ctx(mem) {}

  uint32_t prime_bits = 0;
  uint32_t subprime_bits = 0;  // 0 stands for 160
  const Z1_DGST_METH* digest = nullptr;
  Z_RAND_CTX* rand = nullptr;
  // Set by set_seed alone, not by a drawn seed. The FIPS 186-3 start therefore draws afresh on a
  // repeated run, unless the caller gave a seed.
  bool seed_given = false;
  Seed seed;  // after a run, the one that made q

  // The search works directly in p and q, so after a failed run they can hold candidates that
  // passed no test.
  Z1_BN p, q, g;
  uint32_t counter = 0;
  uint32_t h = 0;
  Z1_BN_CTX ctx;
};

// One run of a generator.
struct Search {
  // The order of the members matters: primes is built from ctx.dmem, so ctx has to be declared
  // before it.
  explicit Search(ParameterGenerator& generator) : state(generator), ctx(generator.ctx), primes(ctx.dmem) {}

  ParameterGenerator& state;
  Z1_BN_CTX& ctx;
  Z1_BN_PRIME_CTX primes;
  Owned<Z1_DGST_CTX> hash;
  uint32_t digest_size = 0;
  uint32_t prime_bits = 0;
  uint32_t subprime_bits = 0;
  Seed next;  // seed + offset
};

// What tells the two standards apart.
struct Standard {
  LayerStatus (*begin)(Search& search);  // settles the sizes and the first seed
  uint32_t subprime_digests;             // so many are XORed to make q
  uint32_t candidates_per_seed;
  LayerStatus (*make_generator)(Search& search, const Z1_BN& cofactor);
};

// Fills exactly seed.length bytes, so the length must be settled before the call.
LayerStatus draw_seed(ParameterGenerator& state) { return draw_exactly(state.rand, state.seed.bytes()); }

// Hashes the current number and then steps on, so that successive calls digest seed, seed + 1,
// seed + 2 without the caller keeping an offset.
LayerStatus next_digest(Search& search, uint8_t* out) {
  TRY(Z1_DGST_CTX_digest(search.hash.get(), search.next.bytes(), out));
  search.next.increment();
  return LayerStatus::kOk;
}

// The sieve spares seven of eight candidates their exponentiation, and changes no verdict.
LayerStatus test_prime(Search& search, const Z1_BN& candidate, bool* prime) {
  *prime = false;
  // A small factor is a verdict and not a failure: *prime is already false, and the status is
  // whatever error the context holds.
  if (has_small_factor(search.primes, candidate)) return search.ctx.error;
  return Z1_BN_is_miller_rabin_prime(search.primes, candidate, kPrimalityRounds, search.ctx, prime);
}

// The low bits of a big-endian number, with the top one of them set.
Sticky load_with_top_bit(Z1_BN& number, Bytes bytes, uint32_t bits, Z1_BN_CTX& ctx) {
  // With bits = 160 the bits from 160 up are cut and bit 159 is set, which puts the number between
  // 2^159 and 2^160 - 1. The first results go unchecked because an error stays in ctx and the last
  // call answers it.
  Z1_BN_bin2bn(number, bytes, ctx);
  Z1_BN_mask_bits(number, bits);
  return Z1_BN_set_bit(number, bits - 1, ctx);
}

// The sum starts at zero, so a single digest passes through the XOR unchanged, while two give
// Hash(seed) XOR Hash(seed + 1). The digests used up here are not hashed again for p, since
// search.next has moved past them.
LayerStatus try_subprime(Search& search, uint32_t digests, bool* found) {
  Digest sum = {};
  Digest term = {};
  for (; digests != 0; --digests) {
    TRY(next_digest(search, term.data()));
    xor_bytes(sum.data(), sum.data(), term.data(), search.digest_size);
  }
  Z1_BN& q = search.state.q;
  load_with_top_bit(q, Bytes(sum).first(search.digest_size), search.subprime_bits, search.ctx);
  // An even q could not be prime, so the low bit is forced as well.
  TRY(Z1_BN_set_bit(q, 0, search.ctx));
  return test_prime(search, q, found);
}

// Expects q in the state and search.next just behind the numbers that made q. It answers kOk with
// *found false when the candidates run out.
LayerStatus try_primes(Search& search, uint32_t candidates, bool* found) {
  Z1_BN& p = search.state.p;
  Z1_BN_CTX& ctx = search.ctx;
  Z1_BN twice_q(ctx.dmem), excess(ctx.dmem);
  Z1_BN_lshift1(twice_q, search.state.q, ctx);
  Buffer digests;
  // Whole digests are needed, because the loop that fills the buffer steps back by digest_size and
  // must land exactly on its beginning. For a p of 1024 bits and digests of 20 bytes that is 7
  // digests, or 140 bytes.
  TRY(digests.allocate(size_t{ceil_div(search.prime_bits, 8 * search.digest_size)} * search.digest_size, ctx.dmem));

  *found = false;
  for (uint32_t counter = 0; counter < candidates && !*found; ++counter) {
    // The first digest is the least significant.
    for (uint8_t* at = digests.end(); at != digests.begin();) TRY(next_digest(search, at -= search.digest_size));
    // The digests may hold more bits than p has; of 1120 bits only the low 1024 stay.
    load_with_top_bit(p, digests, search.prime_bits, ctx);
    // Makes p = 1 mod 2q, so that p is odd and q divides p - 1. With q = 11 and a candidate of
    // 150, the excess over a multiple of 22 is 18, and 150 - 18 + 1 = 133 = 6 * 22 + 1.
    Z1_BN_mod(excess, p, twice_q, ctx);
    Z1_BN_sub(p, p, excess, ctx);
    TRY(Z1_BN_add_signed_word(p, Sign::kPlus, 1, ctx));
    // Taking off the excess can cost the top bit. With 8 bits and q = 11, 130 becomes 111, which
    // has only 7. Such a candidate is skipped but still counted, so the counter matches the number
    // of digests used.
    if (Z1_BN_num_bits(p) == search.prime_bits) TRY(test_prime(search, p, found));
    if (*found) search.state.counter = counter;
  }
  return LayerStatus::kOk;
}

// Tries one seed after another until one gives both primes. There is no limit on the seeds, and
// even a seed from the caller is replaced when it fails.
LayerStatus find_primes(Search& search, const Standard& standard) {
  for (;;) {
    // Counting happens in a copy, so state.seed still holds the starting value when the search
    // succeeds, and that is what the caller is told.
    search.next = search.state.seed;
    bool found = false;
    TRY(try_subprime(search, standard.subprime_digests, &found));
    if (found) TRY(try_primes(search, standard.candidates_per_seed, &found));
    if (found) return LayerStatus::kOk;
    TRY(draw_seed(search.state));
  }
}

// FIPS 186-2.

// Any seed that the state holds is tried first, and only its first 160 bits count.
LayerStatus begin_fips186_2(Search& search) {
  // q is made from all 160 bits of the XORed digests, so the digest must have exactly 20 bytes.
  if (search.digest_size != kDsaValueSize) return LayerStatus::kBadValue;
  ParameterGenerator& state = search.state;
  // Rounds up to a multiple of 64: 1000 becomes 16 * 64 = 1024, and 1024 stays.
  search.prime_bits = ceil_div(state.prime_bits, kDsaPrimeBitsStep) * kDsaPrimeBitsStep;
  search.subprime_bits = kDsaSubprimeBits;
  // The exchange asks whether there was a seed and sets the length to 20 in one step. A seed of 32
  // bytes is cut to its first 20, and draw_seed finds the length it needs.
  const bool has_seed = std::exchange(state.seed.length, kDsaValueSize) != 0;
  return has_seed ? LayerStatus::kOk : draw_seed(state);
}

// g = h^cofactor, for the first h from 2 on that does not give 1.
LayerStatus make_generator_fips186_2(Search& search, const Z1_BN& cofactor) {
  ParameterGenerator& state = search.state;
  // One below the first h, since the loop increments before use.
  state.h = 1;
  do {
    Z1_BN_set_word(state.g, ++state.h, search.ctx);
    // As p is prime and cofactor is (p - 1) / q, the q-th power of the result is 1. A result other
    // than 1 therefore has order q, which is what g needs.
    TRY(Z1_BN_mod_exp(state.g, state.g, cofactor, state.p, search.ctx));
  } while (state.g.is_one());
  return LayerStatus::kOk;
}

// FIPS 186-3.

LayerStatus begin_fips186_3(Search& search) {
  ParameterGenerator& state = search.state;
  search.prime_bits = state.prime_bits;
  search.subprime_bits = state.subprime_bits != 0 ? state.subprime_bits : kDsaSubprimeBits;
  // q comes from a single digest, which must have enough bits: 20 bytes serve 160 bits, but 256
  // bits need 32 bytes.
  if (search.subprime_bits > 8 * search.digest_size) return LayerStatus::kBadValue;
  if (search.subprime_bits < kDsaSubprimeBits || 2 * search.subprime_bits > search.prime_bits) {
    return LayerStatus::kBadParameter;
  }
  // A drawn seed is as long as q, such as 28 bytes for 224 bits. The length of a given seed is
  // left alone.
  if (state.seed.length == 0) state.seed.length = ceil_div(search.subprime_bits, 8);
  return state.seed_given ? LayerStatus::kOk : draw_seed(state);
}

// g = Hash(seed || "ggen" || index || count)^cofactor, for the first count that gives at least 2.
LayerStatus make_generator_fips186_3(Search& search, const Z1_BN& cofactor) {
  constexpr uint8_t kLabelAndIndex[] = {'g', 'g', 'e', 'n', 1};
  ParameterGenerator& state = search.state;
  // The 16-bit count wraps from 65535 to 0, which ends the loop after 65535 tries.
  for (uint16_t count = 1; count != 0; ++count) {
    std::array<uint8_t, sizeof count> count_bytes;
    store<kBig>(count_bytes.data(), count);
    Digest digest;
    // The seed here is the one that made q, not search.next, so the generator can be recomputed
    // from the seed that is answered.
    TRY(digest_pieces(search.hash.get(), {state.seed.bytes(), kLabelAndIndex, count_bytes}, digest.data()));
    Z1_BN_bin2bn(state.g, Bytes(digest).first(search.digest_size), search.ctx);
    TRY(Z1_BN_mod_exp(state.g, state.g, cofactor, state.p, search.ctx));
    if (!state.g.is_zero() && !state.g.is_one()) return LayerStatus::kOk;
  }
  return LayerStatus::kRefused;
}

// The layer.

LayerStatus z2_alg_dsapgen(Z2_ALG_CTX& layer, void* /*block*/, uint32_t word) {
  TRY(accept(word, kWordBlock, kOpGenerateParameters));
  const auto& standard = extra_of<Standard>(layer);
  auto& state = state_of<ParameterGenerator>(layer);
  if (state.digest == nullptr) return LayerStatus::kNoDigest;
  if (state.prime_bits < kDsaMinPrimeBits || state.prime_bits > kDsaMaxPrimeBits) return LayerStatus::kBadParameter;

  // An error of an earlier run would otherwise stay in the context and fail this one.
  state.ctx.error = LayerStatus::kOk;
  Search search(state);
  TRY(Z1_BN_PRIME_CTX_setup(search.primes, state.rand, kSievePrimes, state.ctx));
  TRY(Z1_DGST_CTX_new_digest(search.hash.out(), state.digest, layer.mem));
  // The digest size has to be known before begin, which checks it against q; begin in turn settles
  // the sizes and the seed that find_primes works with.
  TRY(Z1_DGST_CTX_get(search.hash.get(), DigestControl::kLength, &search.digest_size));
  TRY(standard.begin(search));
  TRY(find_primes(search, standard));

  Z1_BN cofactor(layer.mem);
  TRY(Z1_BN_div(&cofactor, nullptr, state.p, state.q, state.ctx));  // the remainder is the 1 of (p - 1) / q
  return standard.make_generator(search, cofactor);
}

LayerStatus set_seed(ParameterGenerator& state, Bytes seed) {
  // The check comes before the copy, as storage has room for kDsaMaxSeedSize bytes. A refused seed
  // leaves the former one in place.
  if (seed.size() < kDsaMinSeedSize || seed.size() > kDsaMaxSeedSize) return LayerStatus::kBadLength;
  copy_bytes(state.seed.storage.data(), seed);
  state.seed.length = length_of(seed);
  state.seed_given = true;
  return LayerStatus::kOk;
}

LayerStatus answer_seed(AlgBytes& out, Bytes seed) {
  // Without a buffer only the length is answered, so a caller can ask for the size first.
  if (out.data != nullptr) {
    if (out.length < seed.size()) return LayerStatus::kBufferTooSmall;
    copy_bytes(out.data, seed);
  }
  out.length = length_of(seed);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsapgen_set(Z2_ALG_CTX& layer, AlgItem item, const void* value) {
  auto& state = state_of<ParameterGenerator>(layer);
  if (item == kItemDsaSeed) return set_seed(state, item_bytes(value));
  // Sizes are stored as they come and checked when a run starts, so they can be set in any order.
  if (item == kItemDsaPrimeBits) state.prime_bits = value_as<uint32_t>(value);
  if (item == kItemDsaSubprimeBits) state.subprime_bits = value_as<uint32_t>(value);
  // Only the pointer is kept, so the method must still exist when a run starts.
  if (item == kItemDsaDigest) state.digest = static_cast<const Z1_DGST_METH*>(value);
  if (item == kItemRandom) state.rand = object_as<Z_RAND_CTX>(value);
  if (item == kItemLibrary) state.ctx.lib = object_as<Z1_BN_LIB>(value);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsapgen_get(Z2_ALG_CTX& layer, AlgItem item, void* out) {
  auto& state = state_of<ParameterGenerator>(layer);
  if (item == kItemDsaP) return answer_number(out, state.p);
  if (item == kItemDsaQ) return answer_number(out, state.q);
  if (item == kItemDsaG) return answer_number(out, state.g);
  if (item == kItemDsaSeedUsed) return answer_seed(*static_cast<AlgBytes*>(out), state.seed.bytes());
  if (item == kItemDsaCounter) return layer_answer<uint32_t>(out, state.counter);
  if (item == kItemDsaH) return layer_answer<uint32_t>(out, state.h);
  if (item != kQueryMethodName) return LayerStatus::kNotSupported;
  auto& query = *static_cast<AlgMethodName*>(out);
  // The numbers made here are raised without a context in the state, so the known index has no
  // method to name, and any other index names no context.
  query.name = query.index == kContextIndex ? kNoMethodName : kNoSuchContextName;
  return LayerStatus::kOk;
}

constexpr Standard kFips186_2 = {
    .begin = begin_fips186_2,
    .subprime_digests = 2,
    .candidates_per_seed = 4096,
    .make_generator = make_generator_fips186_2,
};

// The standard allows 4L candidates. A verifier accepts any counter below that.
constexpr Standard kFips186_3 = {
    .begin = begin_fips186_3,
    .subprime_digests = 1,
    .candidates_per_seed = 4095,
    .make_generator = make_generator_fips186_3,
};

// One table for each standard: the functions are shared, and z2_alg_dsapgen finds its steps and
// limits through `extra`.
template <const Standard& kStandard>
constexpr Z2_ALG_METH kParameterGeneration = {
    .op = z2_alg_dsapgen,
    .ctrl = state_ctrl<ParameterGenerator>,
    .set = z2_alg_dsapgen_set,
    .get = z2_alg_dsapgen_get,
    .extra = &kStandard,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_dsapgen_fips186_2() { return &kParameterGeneration<kFips186_2>; }
const Z2_ALG_METH* Z2_ALG_METH_dsapgen_fips186_3() { return &kParameterGeneration<kFips186_3>; }

}  // namespace velm
