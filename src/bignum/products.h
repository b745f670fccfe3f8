// Full products of word arrays. The result must not overlap an operand, and every word of it is written.
#pragma once

#include <cstdint>

namespace velm {

// r[0 .. na + nb) = a * b and r[0 .. 2n) = a * a, for any lengths above zero.
void z0_bn_mul_normal(uint32_t* r, const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb);
void z0_bn_sqr_normal(uint32_t* r, const uint32_t* a, uint32_t n);

// Straight-line code for operands of exactly 8, 12 and 17 words.
using MulKernel = void (*)(uint32_t* r, const uint32_t* a, const uint32_t* b);
using SqrKernel = void (*)(uint32_t* r, const uint32_t* a);

void z0_bn_mul8_fast(uint32_t* r, const uint32_t* a, const uint32_t* b);
void z0_bn_mul12_fast(uint32_t* r, const uint32_t* a, const uint32_t* b);
void z0_bn_mul17_fast(uint32_t* r, const uint32_t* a, const uint32_t* b);
void z0_bn_sqr8_fast(uint32_t* r, const uint32_t* a);
void z0_bn_sqr12_fast(uint32_t* r, const uint32_t* a);
void z0_bn_sqr17_fast(uint32_t* r, const uint32_t* a);

}  // namespace velm
