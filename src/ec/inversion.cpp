// The binary extended Euclidean algorithm (Handbook of Applied Cryptography, 14.61). Only the coefficients of a are
// needed, and they are kept modulo p.
#include "ec/inversion.h"

#include <algorithm>

#include "bignum/limb.h"
#include "bignum/words.h"
#include "common/support/secret.h"

namespace velm {
namespace {

// One side of the algorithm: value = coefficient * a modulo p, with the coefficient below p.
template <uint32_t kWords>
struct Side {
  std::array<uint32_t, kWords> value;
  std::array<uint32_t, kWords> coefficient;

  // Halves a value that is not zero until it is odd, up to 31 times in one step.
  void make_odd(const uint32_t* p) {
    while (value[0] % 2 == 0) {
      const auto count = static_cast<uint32_t>(std::countr_zero(value[0] | 1U << (kWordBits - 1)));
      shift_right(value, 0, count);

      // The low word of each prime is all ones, so adding m * p clears low bits that equal m.
      const uint32_t m = coefficient[0] & ((1U << count) - 1);
      shift_right(coefficient, z0_bn_mul_add_words(coefficient.data(), p, kWords, m), count);
    }
  }

  void subtract(const Side& smaller, const uint32_t* p) {
    z0_bn_sub_words(value.data(), value.data(), smaller.value.data(), kWords);
    uint32_t* const c = coefficient.data();
    if (z0_bn_sub_words(c, c, smaller.coefficient.data(), kWords) != 0) z0_bn_add_words(c, c, p, kWords);
  }

  // `above` is the word that follows the array.
  VELM_INLINE static void shift_right(std::array<uint32_t, kWords>& words, uint32_t above, uint32_t count) {
    unroll<kWords>([&](size_t i) VELM_INLINE {
      words[i] = words[i] >> count | (i + 1 < kWords ? words[i + 1] : above) << (kWordBits - count);
    });
  }
};

template <uint32_t kWords>
Sticky invert(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx) {
  if (a.is_zero()) ctx.record(LayerStatus::kNoInverse);
  if (a.used > kWords || p.used != kWords) ctx.record(LayerStatus::kBadParameter);
  if (!ctx.ok()) return ctx.error;

  Wiped<Side<kWords>> u;
  Wiped<Side<kWords>> v;
  std::copy_n(a.words, a.used, u.value.begin());
  std::copy_n(p.words, kWords, v.value.begin());
  u.coefficient[0] = 1;

  // Both values are odd at the top of the loop, and meet at the greatest common divisor.
  u.make_odd(p.words);
  while (const int32_t order = z0_bn_cmp_words(u.value.data(), v.value.data(), kWords)) {
    Side<kWords>& larger = order > 0 ? u : v;
    larger.subtract(order > 0 ? v : u, p.words);
    larger.make_odd(p.words);
  }
  if (!Z1_BN(u.value).is_one()) return ctx.record(LayerStatus::kNoInverse);
  return Z1_BN_copy(r, Z1_BN(u.coefficient), ctx);
}

}  // namespace

Sticky z1_bn_mod_inv_8(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx) { return invert<8>(r, a, p, ctx); }
Sticky z1_bn_mod_inv_12(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx) { return invert<12>(r, a, p, ctx); }
Sticky z1_bn_mod_inv_17(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx) { return invert<17>(r, a, p, ctx); }

}  // namespace velm
