// SHA-256, FIPS 180-2.
#include <array>

#include "common/support/endian.h"
#include "common/support/unroll.h"
#include "symmetric/digest/drivers.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

using State = std::array<uint32_t, 8>;

constexpr State kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

void z0_sha256_init(void* state) { *static_cast<State*>(state) = kInitial; }

void z0_sha256_block_C_fast(void* state, Bytes blocks) {
  State& hash = *static_cast<State*>(state);
  while (!blocks.empty()) {
    const uint8_t* block = take(blocks, 64).data();
    State v = hash;
    uint32_t w[16];
    unroll<64>([&](auto t) VELM_INLINE {
      using std::rotr;
      if constexpr (t < 16) {
        w[t] = load<kBig>(block + 4 * t);
      } else {
        const uint32_t x = w[(t - 15) % 16];
        const uint32_t y = w[(t - 2) % 16];
        w[t % 16] += (rotr(x, 7) ^ rotr(x, 18) ^ (x >> 3)) + w[(t - 7) % 16] + (rotr(y, 17) ^ rotr(y, 19) ^ (y >> 10));
      }
      const auto at = [&](size_t i) -> uint32_t& { return v[(i - t) % 8]; };
      const uint32_t a = at(0), b = at(1), c = at(2), e = at(4), f = at(5), g = at(6);
      at(7) += (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + (g ^ (e & (f ^ g))) + kRound[t] + w[t % 16];
      at(3) += at(7);
      at(7) += (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + (b ^ ((a ^ b) & (b ^ c)));
    });
    for (size_t i = 0; i < hash.size(); ++i) hash[i] += v[i];
  }
}

void z0_sha256_final(void* state, uint8_t* out) {
  for (size_t i = 0; i < 8; ++i) store<kBig>(out + 4 * i, (*static_cast<State*>(state))[i]);
}

constexpr digest_block kSha256Blocks = {
    .init = z0_sha256_init,
    .block = z0_sha256_block_C_fast,
    .final = z0_sha256_final,
    .state_size = sizeof(State),
    .packing = {.count = 8, .width = 4, .stride = 4},
};

constexpr uint8_t kSha256Oid[] = {0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};

}  // namespace

constexpr Z1_DGST_METH kSha256Fast = {
    .name = "sha256 C fast",
    .oid = item_of(kSha256Oid),
    .length = 32,
    .block_size = 64,
    .driver = &z0_digest_g64b_fast,
    .block_set = &kSha256Blocks,
    .type = Z1_DGST_METH::kTypeSha,
};

}  // namespace velm
