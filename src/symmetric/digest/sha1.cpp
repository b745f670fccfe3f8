// SHA-1, FIPS 180-2, 6.1.
#include "common/support/oid.h"
#include "symmetric/digest/chaining.h"
#include "symmetric/digest/drivers.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

using State = std::array<uint32_t, 5>;

constexpr size_t kRounds = 80;
constexpr State kInitial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};

// 4.1.1 and 4.2.1: the function of round t, plus its constant.
VELM_INLINE inline uint32_t mix(size_t t, uint32_t x, uint32_t y, uint32_t z) {
  if (t < 20) return choose(x, y, z) + 0x5a827999;
  if (t < 40) return (x ^ y ^ z) + 0x6ed9eba1;
  // This is the majority of x, y and z. Its two terms never have a bit in common, so the sum
  // equals their OR.
  if (t < 60) return (y & z) + (x & (y ^ z)) + 0x8f1bbcdc;
  return (x ^ y ^ z) + 0xca62c1d6;
}

// 6.1.3: the schedule is kept in a window of sixteen words.
VELM_INLINE inline uint32_t schedule(Window<uint32_t>& w, const uint8_t* block, size_t t) {
  if (t < 16) return w[t] = load<kBig>(block + 4 * t);
  // w[t % 16] still holds word t - 16, the oldest one needed, and gives up its place to the new
  // word. Word 16 is made from words 13, 8, 2 and 0.
  return w[t % 16] = std::rotl(w[(t - 3) % 16] ^ w[(t - 8) % 16] ^ w[(t - 14) % 16] ^ w[t % 16], 1);
}

VELM_INLINE inline void step(State& variables, Window<uint32_t>& w, const uint8_t* block, size_t t) {
  // The names move round instead of the values: e takes the new value and serves as the next
  // round's a. b must be rotated last, since mix reads it unrotated.
  const auto [a, b, c, d, e] = named_in_round(variables, t);
  e += schedule(w, block, t) + mix(t, b, c, d) + std::rotl(a, 5);
  b = std::rotl(b, 30);
}

// Both forms are built from the same step, so a change there reaches both.
constexpr auto z0_sha1_block_C_fast = Compression<State, kRounds, step>::kFast;
constexpr auto z0_sha1_block_C_small16 = Compression<State, kRounds, step>::kSmall;

template <auto kBlock>
constexpr Z1_DGST_METH sha1(const char* name, const DigestDriver& driver) {
  return ChainedHash<kInitial, kBlock, kBig>::method(name, oid<1, 3, 14, 3, 2, 26>, driver, Z1_DGST_METH::kTypeSha);
}

}  // namespace

constexpr Z1_DGST_METH kSha1Fast = sha1<z0_sha1_block_C_fast>("sha1 C fast", z0_digest_g64b_fast);
constexpr Z1_DGST_METH kSha1Small = sha1<z0_sha1_block_C_small16>("sha1 C small16", z0_digest_g64b_small);

}  // namespace velm
