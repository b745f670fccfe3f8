#include "common/lhash/search.h"

namespace velm {

const void* bsearch(const void* key, const void* array, int32_t count, size_t element_size,
                    int (*compare)(const void* key, const void* element)) {
  if (count <= 0) return nullptr;
  for (int32_t low = 0, high = count - 1; low <= high;) {
    const int32_t middle = low + (high - low) / 2;
    const void* const element = static_cast<const uint8_t*>(array) + middle * element_size;
    const int order = compare(key, element);
    if (order == 0) return element;
    if (order > 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

}  // namespace velm
