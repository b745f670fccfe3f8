// The three steps of a Montgomery product on word arrays, for a modulus of any size or of one fixed size.
#pragma once

#include <cstdint>

namespace velm {

// The spare room that a product of n-word operands may use, in multiples of n.
inline constexpr uint32_t kSpareFactor = 4;

struct MontgomeryKernels {
  void (*mul)(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n, uint32_t* spare);
  void (*sqr)(uint32_t* r, const uint32_t* a, uint32_t n, uint32_t* spare);
  void (*reduce)(uint32_t* r, uint32_t* t, const uint32_t* modulus, uint32_t n, uint32_t minus_inv);
};

extern const MontgomeryKernels kKernelsOfAnySize;
extern const MontgomeryKernels kKernelsOf16Words;
extern const MontgomeryKernels kKernelsOf32Words;
extern const MontgomeryKernels kKernelsOf64Words;

const MontgomeryKernels& fastest_kernels(uint32_t n);

// r[0 .. n) = t / 2^(32n) mod N, for t < N * 2^(32n). t, of 2n words, is overwritten and does not overlap r. With an
// odd n, a zero word must follow the modulus.
void z0_bn_from_mont_words(uint32_t* r, uint32_t* t, const uint32_t* modulus, uint32_t n, uint32_t minus_inv);

}  // namespace velm
