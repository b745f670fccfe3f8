#include "bignum/prime.h"

#include <algorithm>
#include <optional>

#include "bignum/arithmetic.h"
#include "bignum/divisor.h"
#include "bignum/small_primes.h"
#include "common/module/dmem/heap.h"

namespace velm {
namespace {

constexpr uint32_t kMinCount = 4;
constexpr uint32_t kDefaultCount = 256;
constexpr uint32_t kSearchRounds = 5;

// The offsets that one set of residues serves: a residue plus an offset must fit a word.
constexpr uint32_t kSieveSpan = uint32_t{1} << 31;

// The first even offset from `offset` on that leaves every odd small prime a residue of at least `least`.
std::optional<uint32_t> sieve(const Z1_BN_PRIME_CTX& pctx, uint32_t offset, uint32_t least) {
  for (; offset < kSieveSpan; offset += 2) {
    uint32_t i = 1;
    while (i < pctx.count && (pctx.residues[i] + offset) % pctx.primes[i] >= least) ++i;
    if (i >= pctx.count) return offset;
  }
  return std::nullopt;
}

// Below this size the sieve may pass no prime at all. From it on, it passes at least the safe primes.
int32_t min_prime_bits(const Z1_BN_PRIME_CTX& pctx) {
  constexpr uint32_t kFirstSafeSize = 6;  // 59 is the first safe prime but 7 with its top two bits set
  const uint32_t largest = pctx.count != 0 ? pctx.primes[pctx.count - 1] : 0;
  return static_cast<int32_t>(std::max(Z0_BN_num_bits_word(largest) + 2, kFirstSafeSize));
}

// Unlike Z1_BN_rand, this sets one top bit and draws no spare byte.
LayerStatus draw_x931_start(Z1_BN& start, const Z1_BN_PRIME_CTX& pctx, uint32_t bits, Z1_BN_CTX& ctx) {
  Buffer bytes;
  TRY(bytes.allocate(ceil_div(bits, 8), ctx.dmem));
  TRY(draw_exactly(pctx.rand, bytes));
  TRY(Z1_BN_bin2bn(start, bytes, ctx));
  Z1_BN_mask_bits(start, bits);
  Z1_BN_set_bit(start, bits - 1, ctx);
  return Z1_BN_set_bit(start, 0, ctx);
}

// Raises an odd number to the first probable prime at or above it that is beyond the small primes.
LayerStatus raise_to_prime(Z1_BN& candidate, Z1_BN_PRIME_CTX& pctx, Z1_BN_CTX& ctx) {
  for (;;) {
    small_residues(pctx.residues, candidate, pctx);
    uint32_t reached = 0;
    for (auto offset = sieve(pctx, 0, 1); offset; offset = sieve(pctx, reached + 2, 1)) {
      Z1_BN_add_signed_word(candidate, Sign::kPlus, *offset - reached, ctx);
      reached = *offset;
      bool prime = false;
      TRY(Z1_BN_is_miller_rabin_prime(pctx, candidate, Z1_BN_calculate_miller_rabin_checks(candidate), ctx, &prime));
      if (prime) return LayerStatus::kOk;
    }
    TRY(Z1_BN_add_signed_word(candidate, Sign::kPlus, kSieveSpan - reached, ctx));
  }
}

}  // namespace

void Z1_BN_PRIME_CTX::clear() {
  Z_DMEM_zfree(std::exchange(residues, nullptr), count * sizeof *residues, dmem);
  primes = nullptr;
  count = 0;
  rounds = 0;
  rand = nullptr;
}

void Z1_BN_PRIME_CTX_init(Z1_BN_PRIME_CTX& pctx, Z_DMEM* dmem) {
  pctx.clear();
  pctx.dmem = dmem;
}

LayerStatus Z1_BN_PRIME_CTX_setup(Z1_BN_PRIME_CTX& pctx, Z_RAND_CTX* rand, uint32_t count, Z1_BN_CTX& ctx) {
  TRY(ctx.error);
  count = count < kMinCount ? kDefaultCount : std::min<uint32_t>(count, kSmallPrimes.size());
  pctx.clear();
  void* residues = nullptr;
  TRY(Z_DMEM_malloc(&residues, count * sizeof *pctx.residues, pctx.dmem, 0));
  pctx.primes = kSmallPrimes.data();
  pctx.residues = static_cast<uint16_t*>(residues);
  pctx.count = count;
  pctx.rounds = kSearchRounds;
  pctx.rand = rand;
  return LayerStatus::kOk;
}

void small_residues(uint16_t* residues, const Z1_BN& x, const Z1_BN_PRIME_CTX& pctx) {
  // One pass over x serves as many primes as a limb holds.
  for (uint32_t first = 0, end = 0; first < pctx.count;) {
    NativeLimb product = 1;
    for (NativeLimb next = 0; end < pctx.count && !__builtin_mul_overflow(product, pctx.primes[end], &next); ++end) {
      product = next;
    }
    const NativeLimb rest = limb_remainder(x, product);
    for (; first < end; ++first) residues[first] = static_cast<uint16_t>(rest % pctx.primes[first]);
  }
}

bool has_small_factor(Z1_BN_PRIME_CTX& pctx, const Z1_BN& x) {
  small_residues(pctx.residues, x, pctx);
  return std::count(pctx.residues, pctx.residues + pctx.count, 0) != 0;
}

LayerStatus Z1_BN_generate_prime(Z1_BN_PRIME_CTX& pctx, Z1_BN& bn, int32_t bits, Z1_BN_CTX& ctx) {
  if (bits < min_prime_bits(pctx)) return ctx.record(LayerStatus::kBadParameter);
  for (bool prime = false; !prime;) {
    TRY(Z1_BN_rand(bn, pctx.rand, bits, TopBits::kTwoSet, BottomBit::kSet, ctx));
    small_residues(pctx.residues, bn, pctx);
    const std::optional<uint32_t> offset = sieve(pctx, 0, 2);
    if (!offset) continue;
    TRY(Z1_BN_add_signed_word(bn, Sign::kPlus, *offset, ctx));
    if (Z1_BN_is_bit_set(bn, bits)) continue;  // it has outgrown its size
    TRY(Z1_BN_is_prime(&prime, pctx, bn, pctx.rounds, ctx));
  }
  return LayerStatus::kOk;
}

LayerStatus Z1_BN_generate_x931_prime(Z1_BN_PRIME_CTX& pctx, Z1_BN& bn, int32_t bits, Z1_BN_CTX& ctx) {
  if (bits < 1) ctx.record(LayerStatus::kBadParameter);
  ScratchFrame frame(ctx);
  Z1_BN& candidate = frame.take();
  TRY(ctx.error);
  TRY(draw_x931_start(candidate, pctx, bits, ctx));
  // A pad holds the starting values only; the bases of the tests must not use it up.
  TRY(Z_RAND_CTX_set(pctx.rand, kRandOneTimePad, kPadModeOff, nullptr));
  TRY(raise_to_prime(candidate, pctx, ctx));
  TRY(Z1_BN_copy(bn, candidate, ctx));
  return Z_RAND_CTX_set(pctx.rand, kRandOneTimePad, kPadModeOn, nullptr);
}

}  // namespace velm
