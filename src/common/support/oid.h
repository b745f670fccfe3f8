// Object identifiers, written as their arcs and encoded by the compiler.
#pragma once

#include <array>
#include <bit>

#include "common/support/bytes.h"

namespace velm {

// X.690, 8.19: the first two arcs make one number, and each number is written in base 128.
template <uint32_t kFirst, uint32_t kSecond, uint32_t... kRest>
consteval auto encode_oid() {
  constexpr uint8_t kTag = 0x06;
  constexpr uint32_t kHead = 40 * kFirst + kSecond;
  constexpr auto kDigits = [](uint32_t number) { return ceil_div<size_t>(std::bit_width(number | 1), 7); };
  constexpr size_t kLength = (kDigits(kHead) + ... + kDigits(kRest));
  static_assert(kLength < 0x80);

  std::array<uint8_t, 2 + kLength> der = {kTag, kLength};
  size_t next = 2;
  for (const uint32_t number : {kHead, kRest...}) {
    for (size_t digit = kDigits(number); digit-- > 0;) {
      der[next++] = static_cast<uint8_t>(((number >> (7 * digit)) & 0x7f) | (digit != 0 ? 0x80 : 0));
    }
  }
  return der;
}

// The DER encoding, with tag and length: oid<1, 2, 840, 113549>.
template <uint32_t... kArcs>
inline constexpr auto oid = encode_oid<kArcs...>();

}  // namespace velm
