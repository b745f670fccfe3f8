// The length octets of DER (X.690, 8.1.3 and 10.1): the short form below 128, else the long form in the fewest octets.
#pragma once

#include <bit>

#include "common/support/bytes.h"

namespace velm {

inline constexpr uint8_t kDerLongLength = 0x80;  // the first octet of a long form, with the count of those that follow

// The octets that follow the first one.
constexpr uint32_t der_length_extra_octets(uint64_t length) {
  return length < kDerLongLength ? 0 : ceil_div(static_cast<uint32_t>(std::bit_width(length)), 8U);
}

constexpr uint32_t der_length_octets(uint64_t length) { return 1 + der_length_extra_octets(length); }

// Writes them and answers the place behind them.
constexpr uint8_t* put_der_length(uint8_t* to, uint64_t length) {
  uint32_t left = der_length_extra_octets(length);
  *to++ = static_cast<uint8_t>(left == 0 ? length : kDerLongLength | left);
  while (left-- != 0) *to++ = static_cast<uint8_t>(length >> (8 * left));
  return to;
}

}  // namespace velm
