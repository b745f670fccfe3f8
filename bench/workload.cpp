/*
 * Holds the fixed inputs that the measurements share, and the exit for a run that goes wrong. Each
 * accessor builds its bytes in a function-local static on the first call and returns a span over
 * them, so the span stays valid for later callers and the bytes are not rebuilt.
 */
#include "workload.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace velm::bench {
namespace {

// Byte i is i * step + 1 modulo 256: step 7 gives 1, 8, 15.
template <size_t kSize>
std::array<uint8_t, kSize> filled(uint8_t step) {
  std::array<uint8_t, kSize> bytes{};
  for (size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(i * step + 1);
  return bytes;
}

// Unchecked, and upper case only: 'C' gives 67 - 65 + 10 = 12.
constexpr uint8_t from_hex(char digit) { return static_cast<uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10); }

// RFC 3526, section 3.
constexpr char kModp2048[] =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
    "83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
    "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA0510"
    "15728E5A8AACAA68FFFFFFFFFFFFFFFF";

}  // namespace

std::span<const uint8_t> message() {
  static const auto bytes = filled<kMessageBytes>(7);
  return bytes;
}

std::span<const uint8_t> key_bytes() {
  static const auto bytes = filled<24>(13);
  return bytes;
}

std::span<const uint8_t> iv_bytes() {
  static const auto bytes = filled<16>(29);
  return bytes;
}

std::span<const uint8_t> dh_prime() {
  static const auto bytes = [] {
    // The - 1 drops the literal's terminating zero, so 512 digits make 256 bytes.
    std::array<uint8_t, (sizeof kModp2048 - 1) / 2> prime{};
    for (size_t i = 0; i < prime.size(); ++i) {
      prime[i] = static_cast<uint8_t>(from_hex(kModp2048[2 * i]) << 4 | from_hex(kModp2048[2 * i + 1]));
    }
    return prime;
  }();
  return bytes;
}

void fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace velm::bench
