// Byte strings as the code inside sees them, {data, length}, and the way to and from the API's {length, data}.
#pragma once

#include <velm/base.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace velm {

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

// Every byte string comes from a 32-bit length, so its size fits one again.
constexpr uint32_t length_of(Bytes bytes) { return static_cast<uint32_t>(bytes.size()); }

// An item without data is empty, whatever its length says.
constexpr Bytes bytes_of(const Z_ITEM& item) { return item.data != nullptr ? Bytes{item.data, item.length} : Bytes{}; }

// An item for a callee that only reads it.
constexpr Z_ITEM item_of(Bytes bytes) { return {length_of(bytes), const_cast<uint8_t*>(bytes.data())}; }

// The representation of a plain record.
template <class T>
Bytes raw_bytes(const T& object) {
  return {reinterpret_cast<const uint8_t*>(&object), sizeof object};
}

// Copies bytes that may overlap or be none, and answers the place behind the copy.
inline uint8_t* copy_bytes(uint8_t* to, Bytes from) {
  if (from.empty()) return to;
  std::memmove(to, from.data(), from.size());
  return to + from.size();
}

// out = a ^ b, where out may be either of them.
inline void xor_bytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t size) {
  for (size_t i = 0; i < size; ++i) out[i] = a[i] ^ b[i];
}

// A big-endian number in the fewest bytes.
constexpr Bytes without_leading_zeros(Bytes number) {
  while (!number.empty() && number.front() == 0) number = number.subspan(1);
  return number;
}

// The number of units that hold `size`, without the sum that could wrap.
template <class T>
constexpr T ceil_div(T size, std::type_identity_t<T> unit) {
  return size / unit + (size % unit != 0 ? 1 : 0);
}

// Cuts the first `count` bytes off a byte string and answers them.
template <class Byte>
constexpr std::span<Byte> take(std::span<Byte>& bytes, size_t count) {
  const auto front = bytes.first(count);
  bytes = bytes.subspan(count);
  return front;
}

}  // namespace velm
