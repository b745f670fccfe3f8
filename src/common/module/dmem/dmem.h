// Memory objects: what every layer below the kernel allocates through.
#pragma once

#include <cstddef>

#include "common/support/status.h"

namespace velm {

struct Z_DMEM;

// Allocation flag: the new bytes are zero.
inline constexpr uint32_t kZeroFill = 0x100;

struct Z_DMEM_METH {
  const char* name;
  LayerStatus (*create)(Z_DMEM** mem, const Z_DMEM_METH* meth, Z_DMEM* parent, uint32_t flags);
  LayerStatus (*cleanup)(Z_DMEM* mem);
  LayerStatus (*allocate)(void** block, size_t size, Z_DMEM* mem, uint32_t flags);
  LayerStatus (*reallocate)(void** block, size_t new_size, Z_DMEM* mem, size_t old_size, uint32_t flags);
  void (*release)(void* block, Z_DMEM* mem);
  LayerStatus (*ctrl)(Z_DMEM* mem, int32_t command, void* argument);
  void* reserved[2];
};

struct Z_DMEM {
  static constexpr uint32_t kOnHeap = 0x1;

  Z_DMEM* parent;  // whose memory holds this object; NULL when it came from the hooks
  const Z_DMEM_METH* meth;
  void* method_data[2];
  uint32_t flags;
};

// The method that sits on the memory hooks.
const Z_DMEM_METH* Z_DMEM_meth_z_malloc();

// Makes an object of `meth`, or of the parent's method when that is NULL.
LayerStatus Z_DMEM_new(Z_DMEM** mem, const Z_DMEM_METH* meth, Z_DMEM* parent, uint32_t flags);
LayerStatus Z_DMEM_cleanup(Z_DMEM* mem);
LayerStatus Z_DMEM_ctrl(Z_DMEM* mem, int32_t command, void* argument);
inline void dispose(Z_DMEM* mem) { (void)Z_DMEM_cleanup(mem); }

// A failure leaves *block as it was; without a memory object it is kNoMemoryObject. A reallocation may leave a copy
// of the old bytes behind, so it is not for secrets.
LayerStatus Z_DMEM_malloc(void** block, size_t size, Z_DMEM* mem, uint32_t flags);
LayerStatus Z_DMEM_realloc(void** block, size_t new_size, Z_DMEM* mem, size_t old_size, uint32_t flags);
void Z_DMEM_free(void* block, Z_DMEM* mem);
void Z_DMEM_zfree(void* block, size_t size, Z_DMEM* mem);

// The default object is made on first use and freed when as many clean-ups as starts have run.
void Z_dmem_lib_start();
void Z_dmem_lib_cleanup();
Z_DMEM* Z_dmem_get_default();  // NULL when it cannot be made

// Frees the default object whatever the start count says: the hooks that it came from are about to go.
void z_dmem_lib_unload();

// A memory object on the hooks that is never made or freed, for the frame's and the kernels' own records.
Z_DMEM* hook_memory();

}  // namespace velm
