/*
 * Gives the product-scanning templates ordinary functions on 32-bit words, with the limb fixed to
 * NativeLimb. The _normal pair takes its lengths at run time, while the _fast ones pass theirs as
 * template arguments.
 */
#include "bignum/products.h"

#include "bignum/scanning.h"

namespace velm {

void z0_bn_mul_normal(uint32_t* r, const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb) {
  // scanning::multiply needs the longer operand first. Only the local pointers and lengths change
  // places, so 3 words by 8 is computed as 8 by 3.
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  scanning::multiply<NativeLimb>(r, a, na, b, nb);
}

void z0_bn_sqr_normal(uint32_t* r, const uint32_t* a, uint32_t n) { scanning::square<NativeLimb>(r, a, n); }

void z0_bn_mul8_fast(uint32_t* r, const uint32_t* a, const uint32_t* b) {
  scanning::multiply_unrolled<NativeLimb, 8>(r, a, b);
}

void z0_bn_mul12_fast(uint32_t* r, const uint32_t* a, const uint32_t* b) {
  scanning::multiply_unrolled<NativeLimb, 12>(r, a, b);
}

void z0_bn_mul17_fast(uint32_t* r, const uint32_t* a, const uint32_t* b) {
  scanning::multiply_unrolled<NativeLimb, 17>(r, a, b);
}

void z0_bn_sqr8_fast(uint32_t* r, const uint32_t* a) { scanning::square_unrolled<NativeLimb, 8>(r, a); }
void z0_bn_sqr12_fast(uint32_t* r, const uint32_t* a) { scanning::square_unrolled<NativeLimb, 12>(r, a); }
void z0_bn_sqr17_fast(uint32_t* r, const uint32_t* a) { scanning::square_unrolled<NativeLimb, 17>(r, a); }

}  // namespace velm
