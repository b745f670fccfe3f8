/*
 * Computes products and powers modulo an odd N by Montgomery reduction, which needs no division by
 * N. Setting a modulus derives the two constants the kernels depend on, R^2 mod N and -1 / N mod
 * 2^32, and has to succeed before a product or power is asked for. Those operations cut borrowed
 * scratch words into arrays of n words, work there through a MontgomeryMultiplier, and copy the
 * normalised result out last.
 */
#include "bignum/montgomery.h"

#include "bignum/arithmetic.h"
#include "bignum/exponent_string.h"
#include "bignum/multiplier.h"
#include "bignum/record.h"
#include "common/support/secret.h"

namespace velm {
namespace {

// Cuts a scratch number into arrays of the modulus's length.
class Slots {
 public:
  // take_words gives NULL on a failed context, so callers test ctx.ok() before they take a slot.
  Slots(ScratchFrame& frame, uint32_t count, uint32_t n) : next_(frame.take_words(count * n)), n_(n) {}

  uint32_t* take(uint32_t count = 1) { return std::exchange(next_, next_ + count * n_); }

  // One that holds the magnitude of a.
  uint32_t* take(const Z1_BN& a) {
    // a.used must not exceed n, or the copy would run into the next slot. The rest is zeroed
    // because the kernels read n words whatever the value's length.
    uint32_t* const slot = take();
    std::fill(std::copy_n(a.words, a.used, slot), slot + n_, 0);
    return slot;
  }

