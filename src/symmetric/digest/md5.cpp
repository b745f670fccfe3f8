// MD5, RFC 1321.
#include "common/support/oid.h"
#include "symmetric/digest/chaining.h"
#include "symmetric/digest/drivers.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

using State = std::array<uint32_t, 4>;

constexpr size_t kSteps = 64;
constexpr State kInitial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// 3.4: the integer part of 2^32 |sin(i)|, for i from 1.
// clang-format off
constexpr uint32_t md5_mask[kSteps] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// clang-format on

// Step t of a round takes the word first + stride t of the block, and the rotations in turn.
struct Round {
  uint8_t first;
  uint8_t stride;
  uint8_t rotations[4];
};
constexpr Round kRounds[] = {
    {.first = 0, .stride = 1, .rotations = {7, 12, 17, 22}},
    {.first = 1, .stride = 5, .rotations = {5, 9, 14, 20}},
    {.first = 5, .stride = 3, .rotations = {4, 11, 16, 23}},
    {.first = 0, .stride = 7, .rotations = {6, 10, 15, 21}},
};

// F, G, H and I.
VELM_INLINE inline uint32_t mix(size_t t, uint32_t x, uint32_t y, uint32_t z) {
  if (t < 16) return choose(x, y, z);
  if (t < 32) return (y & ~z) + (x & z);
  if (t < 48) return x ^ (y ^ z);
  return y ^ (x | ~z);
}

// MD5 takes the words of the block as they are, and needs no schedule.
VELM_INLINE inline void step(State& variables, Window<uint32_t>& /*schedule*/, const uint8_t* block, size_t t) {
  const Round& round = kRounds[t / 16];
  const auto [a, b, c, d] = named_in_round(variables, t);
  a += load<kLittle>(block + 4 * ((round.first + round.stride * t) % 16)) + md5_mask[t];
  a = b + std::rotl(a + mix(t, b, c, d), round.rotations[t % 4]);
}

constexpr auto z0_md5_block_C_fast = Compression<State, kSteps, step>::kFast;
constexpr auto z0_md5_block_C_small = Compression<State, kSteps, step>::kSmall;

template <auto kBlock>
constexpr Z1_DGST_METH md5(const char* name, const DigestDriver& driver) {
  return ChainedHash<kInitial, kBlock, kLittle>::method(name, oid<1, 2, 840, 113549, 2, 5>, driver,
                                                        Z1_DGST_METH::kTypeOther);
}

}  // namespace

constexpr Z1_DGST_METH kMd5Fast = md5<z0_md5_block_C_fast>("md5 C fast", z0_digest_g64l_fast);
constexpr Z1_DGST_METH kMd5Small = md5<z0_md5_block_C_small>("md5 C small", z0_digest_g64l_small);

}  // namespace velm
