// Wiping and comparing secrets, in ways that the optimiser cannot defeat.
#pragma once

#include <array>
#include <cstring>

#include "common/support/bytes.h"

namespace velm {

inline void wipe(void* block, size_t size) {
  if (size == 0) return;
  std::memset(block, 0, size);
  asm volatile("" : : "r"(block) : "memory");  // the zeros count as read, so the stores are not dead
}

inline void wipe(MutableBytes bytes) { wipe(bytes.data(), bytes.size()); }

// Hides a value from the optimiser, so that arithmetic on secret masks is not turned back into branches.
template <class Word>
Word opaque(Word value) {
  asm volatile("" : "+r"(value));
  return value;
}

// Takes a time that depends on the lengths alone.
inline bool equal_secrets(Bytes a, Bytes b) {
  if (a.size() != b.size()) return false;
  uint32_t difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference = opaque(difference | (a[i] ^ b[i]));
  return difference == 0;
}

// A plain record that is wiped on every way out of its scope.
template <class Record>
struct Wiped : Record {
  Wiped() : Record{} {}  // NOLINT(clang-analyzer-optin.cplusplus.UninitializedObject): Record{} zeroes every member
  explicit Wiped(const Record& record) : Record(record) {}
  Wiped(const Wiped&) = delete;
  Wiped& operator=(const Wiped&) = delete;
  ~Wiped() { wipe(static_cast<Record*>(this), sizeof(Record)); }
};

// Secret bytes of a fixed size, zero at first.
template <size_t kSize>
using Secret = Wiped<std::array<uint8_t, kSize>>;

}  // namespace velm
