/*
 * Builds, converts and cuts the byte strings that tests use as input and expected output.
 * Functions that create data from a size or text start from with_room(), which keeps data() usable
 * even for zero bytes.
 */
#include "support/data.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace velm::test {
namespace {

Data with_room(size_t size) {
  Data data;
  // Reserving zero bytes may allocate nothing and leave data() null, hence at least one.
  data.reserve(std::max<size_t>(size, 1));
  return data;
}

uint8_t nibble(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  throw std::invalid_argument(std::string("not a hex digit: ") + digit);
}

}  // namespace

Data from_hex(std::string_view hex) {
  std::string digits(hex);
  std::erase_if(digits, [](unsigned char c) { return std::isspace(c) != 0; });
  // "abc" becomes "0abc" and gives the bytes 0a bc.
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
  Data data = with_room(digits.size() / 2);
  for (size_t i = 0; i < digits.size(); i += 2) data.push_back(nibble(digits[i]) << 4 | nibble(digits[i + 1]));
  return data;
}

Data from_text(std::string_view text) {
  Data data = with_room(text.size());
  data.assign(text.begin(), text.end());
  return data;
}

std::string to_hex(std::span<const uint8_t> bytes) {
  std::string hex;
  for (const uint8_t byte : bytes) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

Data stripped(Data number) {
  number.erase(number.begin(), std::ranges::find_if(number, [](uint8_t byte) { return byte != 0; }));
  return number;
}

Data pattern(size_t size, uint32_t seed) {
  Data data = with_room(size);
  while (data.size() < size) {
    // The arithmetic wraps modulo 2^32. The top byte is taken because the low bits of such a
    // generator repeat after short periods; seed 1 gives 3c first.
    seed = seed * 1664525 + 1013904223;
    data.push_back(seed >> 24);
  }
  return data;
}

Data operator+(Data front, const Data& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

std::vector<std::span<const uint8_t>> odd_pieces(std::span<const uint8_t> bytes) {
  std::vector<std::span<const uint8_t>> pieces;
  // Ten bytes give pieces of 1, 2, 3 and 4, the last cut short from 5. The pieces point into the
  // caller's bytes, which must outlive them.
  for (size_t size = 1, next = 2; !bytes.empty(); size = std::exchange(next, size + next)) {
    pieces.push_back(bytes.first(std::min(size, bytes.size())));
    bytes = bytes.subspan(pieces.back().size());
  }
  return pieces;
}

}  // namespace velm::test
