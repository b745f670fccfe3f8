// Kernels on arrays of 32-bit words, least significant first. They know nothing of signs or memory and never fail.
#pragma once

#include <cstdint>

namespace velm {

// 1, 0 or -1 as a is above, equal to or below b.
int32_t z0_bn_cmp_words(const uint32_t* a, const uint32_t* b, uint32_t n);

// In these six, r may be the same array as an operand. The first four answer the carry or borrow out of word n - 1.
uint32_t z0_bn_add_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n);  // r = a + b
uint32_t z0_bn_sub_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n);  // r = a - b
uint32_t z0_bn_mul_words(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t w);         // r = a * w
uint32_t z0_bn_mul_add_words(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t w);     // r += a * w
void z0_bn_2s_comp(uint32_t* r, const uint32_t* a, uint32_t n);                           // r = -a

// r[2i] and r[2i + 1] = the low and the high word of a[i]^2, for i < n. r must not overlap a.
void z0_bn_sqr_words(uint32_t* r, const uint32_t* a, uint32_t n);

// r = |a - b|. Answers 1 when b is the larger, else 0.
uint32_t z0_bn_abs_sub_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n);

// r += w and r -= w, stopping where the carry or borrow does. They answer what is left of it after n words.
uint32_t add_word(uint32_t* r, uint32_t n, uint32_t w);
uint32_t sub_word(uint32_t* r, uint32_t n, uint32_t w);

// The quotient of the two words (high, low) by d, for high < d.
constexpr uint32_t z0_bn_div_words(uint32_t high, uint32_t low, uint32_t d) {
  return static_cast<uint32_t>((uint64_t{high} << 32 | low) / d);
}

}  // namespace velm
