#include "common/module/dmem/hooks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "common/support/secret.h"

namespace velm {
namespace {

void* do_realloc(void* block, size_t new_size, size_t /*old_size*/) { return std::realloc(block, new_size); }

Z_MALLOC_FUNC malloc_func = std::malloc;
Z_REALLOC_FUNC realloc_func = do_realloc;
Z_FREE_FUNC free_func = std::free;

uint32_t memory_mode = 0;

}  // namespace

void* Z_remalloc(void* block, size_t size) {
  Z_free(block);
  return Z_malloc(size);
}

void* Z_mem_dup(const void* block, size_t size) {
  if (block == nullptr || size == 0) return nullptr;
  void* copy = Z_malloc(size);
  return copy != nullptr ? std::memcpy(copy, block, size) : nullptr;
}

void Z_mem_destroy(void** block, size_t size) {
  if (*block == nullptr) return;
  wipe(*block, size);
  Z_free(*block);
  *block = nullptr;
}

int32_t Z_mem_cmp(const void* a, const void* b, uint32_t a_length, uint32_t b_length) {
  if (a_length != b_length) return a_length < b_length ? -1 : 1;
  return a == b || a_length == 0 ? 0 : std::memcmp(a, b, a_length);
}

uint32_t Z_num_bits(Bytes number, bool most_significant_first) {
  for (uint32_t left = length_of(number); left > 0; --left) {
    const uint8_t top = number[most_significant_first ? number.size() - left : left - 1];
    if (top == 0) continue;
    const uint64_t bits = 8 * uint64_t{left - 1} + std::bit_width(top);
    return static_cast<uint32_t>(std::min<uint64_t>(bits, UINT32_MAX));
  }
  return 0;
}

uint32_t Z_mem_ctrl(MemoryControl operation) {
  const uint32_t previous = memory_mode;
  switch (operation) {
    case MemoryControl::kOff: memory_mode &= ~kMemoryModeOn; break;
    case MemoryControl::kOn: memory_mode |= kMemoryModeOn; break;
    case MemoryControl::kEnable: memory_mode |= (previous & kMemoryModeOn) != 0 ? kMemoryModeEnabled : 0; break;
    case MemoryControl::kDisable: memory_mode &= ~kMemoryModeEnabled; break;
  }
  return previous;
}

}  // namespace velm

using namespace velm;

void Z_set_mem_functions(Z_MALLOC_FUNC allocate, Z_REALLOC_FUNC reallocate, Z_FREE_FUNC release) {
  if (allocate == nullptr || reallocate == nullptr || release == nullptr) return;
  malloc_func = allocate;
  realloc_func = reallocate;
  free_func = release;
}

void Z_get_mem_functions(Z_MALLOC_FUNC* allocate, Z_REALLOC_FUNC* reallocate, Z_FREE_FUNC* release) {
  if (allocate != nullptr) *allocate = malloc_func;
  if (reallocate != nullptr) *reallocate = realloc_func;
  if (release != nullptr) *release = free_func;
}

void* Z_malloc(size_t size) { return malloc_func(size); }

void* Z_realloc(void* block, size_t new_size, size_t old_size) { return realloc_func(block, new_size, old_size); }

void Z_free(void* block) {
  if (block != nullptr) free_func(block);
}
