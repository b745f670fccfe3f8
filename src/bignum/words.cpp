/*
 * Runs the carrying kernels through one loop, carry_chain, which takes native limbs first and then
 * an odd top word. Each kernel supplies only the step for one position, generic in its width, and
 * the chain hands the carry or borrow from one step to the next. The remaining functions work word
 * by word or build on these kernels.
 */
#include "bignum/words.h"

#include "bignum/limb.h"

namespace velm {
namespace {

// r[i] = step(a[i], b[i], carry) for each limb and then for an odd word. The step updates the carry, which fits a word.
template <class Step>
VELM_INLINE inline uint32_t carry_chain(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n, Step step) {
  const size_t limbs = n / kLimbWords<NativeLimb>;
  NativeLimb carry = 0;
  for (size_t i = 0; i < limbs; ++i) {
    Limbs<NativeLimb>{r}.set(i, step(ConstLimbs<NativeLimb>{a}[i], ConstLimbs<NativeLimb>{b}[i], carry));
  }
  // Narrowing loses nothing even for multiply_add: with 64-bit limbs the largest sum is (2^64 - 1)
  // * (2^32 - 1) + (2^64 - 1) + (2^32 - 1) = 2^96 - 1, whose high half is 2^32 - 1.
  auto word_carry = static_cast<uint32_t>(carry);
  if (n % kLimbWords<NativeLimb> != 0) r[n - 1] = step(a[n - 1], b[n - 1], word_carry);
  return word_carry;
}

template <class Limb>
VELM_INLINE inline Limb multiply_add(Limb a, uint32_t w, Limb addend, Limb& carry) {
  const Wide<Limb> sum = Wide<Limb>{a} * w + addend + carry;
  carry = high_half<Limb>(sum);
  return static_cast<Limb>(sum);
}

}  // namespace

int32_t z0_bn_cmp_words(const uint32_t* a, const uint32_t* b, uint32_t n) {
  // The highest differing word decides, so the scan runs downwards and stops there. Empty arrays
  // compare equal.
  while (n-- != 0) {
    if (a[n] != b[n]) return a[n] > b[n] ? 1 : -1;
  }
  return 0;
}

uint32_t z0_bn_add_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  return carry_chain(r, a, b, n, [](auto x, auto y, auto& carry) { return add_with_carry(x, y, carry); });
}

uint32_t z0_bn_sub_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  return carry_chain(r, a, b, n, [](auto x, auto y, auto& borrow) { return subtract_with_borrow(x, y, borrow); });
}

uint32_t z0_bn_mul_words(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t w) {
  // The step ignores its second operand, so a is passed twice merely to give the chain something
  // readable.
  return carry_chain(r, a, a, n, [w](auto x, auto /*y*/, auto& carry) { return multiply_add(x, w, {}, carry); });
}

uint32_t z0_bn_mul_add_words(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t w) {
  return carry_chain(r, a, r, n, [w](auto x, auto y, auto& carry) { return multiply_add(x, w, y, carry); });
}

void z0_bn_2s_comp(uint32_t* r, const uint32_t* a, uint32_t n) {
  // Subtracts from zero modulo 2^(32n) and drops the final borrow: one word of 5 becomes
  // 0xFFFFFFFB.
  carry_chain(r, a, a, n, [](auto x, auto /*y*/, auto& borrow) { return subtract_with_borrow({}, x, borrow); });
}

void z0_bn_sqr_words(uint32_t* r, const uint32_t* a, uint32_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Wide<uint32_t> square = Wide<uint32_t>{a[i]} * a[i];
    r[2 * i] = static_cast<uint32_t>(square);
    r[2 * i + 1] = high_half<uint32_t>(square);
  }
}

uint32_t z0_bn_abs_sub_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  const uint32_t borrow = z0_bn_sub_words(r, a, b, n);
  // A borrow means that r holds a - b + 2^(32n), and negating it yields b - a. For 3 - 5 in one
  // word, 0xFFFFFFFE becomes 2.
  if (borrow != 0) z0_bn_2s_comp(r, r, n);
  return borrow;
}

uint32_t add_word(uint32_t* r, uint32_t n, uint32_t w) {
  // After the first word w is only the carry. Adding 2 to {0xFFFFFFFF, 7} gives {1, 8} and answers
  // 0; with n = 0, w itself comes back.
  for (uint32_t i = 0; i < n && w != 0; ++i) w = __builtin_add_overflow(r[i], w, &r[i]) ? 1 : 0;
  return w;
}

uint32_t sub_word(uint32_t* r, uint32_t n, uint32_t w) {
  for (uint32_t i = 0; i < n && w != 0; ++i) w = __builtin_sub_overflow(r[i], w, &r[i]) ? 1 : 0;
  return w;
}

}  // namespace velm
