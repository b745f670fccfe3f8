// Binary search over a sorted array.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velm {

// Answers an element for which compare(key, element) is 0, or NULL. A positive answer says that the key sorts later.
const void* bsearch(const void* key, const void* array, int32_t count, size_t element_size,
                    int (*compare)(const void* key, const void* element));

}  // namespace velm
