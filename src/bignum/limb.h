// Limbs: the widest digits that the machine multiplies, laid over the 32-bit words of a number.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/support/secret.h"
#include "common/support/unroll.h"

namespace velm {

template <class Limb>
struct DoubleLimb;

template <>
struct DoubleLimb<uint32_t> {
  using Type = uint64_t;
};

#ifdef __SIZEOF_INT128__
template <>
struct DoubleLimb<uint64_t> {
  using Type = __uint128_t;
};
using NativeLimb = uint64_t;
#else
using NativeLimb = uint32_t;
#endif

template <class Limb>
using Wide = typename DoubleLimb<Limb>::Type;

template <class Limb>
inline constexpr uint32_t kLimbBits = 8 * sizeof(Limb);

template <class Limb>
inline constexpr uint32_t kLimbWords = sizeof(Limb) / sizeof(uint32_t);

template <class Limb>
VELM_INLINE constexpr Limb high_half(Wide<Limb> value) {
  return static_cast<Limb>(value >> kLimbBits<Limb>);
}

template <class Limb>
VELM_INLINE constexpr Wide<Limb> join(Limb high, Limb low) {
  return Wide<Limb>{high} << kLimbBits<Limb> | low;
}

// a + b + carry and a - b - borrow. The last argument, 0 or 1, becomes the one for the next limb. For a word the
// compiler finds it at the top of a double word, in the processor's carry bit; for a wider limb, in the flags of its
// overflow checks.
template <class Limb>
VELM_INLINE inline Limb add_with_carry(Limb a, Limb b, Limb& carry) {
  if constexpr (kLimbWords<Limb> == 1) {
    const Wide<Limb> sum = Wide<Limb>{a} + b + carry;
    carry = high_half<Limb>(sum);
    return static_cast<Limb>(sum);
  } else {
    Limb sum = 0;
    const bool first = __builtin_add_overflow(a, b, &sum);
    const bool second = __builtin_add_overflow(sum, carry, &sum);
    carry = Limb{first || second};
    return sum;
  }
}

template <class Limb>
VELM_INLINE inline Limb subtract_with_borrow(Limb a, Limb b, Limb& borrow) {
  if constexpr (kLimbWords<Limb> == 1) {
    const Wide<Limb> difference = Wide<Limb>{a} - b - borrow;
    borrow = high_half<Limb>(difference) >> (kLimbBits<Limb> - 1);
    return static_cast<Limb>(difference);
  } else {
    Limb difference = 0;
    const bool first = __builtin_sub_overflow(a, b, &difference);
    const bool second = __builtin_sub_overflow(difference, borrow, &difference);
    borrow = Limb{first || second};
    return difference;
  }
}

// A word array read and written a limb at a time.
template <class Limb, class Word = uint32_t>
struct Limbs {
  VELM_INLINE Limb operator[](size_t i) const {
    Limb limb;
    std::memcpy(&limb, words + i * kLimbWords<Limb>, sizeof limb);
    return low_word_first(limb);
  }

  VELM_INLINE void set(size_t i, Limb limb) const {
    limb = low_word_first(limb);
    std::memcpy(words + i * kLimbWords<Limb>, &limb, sizeof limb);
  }

  VELM_INLINE Limbs operator+(size_t i) const { return {words + i * kLimbWords<Limb>}; }

  VELM_INLINE static Limb low_word_first(Limb limb) {
    return std::endian::native == std::endian::big ? std::rotl(limb, 32) : limb;
  }

  Word* words;
};

template <class Limb>
using ConstLimbs = Limbs<Limb, const uint32_t>;

// The sum of one column of a long multiplication, three limbs wide.
template <class Limb>
class Column {
 public:
  Column() = default;
  VELM_INLINE explicit Column(Limb limb) : low_(limb) {}

  VELM_INLINE void add_product(Limb a, Limb b) {
    const Wide<Limb> product = Wide<Limb>{a} * b;
    add(static_cast<Limb>(product), high_half<Limb>(product));
  }

  VELM_INLINE void add(const Column& other) {
    add(other.low_, other.middle_);
    high_ += other.high_;
  }

  VELM_INLINE void add(Limb low, Limb middle = 0) {
    const Wide<Limb> addend = join(middle, low);
    const Wide<Limb> sum = join(middle_, low_) + addend;
    low_ = static_cast<Limb>(sum);
    middle_ = high_half<Limb>(sum);
    high_ = opaque(high_ + Limb{sum < addend});  // or the optimiser saves up the carries, to add them at the end
  }

  VELM_INLINE Limb low() const { return low_; }

  // Answers the finished limb and leaves what is carried into the next column.
  VELM_INLINE Limb shift() { return std::exchange(low_, std::exchange(middle_, std::exchange(high_, 0))); }

 private:
  Limb low_ = 0;
  Limb middle_ = 0;
  Limb high_ = 0;
};

// On the PowerPC the compiler compares and branches to find a carry that the processor already holds, and forms all
// the products of a column before it adds any, which it has no registers for.
#if defined(__powerpc__) && !defined(__powerpc64__)
// clang-format off
template <>
VELM_INLINE inline void Column<uint32_t>::add(uint32_t low, uint32_t middle) {
  asm("addc  %0, %0, %3\n\t"
      "adde  %1, %1, %4\n\t"
      "addze %2, %2"
      : "+&r"(low_), "+&r"(middle_), "+r"(high_) : "r"(low), "r"(middle) : "xer");
}

template <>
VELM_INLINE inline void Column<uint32_t>::add_product(uint32_t a, uint32_t b) {
  uint32_t low = 0;
  uint32_t middle = 0;
  asm("mullw  %3, %5, %6\n\t"
      "mulhwu %4, %5, %6\n\t"
      "addc   %0, %0, %3\n\t"
      "adde   %1, %1, %4\n\t"
      "addze  %2, %2"
      : "+r"(low_), "+r"(middle_), "+r"(high_), "=&r"(low), "=&r"(middle) : "r"(a), "r"(b) : "xer");
}
// clang-format on
#endif

}  // namespace velm
