// The one way in which bytes become words and words bytes. No alignment is needed.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

namespace velm {

inline constexpr std::endian kBig = std::endian::big;
inline constexpr std::endian kLittle = std::endian::little;

// Converts between the machine's byte order and the given one.
template <std::endian kOrder, std::unsigned_integral Word>
constexpr Word in_order(Word word) {
  if constexpr (kOrder == std::endian::native || sizeof(Word) == 1) {
    return word;
  } else if constexpr (sizeof(Word) == 2) {
    return __builtin_bswap16(word);
  } else if constexpr (sizeof(Word) == 4) {
    return __builtin_bswap32(word);
  } else {
    return __builtin_bswap64(word);
  }
}

template <std::endian kOrder, std::unsigned_integral Word = uint32_t>
Word load(const uint8_t* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return in_order<kOrder>(word);
}

template <std::endian kOrder, std::unsigned_integral Word>
void store(uint8_t* to, Word word) {
  word = in_order<kOrder>(word);
  std::memcpy(to, &word, sizeof word);
}

}  // namespace velm
