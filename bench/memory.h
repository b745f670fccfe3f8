// What the module keeps in memory, measured through the host with counting memory hooks.
#pragma once

#include <cstddef>

namespace velm::bench {

struct MemoryFigures {
  size_t gcm_object;          // bytes that an AES-128-GCM object holds once keyed
  size_t cipher_object;       // the same for AES-128-CBC
  size_t digest_object;       // and for SHA-256 once initialised
  size_t update_allocations;  // allocations made by digest, cipher and MAC updates
};

// Loads the module in this process; call it in a process of its own.
MemoryFigures measure_memory(const char* module_path);

}  // namespace velm::bench
