#include "ec/field_words.h"

#include <array>

#include "bignum/number.h"
#include "bignum/words.h"
#include "common/support/unroll.h"

namespace velm {
namespace {

// One term of a fast reduction, as FIPS 186-3, D.2 prints it: the words of the product that it is made of, the most
// significant first, with 0 for a zero word.
template <size_t kWords>
struct Term {
  int32_t weight;
  std::array<uint8_t, kWords> words;
};

// clang-format off
constexpr Term<8> kP256Terms[] = {  // D.2.3
    {+2, {15, 14, 13, 12, 11,  0,  0,  0}},
    {+2, { 0, 15, 14, 13, 12,  0,  0,  0}},
    {+1, {15, 14,  0,  0,  0, 10,  9,  8}},
    {+1, { 8, 13, 15, 14, 13, 11, 10,  9}},
    {-1, {10,  8,  0,  0,  0, 13, 12, 11}},
    {-1, {11,  9,  0,  0, 15, 14, 13, 12}},
    {-1, {12,  0, 10,  9,  8, 15, 14, 13}},
    {-1, {13,  0, 11, 10,  9,  0, 15, 14}},
};

constexpr Term<12> kP384Terms[] = {  // D.2.4
    {+2, { 0,  0,  0,  0,  0, 23, 22, 21,  0,  0,  0,  0}},
    {+1, {23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12}},
    {+1, {20, 19, 18, 17, 16, 15, 14, 13, 12, 23, 22, 21}},
    {+1, {19, 18, 17, 16, 15, 14, 13, 12, 20,  0, 23,  0}},
    {+1, { 0,  0,  0,  0, 23, 22, 21, 20,  0,  0,  0,  0}},
    {+1, { 0,  0,  0,  0,  0,  0, 23, 22, 21,  0,  0, 20}},
    {-1, {22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 23}},
    {-1, { 0,  0,  0,  0,  0,  0,  0, 23, 22, 21, 20,  0}},
    {-1, { 0,  0,  0,  0,  0,  0,  0, 23, 23,  0,  0,  0}},
};
// clang-format on

// Adds the terms to the low half of t. They are made of its high half only, which stays as it is.
template <const auto& kTerms>
void reduce_by_terms(uint32_t* t, const uint32_t* p) {
  constexpr uint32_t kWords = kTerms[0].words.size();
  int64_t carry = 0;
  unroll<kWords>([&](auto i) VELM_INLINE {
    int64_t column = t[i];
    unroll<std::size(kTerms)>([&](auto j) VELM_INLINE {
      constexpr size_t kSource = kTerms[j].words[kWords - 1 - decltype(i)::value];
      if constexpr (kSource != 0) column += kTerms[j].weight * int64_t{t[kSource]};
    });
    carry += column;
    t[i] = static_cast<uint32_t>(carry);
    carry >>= kWordBits;
  });
  while (carry < 0) carry += z0_bn_add_words(t, t, p, kWords);
  while (carry > 0) carry -= z0_bn_sub_words(t, t, p, kWords);
}

// Where an element of kBits bits ends.
template <uint32_t kBits>
struct Top {
  static constexpr uint32_t kWord = (kBits - 1) / kWordBits;
  static constexpr uint32_t kUsedBits = kBits - kWord * kWordBits;
  static constexpr uint32_t kMask = UINT32_MAX >> (kWordBits - kUsedBits);
};

template <uint32_t kBits, uint32_t kShift>
uint32_t shift_left(uint32_t* r, const uint32_t* a) {
  using End = Top<kBits>;
  const uint32_t out = a[End::kWord] >> (End::kUsedBits - kShift);
  unroll<End::kWord>([&](size_t step) VELM_INLINE {
    const size_t i = End::kWord - step;
    r[i] = a[i] << kShift | a[i - 1] >> (kWordBits - kShift);
  });
  r[0] = a[0] << kShift;
  r[End::kWord] &= End::kMask;
  return out;
}

using P521 = Top<521>;

// Cuts r to 521 bits and answers the bit above them: the carry of a sum, or the borrow of a difference.
uint32_t take_bit_521(uint32_t* r) {
  const uint32_t bit = r[P521::kWord] >> P521::kUsedBits & 1;
  r[P521::kWord] &= P521::kMask;
  return bit;
}

}  // namespace

void z0_bn_ec_p256_mod_u64(uint32_t* t, const uint32_t* p) { reduce_by_terms<kP256Terms>(t, p); }
void z0_bn_ec_p384_mod_u64(uint32_t* t, const uint32_t* p) { reduce_by_terms<kP384Terms>(t, p); }

// D.2.5: 2^521 is 1 modulo p, so the upper 521 bits are added to the lower.
void z0_bn_ec_p521_mod_u64(uint32_t* t, const uint32_t* /*p*/) {
  const uint32_t* upper = t + P521::kWord;
  uint64_t carry = 0;
  unroll<P521::kWord + 1>([&](size_t i) VELM_INLINE {
    carry += i == P521::kWord ? t[i] & P521::kMask : t[i];
    carry += upper[i] >> P521::kUsedBits | upper[i + 1] << (kWordBits - P521::kUsedBits);
    t[i] = static_cast<uint32_t>(carry);
    carry >>= kWordBits;
  });
  add_word(t, P521::kWord + 1, take_bit_521(t));
}

uint32_t z0_bn_ec_p256_lshift1(uint32_t* r, const uint32_t* a) { return shift_left<256, 1>(r, a); }
uint32_t z0_bn_ec_p384_lshift1(uint32_t* r, const uint32_t* a) { return shift_left<384, 1>(r, a); }
uint32_t z0_bn_ec_p521_lshift1(uint32_t* r, const uint32_t* a) { return shift_left<521, 1>(r, a); }
uint32_t z0_bn_ec_p256_lshift2(uint32_t* r, const uint32_t* a) { return shift_left<256, 2>(r, a); }
uint32_t z0_bn_ec_p384_lshift2(uint32_t* r, const uint32_t* a) { return shift_left<384, 2>(r, a); }
uint32_t z0_bn_ec_p521_lshift2(uint32_t* r, const uint32_t* a) { return shift_left<521, 2>(r, a); }

uint32_t z0_bn_ec_p521_add(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  z0_bn_add_words(r, a, b, n);
  return take_bit_521(r);
}

uint32_t z0_bn_ec_p521_sub(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n) {
  z0_bn_sub_words(r, a, b, n);
  return take_bit_521(r);
}

// r + p = (r - 1) + 2^521, which carries unless the decrement borrows.
uint32_t z0_bn_ec_p521_add_mod(uint32_t* r, const uint32_t* /*a*/, const uint32_t* /*p*/, uint32_t n) {
  sub_word(r, n, 1);
  return 1 - take_bit_521(r);
}

// r - p = (r + 1) - 2^521, which borrows unless the increment carries.
uint32_t z0_bn_ec_p521_sub_mod(uint32_t* r, const uint32_t* /*a*/, const uint32_t* /*p*/, uint32_t n) {
  add_word(r, n, 1);
  return 1 - take_bit_521(r);
}

}  // namespace velm
