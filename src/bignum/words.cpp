#include "bignum/words.h"

#include "bignum/limb.h"

namespace velm {
namespace {

// r[i] = step(a[i], b[i], carry) for each limb and then for an odd word. The step works on double limbs, and the
// high half of its answer is the next carry.
template <class Step>
VELM_INLINE inline uint32_t carry_chain(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n, Step step) {
  const auto one = [&]<class Limb>(size_t i, Limb carry) VELM_INLINE {
    const Wide<Limb> sum = step(Wide<Limb>{ConstLimbs<Limb>{a}[i]}, ConstLimbs<Limb>{b}[i], carry);
    Limbs<Limb>{r}.set(i, static_cast<Limb>(sum));
    return high_half<Limb>(sum);
  };
  NativeLimb carry = 0;
#pragma GCC unroll 4
  for (size_t i = 0; i < n / kLimbWords<NativeLimb>; ++i) carry = one(i, carry);
  const auto word_carry = static_cast<uint32_t>(carry);
  return n % kLimbWords<NativeLimb> != 0 ? one(n - 1, word_carry) : word_carry;
}

}  // namespace

int32_t z0_bn_cmp_words(const uint32_t* a, const uint32_t* b, uint32_t n) {
  while (n-- != 0) {
    if (a[n] != b[n]) return a[n] > b[n] ? 1 : -1;
  }
  return 0;
}

uint32_t z0_bn_add_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  return carry_chain(r, a, b, n, [](auto x, auto y, auto carry) { return x + y + carry; });
}

uint32_t z0_bn_sub_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  return carry_chain(r, a, b, n, [](auto x, auto y, auto borrow) { return x - y - (borrow & 1); }) & 1;
}

uint32_t z0_bn_mul_words(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t w) {
  return carry_chain(r, a, a, n, [w](auto x, auto /*y*/, auto carry) { return x * w + carry; });
}

uint32_t z0_bn_mul_add_words(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t w) {
  return carry_chain(r, a, r, n, [w](auto x, auto y, auto carry) { return x * w + y + carry; });
}

void z0_bn_2s_comp(uint32_t* r, const uint32_t* a, uint32_t n) {
  carry_chain(r, a, a, n, [](auto x, auto /*y*/, auto borrow) { return -x - (borrow & 1); });
}

uint32_t z0_bn_abs_sub_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  const uint32_t borrow = z0_bn_sub_words(r, a, b, n);
  if (borrow != 0) z0_bn_2s_comp(r, r, n);
  return borrow;
}

uint32_t add_word(uint32_t* r, uint32_t n, uint32_t w) {
  for (uint32_t i = 0; i < n && w != 0; ++i) w = __builtin_add_overflow(r[i], w, &r[i]) ? 1 : 0;
  return w;
}

uint32_t sub_word(uint32_t* r, uint32_t n, uint32_t w) {
  for (uint32_t i = 0; i < n && w != 0; ++i) w = __builtin_sub_overflow(r[i], w, &r[i]) ? 1 : 0;
  return w;
}

}  // namespace velm
