// Reads every byte that the entries of a list point to, so that a pointer outside the input shows under the sanitizers.
#pragma once

#include <velm/items.h>

#include <cstdint>

namespace velm::fuzz {

inline uint32_t touch(const Z_EITEMS& list) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    const Z_EITEM& entry = *list.entries[i];
    if (entry.data == nullptr) continue;
    for (uint32_t j = 0; j < entry.length; ++j) sum += entry.data[j];
  }
  return sum;
}

}  // namespace velm::fuzz
