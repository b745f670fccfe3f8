// Shifts and single bits.

#include <algorithm>

#include "bignum/arithmetic.h"
#include "bignum/limb.h"

namespace velm {
namespace {

constexpr uint32_t mask_of(uint32_t bit) { return uint32_t{1} << bit % kWordBits; }

// The 32 bits of (high, low) that start at bit `shift`, which may be 0 to 32.
constexpr uint32_t funnel(uint32_t high, uint32_t low, uint32_t shift) {
  return static_cast<uint32_t>(join(high, low) >> shift);
}

}  // namespace

Sticky Z1_BN_lshift(Z1_BN& r, const Z1_BN& a, uint32_t bits, Z1_BN_CTX& ctx) {
  if (a.is_zero()) return Z1_BN_set_word(r, 0, ctx);
  const uint32_t gap = bits / kWordBits;
  const uint32_t shift = kWordBits - bits % kWordBits;
  const uint32_t n = a.used;
  if (failed(z0_bn_wexpand2(r, gap + n + 1, OldValue::kKeep, ctx))) return ctx.error;
  uint32_t* const to = r.words + gap;
  uint32_t high = 0;
  for (uint32_t i = n; i != 0; --i) {
    const uint32_t low = a.words[i - 1];
    to[i] = funnel(high, low, shift);
    high = low;
  }
  to[0] = funnel(high, 0, shift);
  std::fill_n(r.words, gap, 0);
  r.set_length(gap + n + 1, a.negative);
  return ctx.error;
}

Sticky Z1_BN_rshift(Z1_BN& r, const Z1_BN& a, uint32_t bits, Z1_BN_CTX& ctx) {
  const uint32_t gap = bits / kWordBits;
  if (gap >= a.used) return Z1_BN_set_word(r, 0, ctx);
  const uint32_t shift = bits % kWordBits;
  const uint32_t n = a.used - gap;
  if (failed(z0_bn_wexpand2(r, n, OldValue::kDrop, ctx))) return ctx.error;
  const uint32_t* const from = a.words + gap;
  for (uint32_t i = 0; i + 1 < n; ++i) r.words[i] = funnel(from[i + 1], from[i], shift);
  r.words[n - 1] = from[n - 1] >> shift;
  r.set_length(n, a.negative);
  return ctx.error;
}

Sticky Z1_BN_set_bit(Z1_BN& bn, uint32_t bit, Z1_BN_CTX& ctx) {
  const uint32_t word = bit / kWordBits;
  if (failed(zero_extend(bn, word + 1, ctx))) return ctx.error;
  bn.words[word] |= mask_of(bit);
  bn.used = std::max(bn.used, word + 1);
  return ctx.error;
}

void Z1_BN_clear_bit(Z1_BN& bn, uint32_t bit) {
  if (bit / kWordBits >= bn.used) return;
  bn.words[bit / kWordBits] &= ~mask_of(bit);
  bn.normalise();
}

bool Z1_BN_is_bit_set(const Z1_BN& bn, uint32_t bit) {
  return bit / kWordBits < bn.used && (bn.words[bit / kWordBits] & mask_of(bit)) != 0;
}

void Z1_BN_mask_bits(Z1_BN& bn, uint32_t bits) {
  const uint32_t word = bits / kWordBits;
  if (word >= bn.used) return;
  bn.words[word] &= mask_of(bits) - 1;
  bn.set_length(word + 1, bn.negative);
}

uint32_t trailing_zero_bits(const Z1_BN& bn) {
  for (uint32_t i = 0; i < bn.used; ++i) {
    if (bn.words[i] != 0) return i * kWordBits + static_cast<uint32_t>(std::countr_zero(bn.words[i]));
  }
  return 0;
}

}  // namespace velm
