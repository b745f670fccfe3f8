/*
 * Replaces GF(2^128) multiplication by a fixed hash subkey with table lookups. z0_gcm_gen must
 * fill the table before z0_gcm_mul_len reads it, and both need the same digit width, which fixes
 * the table's layout. kMultiplier binds such a pair to its table size, for digits of 4 and 8 bits.
 */
#include "symmetric/mode/ghash.h"

#include <array>

#include "common/support/endian.h"
#include "common/support/unroll.h"

namespace velm {
namespace {

using Word = std::conditional_t<sizeof(void*) == sizeof(uint64_t), uint64_t, uint32_t>;
constexpr size_t kWordBits = 8 * sizeof(Word);
constexpr size_t kWords = kGhashBlockSize / sizeof(Word);

// A polynomial in big-endian words, so that the top bit of the first is the coefficient of x^0.
struct Element : std::array<Word, kWords> {
  VELM_INLINE static Element read(const uint8_t* from) {
    Element element;
    unroll<kWords>([&](size_t i) VELM_INLINE { element[i] = load<kBig, Word>(from + i * sizeof(Word)); });
    return element;
  }

  VELM_INLINE void write(uint8_t* to) const {
    unroll<kWords>([&](size_t i) VELM_INLINE { store<kBig>(to + i * sizeof(Word), (*this)[i]); });
  }

  VELM_INLINE friend Element operator^(Element a, const Element& b) {
    unroll<kWords>([&](size_t i) VELM_INLINE { a[i] ^= b[i]; });
    return a;
  }

  // SP 800-38D, 6.3: x^128 folds back as 1 + x + x^2 + x^7.
  VELM_INLINE Element times_x() const {
    constexpr Word kReduction = Word{0xe1} << (kWordBits - 8);
    Element product;
    // The coefficient of x^127 is the lowest bit of the last word. Negated, it gives a mask of all
    // ones or zero, so the reduction needs no branch.
    Word carry = (0 - (back() & 1)) & kReduction;
    unroll<kWords>([&](size_t i) VELM_INLINE {
      product[i] = ((*this)[i] >> 1) ^ std::exchange(carry, (*this)[i] << (kWordBits - 1));
    });
    return product;
  }
};

// For each place of a digit of kBits bits, the product of H with every value in that place.
template <size_t kBits>
struct Products {
  static constexpr size_t kValues = size_t{1} << kBits;
  static constexpr size_t kPlacesInWord = kWordBits / kBits;
  static constexpr size_t kPlaces = kWords * kPlacesInWord;

  Element of[kPlaces][kValues];
};

template <size_t kBits>
void z0_gcm_gen(void* table, const uint8_t* subkey) {
  constexpr size_t kValues = Products<kBits>::kValues;
  Element power = Element::read(subkey);
  for (Element* place : static_cast<Products<kBits>*>(table)->of) {
    place[0] = {};
    // The top bit of a digit is its lowest power of x. With 4 bits the first place gets H at 8,
    // H*x at 4, H*x^2 at 2 and H*x^3 at 1, and the next place goes on with H*x^4.
    for (size_t bit = kValues / 2; bit != 0; bit /= 2) place[bit] = std::exchange(power, power.times_x());
    // The other entries are sums, such as 6 = 4 ^ 2. As `bit` rises, place[rest] is already
    // filled.
    for (size_t bit = 2; bit < kValues; bit *= 2) {
      const Element top = place[bit];
      for (size_t rest = 1; rest < bit; ++rest) place[bit + rest] = top ^ place[rest];
    }
  }
}

template <size_t kBits>
void z0_gcm_mul_len(uint8_t* x, Bytes blocks, const void* table) {
  using Table = Products<kBits>;
  const Table& products = *static_cast<const Table*>(table);
  Element hash = Element::read(x);
  // Bytes after the last whole block are not hashed.
  while (blocks.size() >= kGhashBlockSize) {
    const Element factor = hash ^ Element::read(take(blocks, kGhashBlockSize).data());
    hash = {};
    unroll<Table::kPlaces>([&](size_t place) VELM_INLINE {
      // With 64-bit words and 4-bit digits, place 0 has shift 60, place 15 shift 0, and place 16
      // starts the second word at 60.
      const size_t shift = kWordBits - kBits * (place % Table::kPlacesInWord + 1);
      hash = hash ^ products.of[place][(factor[place / Table::kPlacesInWord] >> shift) % Table::kValues];
    });
  }
  hash.write(x);
}

template <size_t kBits>
constexpr GcmMultiplier kMultiplier = {
    .gen = z0_gcm_gen<kBits>,
    .mul_len = z0_gcm_mul_len<kBits>,
    .table_size = sizeof(Products<kBits>),
};

}  // namespace

constexpr GcmMultiplier z0_gcm_gf2_128_M4 = kMultiplier<4>;
constexpr GcmMultiplier z0_gcm_gf2_128_M8 = kMultiplier<8>;

}  // namespace velm
