// Multiplication, squaring and Montgomery reduction by product scanning, for either size of limb.
//
// A result is built column by column, so that each limb is stored once and no carry ever runs along an array. Lengths
// are in words; with 64-bit limbs an odd word at the top takes a 32-bit row of its own.
#pragma once

#include <algorithm>
#include <array>

#include "bignum/limb.h"
#include "bignum/words.h"
#include "common/support/secret.h"

namespace velm::scanning {

// The rows that the loops for any length take in one pass. More would leave too many rows over.
inline constexpr size_t kStripRows = 8;

// Limb kIndex of an operand of kWords words, whose top limb may be half a one.
template <class Limb, size_t kWords, size_t kIndex>
VELM_INLINE inline Limb limb_at(const uint32_t* a) {
  if constexpr ((kIndex + 1) * kLimbWords < Limb >> kWords) {
    return a[kWords - 1];
  } else {
    return ConstLimbs<Limb>{a}[kIndex];
  }
}

// Straight-line code for r = a * b. r overlaps neither operand, so the compiler need not read the operands again after
// each limb of r is stored.
template <class Limb, size_t kWords>
VELM_INLINE inline void multiply_unrolled(uint32_t* __restrict r, const uint32_t* __restrict a,
                                          const uint32_t* __restrict b) {
  constexpr size_t kLimbs = ceil_div(kWords, kLimbWords<Limb>);
  Column<Limb> column;
  unroll<2 * kWords / kLimbWords<Limb>>([&](auto k) VELM_INLINE {
    constexpr size_t kColumn = k;
    constexpr size_t kFirst = kColumn < kLimbs ? 0 : kColumn - kLimbs + 1;
    unroll<std::min(kColumn + 1, kLimbs) - kFirst>([&](auto i) VELM_INLINE {
      column.add_product(limb_at<Limb, kWords, kFirst + i>(a), limb_at<Limb, kWords, kColumn - kFirst - i>(b));
    });
    Limbs<Limb>{r}.set(kColumn, column.shift());
  });
}

// Straight-line code for r = a * a, which r does not overlap. Each cross product is formed once and counted twice.
template <class Limb, size_t kWords>
VELM_INLINE inline void square_unrolled(uint32_t* __restrict r, const uint32_t* __restrict a) {
  constexpr size_t kLimbs = ceil_div(kWords, kLimbWords<Limb>);
  Column<Limb> column;
  unroll<2 * kWords / kLimbWords<Limb>>([&](auto k) VELM_INLINE {
    constexpr size_t kColumn = k;
    constexpr size_t kFirst = kColumn < kLimbs ? 0 : kColumn - kLimbs + 1;
    Column<Limb> cross;
    unroll<(kColumn + 1) / 2 - kFirst>([&](auto i) VELM_INLINE {
      cross.add_product(limb_at<Limb, kWords, kFirst + i>(a), limb_at<Limb, kWords, kColumn - kFirst - i>(a));
    });
    column.add(cross);
    column.add(cross);
    if constexpr (kColumn % 2 == 0) {
      const Limb diagonal = limb_at<Limb, kWords, kColumn / 2>(a);
      column.add_product(diagonal, diagonal);
    }
    Limbs<Limb>{r}.set(kColumn, column.shift());
  });
}

// Adds kRows rows of a long multiplication at once: r[0 .. n + kRows) += a[0 .. n) * w[0 .. kRows), in limbs, for
// n >= kRows. `carry` enters at limb n, and the carry out of the top is answered. w[i] = multiplier(i, low), where low
// is limb i of the sum of all that comes before row i.
template <size_t kRows, class Limb, class Multiplier>
VELM_INLINE inline Limb add_strip(Limbs<Limb> r, ConstLimbs<Limb> a, size_t n, Limb carry, Multiplier multiplier) {
  // With wide limbs each column is first summed on its own, so that it need not wait for the carry of the one before.
  // With word limbs the extra additions cost more than the wait.
  constexpr bool kOwnColumns = kLimbWords<Limb> != 1;
  std::array<Limb, kRows> w;
  Column<Limb> column;
  Column<Limb> own;
  const auto begin_column = [&](size_t i) VELM_INLINE -> Column<Limb>& {
    if constexpr (kOwnColumns) return own = Column<Limb>(r[i]);
    column.add(r[i]);
    return column;
  };
  const auto end_column = [&]() VELM_INLINE {
    if constexpr (kOwnColumns) column.add(own);
  };
  unroll<kRows>([&](auto i) VELM_INLINE {
    Column<Limb>& sum = begin_column(i);
    unroll<i>([&](auto j) VELM_INLINE { sum.add_product(w[j], a[i - j]); });
    end_column();
    w[i] = multiplier(i, column.low());
    column.add_product(w[i], a[0]);
    r.set(i, column.shift());
  });
  for (size_t i = kRows; i < n; ++i) {
    Column<Limb>& sum = begin_column(i);
    unroll<kRows>([&](auto j) VELM_INLINE { sum.add_product(w[j], a[i - j]); });
    end_column();
    r.set(i, column.shift());
  }
  column.add(carry);
  unroll<kRows>([&](auto i) VELM_INLINE {
    Column<Limb>& sum = begin_column(n + i);
    unroll<kRows - 1 - i>([&](auto j) VELM_INLINE { sum.add_product(w[i + 1 + j], a[n - 1 - j]); });
    end_column();
    r.set(n + i, column.shift());
  });
  return column.low();
}

// The strip of a plain product, whose limbs from n up are still zero.
template <size_t kRows, class Limb>
void add_product_strip(Limbs<Limb> r, ConstLimbs<Limb> a, size_t n, ConstLimbs<Limb> w) {
  add_strip<kRows>(r, a, n, Limb{0}, [&](size_t i, Limb /*low*/) VELM_INLINE { return w[i]; });
}

// Completes the product of the whole limbs of a and b with the rows of their odd words.
template <class Limb>
void add_odd_rows(uint32_t* r, const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb) {
  const uint32_t whole_a = na - na % kLimbWords<Limb>;
  const uint32_t whole_b = nb - nb % kLimbWords<Limb>;
  if (whole_b != nb) r[whole_a + whole_b] = z0_bn_mul_add_words(r + whole_b, a, whole_a, b[whole_b]);
  if (whole_a != na) r[whole_a + nb] = z0_bn_mul_add_words(r + whole_a, b, nb, a[whole_a]);
}

// r = a * b, for na >= nb.
template <class Limb>
void multiply(uint32_t* r, const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb) {
  constexpr size_t kRows = kStripRows;
  const Limbs<Limb> product{r};
  const ConstLimbs<Limb> x{a};
  const ConstLimbs<Limb> y{b};
  const size_t length = na / kLimbWords<Limb>;
  const size_t rows = nb / kLimbWords<Limb>;

  std::fill_n(r, na + nb, 0);
  size_t i = 0;
  for (; i + kRows <= rows; i += kRows) add_product_strip<kRows>(product + i, x, length, y + i);
  for (; i < rows; ++i) add_product_strip<1>(product + i, x, length, y + i);
  add_odd_rows<Limb>(r, a, na, b, nb);
}

// r[0 .. 2 * kRows) = 2 * r + a[0 .. kRows)^2, in limbs, with a running carry.
template <size_t kRows, class Limb>
Limb double_and_add_square(Limbs<Limb> r, ConstLimbs<Limb> a, Limb carry) {
  std::array<uint32_t, 2 * kRows * kLimbWords<Limb>> square;
  square_unrolled<Limb, kRows * kLimbWords<Limb>>(square.data(), a.words);
  unroll<2 * kRows>([&](auto i) VELM_INLINE {
    const Wide<Limb> sum = 2 * Wide<Limb>{r[i]} + ConstLimbs<Limb>{square.data()}[i] + carry;
    r.set(i, static_cast<Limb>(sum));
    carry = high_half<Limb>(sum);
  });
  return carry;
}

// r = a * a. The operand is cut into blocks, each multiplied by all that lies above it; then the sum is doubled and
// the blocks' own squares are added. Where too little is left for a strip, a block is a single limb.
template <class Limb>
void square(uint32_t* r, const uint32_t* a, uint32_t n) {
  constexpr size_t kRows = kStripRows;
  const Limbs<Limb> product{r};
  const ConstLimbs<Limb> x{a};
  const size_t length = n / kLimbWords<Limb>;
  const size_t in_blocks = length % kRows == 0 ? length : (std::max(length / kRows, size_t{1}) - 1) * kRows;

  std::fill_n(r, 2 * n, 0);
  for (size_t i = 0; i < in_blocks && i + kRows < length; i += kRows) {
    add_product_strip<kRows>(product + (2 * i + kRows), x + (i + kRows), length - i - kRows, x + i);
  }
  for (size_t i = in_blocks; i + 1 < length; ++i) {
    add_product_strip<1>(product + (2 * i + 1), x + (i + 1), length - i - 1, x + i);
  }
  Limb carry = 0;
  for (size_t i = 0; i < in_blocks; i += kRows) carry = double_and_add_square<kRows>(product + 2 * i, x + i, carry);
  for (size_t i = in_blocks; i < length; ++i) carry = double_and_add_square<1>(product + 2 * i, x + i, carry);
  add_odd_rows<Limb>(r, a, n, a, n);
}

// Adds the multiple of the modulus that makes the low kRows limbs of t zero.
template <size_t kRows, class Limb>
VELM_INLINE inline Limb add_reducing_strip(Limbs<Limb> t, ConstLimbs<Limb> modulus, size_t n, Limb carry,
                                           uint32_t minus_inv) {
  // One step of Newton's iteration widens -1 / N from a word to a limb.
  const Limb factor = kLimbWords<Limb> == 1 ? minus_inv : minus_inv * (2 + modulus[0] * minus_inv);
  return add_strip<kRows>(t, modulus, n, carry, [&](size_t /*i*/, Limb low) VELM_INLINE { return low * factor; });
}

// r = u - N or u, whichever lies in [0, N), where u has the bit `carry` above its n words. It does not branch on them.
template <class Limb>
VELM_INLINE inline void subtract_once(uint32_t* r, const uint32_t* u, Limb carry, const uint32_t* modulus, uint32_t n) {
  const Limb keep = opaque(carry - z0_bn_sub_words(r, u, modulus, n));  // all ones when u < N
  const auto choose = [keep](Limb kept, Limb reduced) { return reduced ^ (keep & (kept ^ reduced)); };
  for (size_t i = 0; i < n / kLimbWords<Limb>; ++i) {
    Limbs<Limb>{r}.set(i, choose(ConstLimbs<Limb>{u}[i], Limbs<Limb>{r}[i]));
  }
  if (n % kLimbWords<Limb> != 0) r[n - 1] = static_cast<uint32_t>(choose(u[n - 1], r[n - 1]));
}

// r = t / 2^(32n) mod N, as z0_bn_from_mont_words states it.
template <class Limb, size_t kRows = kStripRows>
VELM_INLINE inline void reduce(uint32_t* r, uint32_t* t, const uint32_t* modulus, uint32_t n, uint32_t minus_inv) {
  const Limbs<Limb> sum{t};
  const ConstLimbs<Limb> m{modulus};
  const size_t rows = n / kLimbWords<Limb>;
  const size_t length = ceil_div(n, kLimbWords<Limb>);
  const size_t in_strips = rows - rows % kRows;

  Limb carry = 0;
  for (size_t i = 0; i < in_strips; i += kRows) carry = add_reducing_strip<kRows>(sum + i, m, length, carry, minus_inv);
  for (size_t i = in_strips; i < rows; ++i) carry = add_reducing_strip<1>(sum + i, m, length, carry, minus_inv);
  if (rows != length) {
    const uint64_t top = uint64_t{t[2 * n - 1]} + z0_bn_mul_add_words(t + n - 1, modulus, n, t[n - 1] * minus_inv);
    t[2 * n - 1] = static_cast<uint32_t>(top);
    carry += high_half<uint32_t>(top);
  }
  subtract_once(r, t + n, carry, modulus, n);
}

}  // namespace velm::scanning
