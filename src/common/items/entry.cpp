#include "common/items/entry.h"

#include "common/module/dmem/heap.h"
#include "common/module/dmem/hooks.h"
#include "common/support/owned.h"
#include "common/support/value.h"

namespace velm {

int32_t z_eitem_copy(Z_EITEM& to, const Z_EITEM& from, uint32_t flags) {
  if ((from.flags & Z_EITEM_FLAG_OWNS_DATA) != 0) flags |= Z_EITEMS_COPY;
  if ((from.flags & Z_EITEM_FLAG_SECRET) != 0) flags |= Z_EITEMS_WIPE;
  if ((flags & Z_EITEMS_COPY) != 0) flags &= ~Z_EITEMS_TAKE;
  const uint32_t data_type = from.data_type;  // `from` may be `to`
  if (Z_EITEM_set(&to, from.type, from.id, from.data, from.length, flags) != Z_EITEMS_OK) return Z_EITEMS_FAILED;
  to.data_type = data_type;
  return Z_EITEMS_OK;
}

bool owns(const Z_EITEM& entry, const void* data) {
  if ((entry.flags & Z_EITEM_FLAG_OWNS_DATA) == 0 || entry.data == nullptr) return false;
  return reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(entry.data) < entry.length;
}

void release_data(Z_EITEM& entry) {
  if ((entry.flags & Z_EITEM_FLAG_OWNS_DATA) == 0 || entry.data == nullptr) return;
  Z_DMEM_zfree(entry.data, entry.length, hook_memory());  // private keys are stored without being declared secret
  entry.data = nullptr;
  entry.length = 0;
  entry.flags &= ~Z_EITEM_FLAG_OWNS_DATA;
}

}  // namespace velm

using namespace velm;

Z_EITEM* Z_EITEM_new() {
  Z_EITEM* entry = nullptr;
  if (failed(create(&entry))) return nullptr;
  entry->flags = Z_EITEM_FLAG_ON_HEAP;
  return entry;
}

void Z_EITEM_init(Z_EITEM* entry) {
  if (entry != nullptr) *entry = {};
}

int32_t Z_EITEM_set(Z_EITEM* entry, int32_t type, int32_t id, const void* data, uint32_t length, uint32_t flags) {
  if (entry == nullptr) return Z_EITEMS_FAILED;
  uint32_t gained = (flags & Z_EITEMS_TAKE) != 0 ? Z_EITEM_FLAG_OWNS_DATA : 0;
  if (owns(*entry, data)) {
    flags |= Z_EITEMS_COPY;
    gained = 0;
  }
  if ((flags & Z_EITEMS_COPY) != 0 && data != nullptr && length != 0) {
    data = Z_mem_dup(data, length);
    if (data == nullptr) return Z_EITEMS_FAILED;
    gained = Z_EITEM_FLAG_OWNS_DATA | ((flags & Z_EITEMS_WIPE) != 0 ? Z_EITEM_FLAG_SECRET : 0);
  }
  release_data(*entry);
  *entry = {.type = type,
            .id = id,
            .data = object_as<uint8_t>(data),
            .length = length,
            .flags = (entry->flags & ~Z_EITEM_FLAG_OWNS_DATA) | gained};
  return Z_EITEMS_OK;
}

Z_EITEM* Z_EITEM_dup(Z_EITEM* to, const Z_EITEM* from, uint32_t flags) {
  if (from == nullptr) return to;
  flags = Z_EITEMS_COPY | (flags & Z_EITEMS_WIPE);
  if (to != nullptr) {
    z_eitem_copy(*to, *from, flags);
    return to;
  }
  Owned<Z_EITEM> made(Z_EITEM_new());
  return made && z_eitem_copy(*made, *from, flags) == Z_EITEMS_OK ? made.release() : nullptr;
}

void Z_EITEM_free(Z_EITEM* entry) {
  if (entry == nullptr) return;
  release_data(*entry);
  if ((entry->flags & Z_EITEM_FLAG_ON_HEAP) != 0) destroy(entry);
}
