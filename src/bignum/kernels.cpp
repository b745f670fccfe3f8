#include "bignum/kernels.h"

#include "bignum/products.h"
#include "bignum/scanning.h"

namespace velm {
namespace {

// The size of the straight-line code, where Karatsuba's recursion stops. Below it the recursion's additions cost more
// than the products that it saves; above it the code outgrows the instruction cache.
constexpr size_t kUnrolledLimbs = 16;

constexpr bool is_unrolled(size_t words) { return words <= kUnrolledLimbs * kLimbWords<NativeLimb>; }

// A square forms about half the products of a multiplication, so its straight-line code may cover twice the length.
constexpr bool is_square_unrolled(size_t words) { return is_unrolled(words / 2); }

// With the products of the low and of the high halves in r, adds the middle term: their sum, plus or minus the product
// of the halves' differences, which is in t[0 .. n). t[n .. 2n) is overwritten.
void add_middle_term(uint32_t* r, uint32_t* t, uint32_t n, bool subtract) {
  uint32_t carry = z0_bn_add_words(t + n, r, r + n, n);
  if (subtract) {
    carry -= z0_bn_sub_words(t, t + n, t, n);
  } else {
    carry += z0_bn_add_words(t, t + n, t, n);
  }
  carry += z0_bn_add_words(r + n / 2, r + n / 2, t, n);
  add_word(r + n + n / 2, n / 2, carry);
}

template <uint32_t kWords>
void z0_bn_mul_rec_words(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t /*n*/, uint32_t* t) {
  if constexpr (is_unrolled(kWords)) {
    scanning::multiply_unrolled<NativeLimb, kWords>(r, a, b);
  } else {
    constexpr uint32_t kHalf = kWords / 2;
    uint32_t* const differences = t + kWords;
    uint32_t* const spare = differences + kWords;
    const uint32_t a_negative = z0_bn_abs_sub_words(differences, a, a + kHalf, kHalf);
    const uint32_t b_negative = z0_bn_abs_sub_words(differences + kHalf, b + kHalf, b, kHalf);
    z0_bn_mul_rec_words<kHalf>(r, a, b, kHalf, spare);
    z0_bn_mul_rec_words<kHalf>(r + kWords, a + kHalf, b + kHalf, kHalf, spare);
    z0_bn_mul_rec_words<kHalf>(t, differences, differences + kHalf, kHalf, spare);
    add_middle_term(r, t, kWords, a_negative != b_negative);
  }
}

template <uint32_t kWords>
void z0_bn_sqr_rec_words(uint32_t* r, const uint32_t* a, uint32_t /*n*/, uint32_t* t) {
  if constexpr (is_square_unrolled(kWords)) {
    scanning::square_unrolled<NativeLimb, kWords>(r, a);
  } else {
    constexpr uint32_t kHalf = kWords / 2;
    uint32_t* const difference = t + kWords;
    uint32_t* const spare = difference + kWords;
    z0_bn_abs_sub_words(difference, a, a + kHalf, kHalf);
    z0_bn_sqr_rec_words<kHalf>(r, a, kHalf, spare);
    z0_bn_sqr_rec_words<kHalf>(r + kWords, a + kHalf, kHalf, spare);
    z0_bn_sqr_rec_words<kHalf>(t, difference, kHalf, spare);
    add_middle_term(r, t, kWords, true);
  }
}

template <uint32_t kWords>
void reduce_fixed(uint32_t* r, uint32_t* t, const uint32_t* modulus, uint32_t /*n*/, uint32_t minus_inv) {
  constexpr size_t kRows = std::min<size_t>(kWords / kLimbWords<NativeLimb>, kUnrolledLimbs);
  scanning::reduce<NativeLimb, kRows>(r, t, modulus, kWords, minus_inv);
}

void multiply_any(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n, uint32_t* /*spare*/) {
  z0_bn_mul_normal(r, a, n, b, n);
}

void square_any(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t* /*spare*/) { z0_bn_sqr_normal(r, a, n); }

template <uint32_t kWords>
constexpr MontgomeryKernels kFixedKernels = {
    .mul = z0_bn_mul_rec_words<kWords>,
    .sqr = z0_bn_sqr_rec_words<kWords>,
    .reduce = reduce_fixed<kWords>,
};

}  // namespace

void z0_bn_from_mont_words(uint32_t* r, uint32_t* t, const uint32_t* modulus, uint32_t n, uint32_t minus_inv) {
  scanning::reduce<NativeLimb>(r, t, modulus, n, minus_inv);
}

const MontgomeryKernels& fastest_kernels(uint32_t n) {
  switch (n) {
    case 16: return kKernelsOf16Words;
    case 32: return kKernelsOf32Words;
    case 64: return kKernelsOf64Words;
    default: return kKernelsOfAnySize;
  }
}

constexpr MontgomeryKernels kKernelsOfAnySize = {
    .mul = multiply_any, .sqr = square_any, .reduce = z0_bn_from_mont_words};
constexpr MontgomeryKernels kKernelsOf16Words = kFixedKernels<16>;
constexpr MontgomeryKernels kKernelsOf32Words = kFixedKernels<32>;
constexpr MontgomeryKernels kKernelsOf64Words = kFixedKernels<64>;

}  // namespace velm
