#include "common/module/dmem/dmem.h"

#include <algorithm>
#include <atomic>

#include "common/module/dmem/hooks.h"
#include "common/os/lock/lock.h"
#include "common/support/secret.h"

namespace velm {
namespace {

LayerStatus z_malloc(void** block, size_t size, Z_DMEM* /*mem*/, uint32_t flags) {
  size = std::max<size_t>(size, 1);
  void* made = Z_malloc(size);
  if (made == nullptr) return LayerStatus::kNoMemory;
  if ((flags & kZeroFill) != 0) std::memset(made, 0, size);
  *block = made;
  return LayerStatus::kOk;
}

LayerStatus z_realloc(void** block, size_t new_size, Z_DMEM* mem, size_t old_size, uint32_t flags) {
  if (*block == nullptr) return z_malloc(block, new_size, mem, flags);
  new_size = std::max<size_t>(new_size, 1);
  auto* moved = static_cast<uint8_t*>(Z_realloc(*block, new_size, old_size));
  if (moved == nullptr) return LayerStatus::kNoMemory;
  if ((flags & kZeroFill) != 0 && new_size > old_size) std::memset(moved + old_size, 0, new_size - old_size);
  *block = moved;
  return LayerStatus::kOk;
}

void z_free(void* block, Z_DMEM* /*mem*/) { Z_free(block); }

LayerStatus z_new(Z_DMEM** mem, const Z_DMEM_METH* /*meth*/, Z_DMEM* parent, uint32_t /*flags*/) {
  void* block = nullptr;
  TRY(Z_DMEM_malloc(&block, sizeof(Z_DMEM), parent != nullptr ? parent : hook_memory(), kZeroFill));
  *mem = static_cast<Z_DMEM*>(block);
  **mem = {.parent = parent, .meth = Z_DMEM_meth_z_malloc(), .flags = Z_DMEM::kOnHeap};
  return LayerStatus::kOk;
}

LayerStatus z_cleanup(Z_DMEM* mem) {
  if ((mem->flags & Z_DMEM::kOnHeap) != 0) Z_DMEM_free(mem, mem->parent != nullptr ? mem->parent : hook_memory());
  return LayerStatus::kOk;
}

LayerStatus z_ctrl(Z_DMEM* /*mem*/, int32_t /*command*/, void* /*argument*/) { return LayerStatus::kOk; }

constexpr Z_DMEM_METH dmem_meth_z_malloc = {
    .name = "malloc using Z_malloc",
    .create = z_new,
    .cleanup = z_cleanup,
    .allocate = z_malloc,
    .reallocate = z_realloc,
    .release = z_free,
    .ctrl = z_ctrl,
};

constinit Z_DMEM static_dmem = {.meth = &dmem_meth_z_malloc};

// Both change under Z_LOCK_APP only; the object is read without it.
int32_t count_dmem = 0;
constinit std::atomic<Z_DMEM*> lib_dmem = nullptr;

void release_default() {
  if (Z_DMEM* mem = lib_dmem.exchange(nullptr)) dispose(mem);
}

}  // namespace

const Z_DMEM_METH* Z_DMEM_meth_z_malloc() { return &dmem_meth_z_malloc; }

Z_DMEM* hook_memory() { return &static_dmem; }

LayerStatus Z_DMEM_new(Z_DMEM** mem, const Z_DMEM_METH* meth, Z_DMEM* parent, uint32_t flags) {
  if (meth == nullptr && parent == nullptr) return LayerStatus::kNullArgument;
  if (meth == nullptr) meth = parent->meth;
  return meth->create(mem, meth, parent, flags);
}

LayerStatus Z_DMEM_cleanup(Z_DMEM* mem) {
  return mem != nullptr ? mem->meth->cleanup(mem) : LayerStatus::kNullArgument;
}

LayerStatus Z_DMEM_ctrl(Z_DMEM* mem, int32_t command, void* argument) {
  return mem != nullptr ? mem->meth->ctrl(mem, command, argument) : LayerStatus::kNullArgument;
}

LayerStatus Z_DMEM_malloc(void** block, size_t size, Z_DMEM* mem, uint32_t flags) {
  return mem != nullptr ? mem->meth->allocate(block, size, mem, flags) : LayerStatus::kNoMemoryObject;
}

LayerStatus Z_DMEM_realloc(void** block, size_t new_size, Z_DMEM* mem, size_t old_size, uint32_t flags) {
  return mem != nullptr ? mem->meth->reallocate(block, new_size, mem, old_size, flags) : LayerStatus::kNoMemoryObject;
}

void Z_DMEM_free(void* block, Z_DMEM* mem) {
  if (block != nullptr) mem->meth->release(block, mem);
}

void Z_DMEM_zfree(void* block, size_t size, Z_DMEM* mem) {
  if (block != nullptr) wipe(block, size);
  Z_DMEM_free(block, mem);
}

void Z_dmem_lib_start() {
  const WriteLock lock(Z_LOCK_APP);
  ++count_dmem;
}

void Z_dmem_lib_cleanup() {
  const WriteLock lock(Z_LOCK_APP);
  if (--count_dmem == 0) release_default();
}

void z_dmem_lib_unload() {
  const WriteLock lock(Z_LOCK_APP);
  count_dmem = 0;
  release_default();
}

Z_DMEM* Z_dmem_get_default() {
  if (Z_DMEM* mem = lib_dmem.load(std::memory_order_acquire)) return mem;
  const WriteLock lock(Z_LOCK_APP);
  Z_DMEM* mem = lib_dmem;
  if (mem == nullptr && !failed(Z_DMEM_new(&mem, &dmem_meth_z_malloc, nullptr, 0))) lib_dmem = mem;
  return mem;
}

}  // namespace velm
