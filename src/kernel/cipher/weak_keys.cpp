#include "kernel/cipher/weak_keys.h"

namespace velm {
namespace {

constexpr size_t kDesKeySize = 8;
constexpr uint32_t kHalfBits = 28;
constexpr uint32_t kHalfMask = (1U << kHalfBits) - 1;

// Bit `number` of every byte, the last byte first. Bits are numbered from 1 at the top, as in FIPS 46-3.
uint32_t column(Bytes key, uint32_t number) {
  uint32_t bits = 0;
  for (size_t i = 0; i < kDesKeySize; ++i) bits |= ((key[i] >> (8 - number)) & 1U) << i;
  return bits;
}

// Whether a half repeats 0000, 1111, 0101, 1010, 0011, 0110, 1100 or 1001: just those are kept or complemented by a
// rotation of two bits.
bool is_periodic(uint32_t half) {
  const uint32_t change = (half ^ (half << 2 | half >> (kHalfBits - 2))) & kHalfMask;
  return change == 0 || change == kHalfMask;
}

// The 64 keys are those of which permuted choice 1 makes two periodic halves.
bool is_weak(Bytes key) {
  const uint32_t c = column(key, 1) << 20 | column(key, 2) << 12 | column(key, 3) << 4 | column(key, 4) >> 4;
  const uint32_t d = column(key, 7) << 20 | column(key, 6) << 12 | column(key, 5) << 4 | (column(key, 4) & 0xf);
  return is_periodic(c) && is_periodic(d);
}

}  // namespace

bool z_crn_is_des_weak_key(Bytes key) {
  bool weak = false;
  while (key.size() >= kDesKeySize) weak |= is_weak(take(key, kDesKeySize));
  return weak;
}

}  // namespace velm
