// The word-array kernels against the plainest long multiplication, with both sizes of limb where the machine has them.

#include "bignum/kernels.h"

#include "bignum/montgomery.h"
#include "bignum/products.h"
#include "bignum/scanning.h"
#include "support/data.h"

namespace velm::test {
namespace {

using Words = std::vector<uint32_t>;

constexpr uint32_t kGuard = 0x5a5a5a5a;

// Arbitrary words, all ones, and halves that are equal or differ either way round.
std::vector<Words> operands(uint32_t n, uint32_t seed) {
  Words arbitrary(n);
  std::memcpy(arbitrary.data(), pattern(4 * n, seed).data(), 4 * n);
  Words low_ones(n, 0);
  // For n = 3 this fills (3 + 1) / 2 = 2 words, so the last two operands are {ones, ones, 0} and
  // {0, ones, ones}.
  std::fill_n(low_ones.begin(), (n + 1) / 2, UINT32_MAX);
  return {arbitrary, Words(n, UINT32_MAX), low_ones, Words(low_ones.rbegin(), low_ones.rend())};
}

// sum += a * w * 2^(32 * place)
void add_row(Words& sum, const Words& a, uint32_t w, size_t place) {
  uint64_t carry = 0;
  // Runs to the end of the sum and not just of a, so the carry ripples up. A carry out of the last
  // word is dropped, so the sum wraps.
  for (size_t i = 0; place + i < sum.size(); ++i) {
    // Cannot overflow: with every term at its largest, (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly
    // 2^64 - 1.
    carry += sum[place + i] + (i < a.size() ? uint64_t{a[i]} * w : 0);
    sum[place + i] = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
}

Words product_of(const Words& a, const Words& b) {
  Words product(a.size() + b.size());
  for (size_t i = 0; i < b.size(); ++i) add_row(product, a, b[i], i);
  return product;
}

Words reduction_of(Words t, const Words& modulus, uint32_t minus_inv) {
  const size_t n = modulus.size();
  t.push_back(0);
  // Row i adds the multiple of the modulus that turns word i into zero, since minus_inv *
  // modulus[0] is -1 modulo 2^32. After n rows the low n words are zero, and dropping them divides
  // by 2^(32n).
  for (size_t i = 0; i < n; ++i) add_row(t, modulus, t[i] * minus_inv, i);
  Words u(t.begin() + n, t.end() - 1);
  if (t.back() != 0 || !std::lexicographical_compare(u.rbegin(), u.rend(), modulus.rbegin(), modulus.rend())) {
    // The rows together add modulus * (2^(32n) - 1), and the wrap turns that into a subtraction.
    // With n = 1, u = 5 and modulus 3, 5 + 3 * 0xffffffff = 0x300000002 leaves 2.
    for (size_t i = 0; i < n; ++i) add_row(u, modulus, UINT32_MAX, i);  // times -1
  }
  return u;
}

// The kernel must write exactly these words.
void expect_writes(Words expected, const std::function<void(uint32_t*)>& kernel) {
  // The guard past the end catches a kernel that writes too far, and the same value prefilled in
  // the result catches a word left unwritten.
  expected.push_back(kGuard);
  Words result(expected.size(), kGuard);
  kernel(result.data());
  EXPECT_EQ(result, expected);
}

void expect_products(uint32_t n, const std::function<void(uint32_t*, const uint32_t*, const uint32_t*)>& mul,
                     const std::function<void(uint32_t*, const uint32_t*)>& sqr) {
  SCOPED_TRACE(n);
  for (const Words& a : operands(n, 1)) {
    expect_writes(product_of(a, a), [&](uint32_t* r) { sqr(r, a.data()); });
    for (const Words& b : operands(n, 2)) {
      expect_writes(product_of(a, b), [&](uint32_t* r) { mul(r, a.data(), b.data()); });
    }
  }
}

void expect_reductions(uint32_t n, decltype(MontgomeryKernels::reduce) reduce) {
  SCOPED_TRACE(n);
  for (Words modulus : operands(n, 3)) {
    // Only an odd modulus has an inverse modulo 2^32. Bit 1 of the top word keeps that word from
    // being zero, and with n = 1 keeps the modulus from being 1.
    modulus.front() |= 1;
    modulus.back() |= 2;
    const uint32_t minus_inv = Z1_BN_mod_inverse_word_hi(modulus[0]);
    ASSERT_EQ(minus_inv * modulus[0], UINT32_MAX);
    Words largest = modulus;
    --largest[0];
    Words padded = modulus;
    padded.resize(n + n % 2);
    for (const Words& a : operands(n, 4)) {
      // The second product is a multiple of the modulus. For a nonzero a the rows bring it to
      // exactly modulus * 2^(32n), so the quotient equals the modulus and must still be reduced to
      // zero.
      for (Words t : {product_of(a, largest), product_of(a, modulus)}) {
        expect_writes(reduction_of(t, modulus, minus_inv),
                      [&](uint32_t* r) { reduce(r, t.data(), padded.data(), n, minus_inv); });
      }
    }
  }
}

template <class Limb>
void expect_scanning() {
  // On both sides of every multiple of a strip's height.
  for (const uint32_t n : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 18, 23, 24, 25, 31, 32, 33, 34, 35, 48, 51}) {
    expect_products(
        n, [&](uint32_t* r, const uint32_t* a, const uint32_t* b) { scanning::multiply<Limb>(r, a, n, b, n); },
        [&](uint32_t* r, const uint32_t* a) { scanning::square<Limb>(r, a, n); });
    expect_reductions(n, [](uint32_t* r, uint32_t* t, const uint32_t* modulus, uint32_t size, uint32_t minus_inv) {
      scanning::reduce<Limb>(r, t, modulus, size, minus_inv);
    });
  }
}

TEST(Kernels, AnyLengthWithWordLimbs) { expect_scanning<uint32_t>(); }

#ifdef __SIZEOF_INT128__
TEST(Kernels, AnyLengthWithDoubleWordLimbs) { expect_scanning<uint64_t>(); }
#endif

TEST(Kernels, UnequalLengths) {
  for (const uint32_t na : {1, 2, 5, 16, 19, 40}) {
    for (const uint32_t nb : {1, 4, 17, 34}) {
      for (const Words& a : operands(na, 1)) {
        const Words b = operands(nb, 2)[na % 2];
        expect_writes(product_of(a, b), [&](uint32_t* r) { z0_bn_mul_normal(r, a.data(), na, b.data(), nb); });
      }
    }
  }
}

TEST(Kernels, SquaresOfSingleWords) {
  const Words a = {0xffffffff, 2, 0x10000, 0, 0x80000001};
  Words r(2 * a.size(), 0xa5a5a5a5);
  z0_bn_sqr_words(r.data(), a.data(), 4);
  // 0xffffffff squared is 0xfffffffe00000001, stored low word first. A count of 4 leaves the last
  // pair untouched until the next call.
  EXPECT_EQ(r, (Words{1, 0xfffffffe, 4, 0, 0, 1, 0, 0, 0xa5a5a5a5, 0xa5a5a5a5}));
  z0_bn_sqr_words(r.data() + 8, a.data() + 4, 1);
  EXPECT_EQ(Words(r.begin() + 8, r.end()), (Words{1, 0x40000001}));
}

TEST(Kernels, CurveSizes) {
  expect_products(8, z0_bn_mul8_fast, z0_bn_sqr8_fast);
  expect_products(12, z0_bn_mul12_fast, z0_bn_sqr12_fast);
  expect_products(17, z0_bn_mul17_fast, z0_bn_sqr17_fast);
}

TEST(Kernels, KeySizes) {
  for (const uint32_t n : {16, 32, 64}) {
    const MontgomeryKernels& kernels = fastest_kernels(n);
    // Not cleared between calls, so a kernel meets the leftovers of the one before and must not
    // count on zeros.
    Words spare(kSpareFactor * n);
    expect_products(
        n, [&](uint32_t* r, const uint32_t* a, const uint32_t* b) { kernels.mul(r, a, b, n, spare.data()); },
        [&](uint32_t* r, const uint32_t* a) { kernels.sqr(r, a, n, spare.data()); });
    expect_reductions(n, kernels.reduce);
  }
}

}  // namespace
}  // namespace velm::test
