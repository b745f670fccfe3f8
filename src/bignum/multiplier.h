// Montgomery products and powers on bare word arrays: the inner loop of every public-key operation.
#pragma once

#include <algorithm>

#include "bignum/kernels.h"
#include "bignum/montgomery.h"

namespace velm {

// Operands and results have the n words of the modulus, and a result may be an operand.
class MontgomeryMultiplier {
 public:
  // The size of `work` in multiples of n: a product and the kernels' spare room.
  static constexpr uint32_t kWorkFactor = 2 + kSpareFactor;

  MontgomeryMultiplier(const Z1_BN_MONT_CTX& mont, const MontgomeryKernels& kernels, uint32_t* work)
      : mont_(mont), kernels_(kernels), n_(mont.nwords), product_(work), spare_(work + n_ + n_) {}

  // r = a * b / R.
  void multiply(uint32_t* r, const uint32_t* a, const uint32_t* b) const {
    if (a == b) {
      kernels_.sqr(product_, a, n_, spare_);
    } else {
      kernels_.mul(product_, a, b, n_, spare_);
    }
    reduce(r);
  }

  void enter(uint32_t* r, const uint32_t* a) const { multiply(r, a, mont_.rsq.words); }  // r = a * R

  // r = a / R.
  void leave(uint32_t* r, const uint32_t* a) const {
    std::fill_n(std::copy_n(a, n_, product_), n_, 0);
    reduce(r);
  }

 private:
  void reduce(uint32_t* r) const { kernels_.reduce(r, product_, mont_.modulus.words, n_, mont_.minus_inv); }

  const Z1_BN_MONT_CTX& mont_;
  const MontgomeryKernels& kernels_;
  uint32_t n_;
  uint32_t* product_;
  uint32_t* spare_;
};

// r = |a|^p mod N on plain numbers, where p is given as its exponent string.
Sticky montgomery_power(Z1_BN& r, const Z1_BN& a, Bytes exponent, const Z1_BN_MONT_CTX& mont,
                        const MontgomeryKernels& kernels, Z1_BN_CTX& ctx);

}  // namespace velm
