// Constant byte strings, written in hexadecimal and decoded by the compiler: "c0ffee"_hex.
#pragma once

#include <array>

#include "common/support/bytes.h"

namespace velm {

template <size_t kTextSize>
struct HexText {
  static_assert(kTextSize % 2 == 1, "two digits for each byte, and the NUL");

  consteval HexText(const char (&text)[kTextSize]) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<uint8_t>(digit(text[2 * i]) << 4 | digit(text[2 * i + 1]));
    }
  }

  // Anything but a lower-case digit runs off the end of the list, which does not compile.
  static consteval int digit(char letter) {
    int value = 0;
    while ("0123456789abcdef"[value] != letter) ++value;
    return value;
  }

  std::array<uint8_t, kTextSize / 2> bytes{};
};

template <HexText kText>
inline constexpr auto kDecodedHex = kText.bytes;

template <HexText kText>
consteval Bytes operator""_hex() {
  return kDecodedHex<kText>;
}

}  // namespace velm
