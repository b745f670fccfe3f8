// Limbs: the widest digits that the machine multiplies, laid over the 32-bit words of a number.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
  VELM_INLINE explicit Column(Limb limb) : sum_(limb) {}

  VELM_INLINE void add_product(Limb a, Limb b) { add(Wide<Limb>{a} * b); }

  VELM_INLINE void add(const Column& other) {
    add(other.sum_);
    overflow_ += other.overflow_;
  }

  VELM_INLINE void add(Wide<Limb> value) {
#if defined(__powerpc__) && !defined(__powerpc64__)
    // The compiler would compare and branch to find the carry that the processor already holds.
    asm("addc %L0,%L0,%L2; adde %0,%0,%2; addze %1,%1" : "+&r"(sum_), "+r"(overflow_) : "r"(value) : "xer");
#else
    sum_ += value;
    overflow_ += sum_ < value ? 1 : 0;
#endif
  }

  VELM_INLINE Limb low() const { return static_cast<Limb>(sum_); }

  // Answers the finished limb and leaves what is carried into the next column.
  VELM_INLINE Limb shift() {
    const Limb limb = low();
    sum_ = Wide<Limb>{overflow_} << kLimbBits<Limb> | high_half<Limb>(sum_);
    overflow_ = 0;
    return limb;
  }

 private:
  Wide<Limb> sum_ = 0;
  Limb overflow_ = 0;
};

}  // namespace velm