 private:
  uint32_t* next_;
  size_t n_;
};

Sticky set_words(Z1_BN& r, uint32_t* words, uint32_t n, Z1_BN_CTX& ctx) {
  // The temporary number borrows the words without owning them, and its constructor drops leading
  // zero words, so r receives a normalised value.
  return Z1_BN_copy(r, Z1_BN({words, n}), ctx);
}

}  // namespace

Z1_BN_MONT_CTX::~Z1_BN_MONT_CTX() { wipe(&minus_inv, sizeof minus_inv); }  // it tells a word of a secret prime

LayerStatus Z1_BN_MONT_CTX_new(Z1_BN_MONT_CTX** mont, Z_DMEM* dmem) {
  return new_record(mont, dmem, Z1_BN_MONT_CTX_init);
}

void Z1_BN_MONT_CTX_init(Z1_BN_MONT_CTX& mont, Z_DMEM* dmem) {
  mont.dmem = dmem;
  mont.nwords = 0;
  Z1_BN_init(mont.rsq, dmem);
  Z1_BN_init(mont.modulus, dmem);
  mont.minus_inv = 0;
}

void Z1_BN_MONT_CTX_free(Z1_BN_MONT_CTX* mont) { free_record(mont); }

uint32_t Z1_BN_mod_inverse_word_hi(uint32_t w) {
  // An odd number is its own inverse modulo 8, and each step of Newton's iteration doubles the bits that are right.
  uint32_t inverse = w;
  // The correct bits go 3, 6, 12, 24, 48, so four rounds cover the word. For w = 3 the first gives
  // 3 * (2 - 9) = -21, and 3 * -21 = -63 is 1 modulo 64.
  for (uint32_t bits = 3; bits < kWordBits; bits *= 2) inverse *= 2 - w * inverse;
  return -inverse;
}

Sticky Z1_BN_MONT_CTX_set_word(Z1_BN_MONT_CTX& mont, const Z1_BN& modulus, Z1_BN_CTX& ctx) {
  if (!ctx.ok()) return ctx.error;
  mont.nwords = 0;
  if (modulus.is_zero()) return ctx.record(LayerStatus::kDivisionByZero);
  if (!modulus.is_odd()) return ctx.record(LayerStatus::kBadParameter);

  const uint32_t n = modulus.used;
  // Keeping the old value matters when `modulus` is mont.modulus itself: dropping it here would
  // zero the number about to be copied.
  z0_bn_wexpand2(mont.modulus, n + 1, OldValue::kKeep, ctx);
  Z1_BN_copy(mont.modulus, modulus, ctx);
  zero_extend(mont.modulus, n + 1, ctx);  // the reduction reads whole limbs

  ScratchFrame frame(ctx);
  Z1_BN& r_squared = frame.take();
  // This is R^2 = 2^(64n), for example bit 2048 when n is 32.
  Z1_BN_set_bit(r_squared, 2 * n * kWordBits, ctx);
  Z1_BN_mod(mont.rsq, r_squared, mont.modulus, ctx);
  // The remainder may have fewer than n words, but `enter` reads n of them.
  if (failed(zero_extend(mont.rsq, n, ctx))) return ctx.error;
  mont.minus_inv = Z1_BN_mod_inverse_word_hi(mont.modulus.words[0]);
  // Set last, so that a failure on the way leaves nwords at 0.
  mont.nwords = n;
  return ctx.error;
}

Sticky Z1_BN_mod_mul_mont(Z1_BN& r, const Z1_BN& a, const Z1_BN& b, const Z1_BN_MONT_CTX& mont, Z1_BN_CTX& ctx) {
  const uint32_t n = mont.nwords;
  if (n == 0 || a.used > n || b.used > n) return ctx.record(LayerStatus::kBadParameter);
  ScratchFrame frame(ctx);
  Slots slots(frame, MontgomeryMultiplier::kWorkFactor + 2, n);
  if (!ctx.ok()) return ctx.error;

  const MontgomeryMultiplier multiplier(mont, fastest_kernels(n), slots.take(MontgomeryMultiplier::kWorkFactor));
  uint32_t* const x = slots.take(a);
  // multiply recognises a square by equal pointers, so a shared operand is passed as x twice
  // instead of being copied to a second slot.
  multiplier.multiply(x, x, &a == &b ? x : slots.take(b));
  return set_words(r, x, n, ctx);
}

Sticky montgomery_power(Z1_BN& r, const Z1_BN& a, Bytes exponent, const Z1_BN_MONT_CTX& mont,
                        const MontgomeryKernels& kernels, Z1_BN_CTX& ctx) {
  const uint32_t n = mont.nwords;
  if (n == 0) ctx.record(LayerStatus::kBadParameter);
  if (!ctx.ok()) return ctx.error;
  ExponentReader steps(exponent);
  ScratchFrame frame(ctx);
  Z1_BN& reduced = frame.take();
  // Reduction makes the base fit n words and lie below N, as the multiplier requires.
  Z1_BN_mod(reduced, a, mont.modulus, ctx);
  Slots slots(frame, MontgomeryMultiplier::kWorkFactor + 2 + steps.odd_powers(), n);
  if (!ctx.ok()) return ctx.error;

  const MontgomeryMultiplier multiplier(mont, kernels, slots.take(MontgomeryMultiplier::kWorkFactor));
  const uint32_t* const base = slots.take(reduced);
  uint32_t* const x = slots.take();
  uint32_t* const table = slots.take(steps.odd_powers());
  // Only odd powers are stored, n words apart: power 5 is at index 5 / 2 = 2, which is table + 2n.
  const auto power = [&](size_t odd) { return table + odd / 2 * n; };

  multiplier.enter(power(1), base);
  // x holds the square of the base for now, the factor from one odd power to the next. With four
  // table entries the loop below fills powers 3, 5 and 7.
  if (steps.odd_powers() > 1) multiplier.multiply(x, power(1), power(1));
  for (uint32_t odd = 3; odd < 2 * steps.odd_powers(); odd += 2) multiplier.multiply(power(odd), power(odd - 2), x);

  ExponentReader::Step step = steps.next();
  // Starting from a table entry saves a multiplication by one, and ends the use of x as the
  // square.
  std::copy_n(power(step.power), n, x);
  for (;;) {
    for (uint32_t i = 0; i < step.squarings; ++i) multiplier.multiply(x, x, x);
    step = steps.next();
    if (step.is_end()) {
      multiplier.leave(x, x);
      break;
    }
    if (step.power == 1 && step.squarings == 0) {
      multiplier.multiply(x, x, base);  // the plain base takes the result out of Montgomery form as well
      break;
    }
    // A power of 0 stands for a step that has squarings alone.
    if (step.power != 0) multiplier.multiply(x, x, power(step.power));
  }
  return set_words(r, x, n, ctx);
}

Sticky Z1_BN_mod_exp_mont_word(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, const Z1_BN_MONT_CTX& mont, Z1_BN_CTX& ctx) {
  // Tested first, so that a trivial power is not answered for a context without a modulus.
  if (mont.nwords == 0) return ctx.record(LayerStatus::kBadParameter);
  if (answer_trivial_power(r, a, &p, ctx)) return ctx.error;
  Buffer exponent;
  // A failure here stays in ctx, and montgomery_power tests that before it reads the string.
  Z1_BN_gen_exp_bits(p, exponent, ctx.dmem, ctx);
  return montgomery_power(r, a, exponent, mont, fastest_kernels(mont.nwords), ctx);
}

}  // namespace velm
