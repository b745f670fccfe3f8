// Small services on top of the memory hooks.
#pragma once

#include <velm/memory.h>

#include "common/support/bytes.h"

namespace velm {

// Frees the old block, if any, and answers a fresh one.
void* Z_remalloc(void* block, size_t size);

// A copy; NULL for no bytes or no memory.
void* Z_mem_dup(const void* block, size_t size);

// Wipes and frees *block, if set, and clears the pointer.
void Z_mem_destroy(void** block, size_t size);

// Orders by length, then by content. Not for secrets.
int32_t Z_mem_cmp(const void* a, const void* b, uint32_t a_length, uint32_t b_length);

// The number of significant bits of an unsigned number.
uint32_t Z_num_bits(Bytes number, bool most_significant_first = true);

enum class MemoryControl : int32_t { kOff = 0, kOn = 1, kEnable = 2, kDisable = 3 };
inline constexpr uint32_t kMemoryModeOn = 0x1;
inline constexpr uint32_t kMemoryModeEnabled = 0x2;

// Keeps a mode word for a host's memory diagnostics and answers its previous value. The module never reads it.
uint32_t Z_mem_ctrl(MemoryControl operation);

}  // namespace velm
