#include <algorithm>

#include "common/items/entry.h"
#include "common/module/dmem/heap.h"
#include "common/module/dmem/hooks.h"
#include "common/support/owned.h"
#include "common/support/value.h"

namespace velm {
namespace {

constexpr int32_t kLeastGrowth = 20;
constexpr int32_t kMostGrowth = 2000;

bool make_room(Z_EITEMS& list) {
  if (list.count < list.capacity) return true;
  const int32_t growth = std::min(list.count / 2 + kLeastGrowth, kMostGrowth);
  if (list.count > INT32_MAX / int32_t{sizeof(Z_EITEM*)} - growth) return false;
  const int32_t capacity = list.count + growth;
  void* array = list.entries;
  if (failed(Z_DMEM_realloc(&array, capacity * sizeof(Z_EITEM*), hook_memory(), list.capacity * sizeof(Z_EITEM*), 0))) {
    return false;
  }
  list.entries = static_cast<Z_EITEM**>(array);
  list.capacity = capacity;
  return true;
}

// Closes the gap that an entry of the list leaves. The entry itself lives on.
void unlink(Z_EITEMS& list, const Z_EITEM* entry) {
  const auto entries = entries_of(list);
  const auto place = std::find(entries.begin(), entries.end(), entry);
  std::copy(place + 1, entries.end(), place);
  --list.count;
}

bool set_marker(Z_EITEMS& list, uint32_t size) {
  return Z_EITEMS_add(&list, Z_EITEMS_MARKER_TYPE, Z_EITEMS_MARKER_ID, 0, nullptr, size, Z_EITEMS_REPLACE) ==
         Z_EITEMS_OK;
}

// The size is the list's own record: the marker can be changed, deleted or brought in from another list.
void release_compact_buffer(Z_EITEMS& list) { Z_DMEM_zfree(list.compact_buffer, list.compact_size, hook_memory()); }

}  // namespace
}  // namespace velm

using namespace velm;

Z_EITEMS* Z_EITEMS_new() {
  Z_EITEMS* list = nullptr;
  if (failed(create(&list))) return nullptr;
  list->flags = Z_EITEMS_FLAG_ON_HEAP;
  return list;
}

void Z_EITEMS_init(Z_EITEMS* list) {
  if (list != nullptr) *list = {};
}

void Z_EITEMS_free(Z_EITEMS* list) {
  if (list == nullptr) return;
  release_compact_buffer(*list);
  for (Z_EITEM* entry : entries_of(*list)) Z_EITEM_free(entry);
  Z_DMEM_free(list->entries, hook_memory());
  if ((list->flags & Z_EITEMS_FLAG_ON_HEAP) != 0) {
    destroy(list);
  } else {
    *list = {};
  }
}

int32_t Z_EITEMS_add(Z_EITEMS* list, int32_t type, int32_t id, uint32_t data_type, const void* data, uint32_t length,
                     uint32_t flags) {
  flags &= ~Z_EITEMS_KEEP;
  Z_EITEM entry = {type, id, data_type, object_as<uint8_t>(data), length, flags};
  return Z_EITEMS_add_Z_EITEM(list, &entry, flags);
}

int32_t Z_EITEMS_add_Z_EITEM(Z_EITEMS* list, Z_EITEM* entry, uint32_t flags) {
  if (list == nullptr || entry == nullptr) return Z_EITEMS_FAILED;
  const bool replaces = (flags & (Z_EITEMS_REPLACE | Z_EITEMS_TAKE)) == Z_EITEMS_REPLACE;
  Z_EITEM* const old = replaces ? find_item(list, entry->type, entry->id) : nullptr;
  if (old == nullptr && !make_room(*list)) return Z_EITEMS_FAILED;

  // The old entry goes last, because callers set back the very value that they got from it.
  if ((flags & Z_EITEMS_KEEP) == 0) {
    if (old != nullptr && owns(*old, entry->data)) flags |= Z_EITEMS_COPY;
    Owned<Z_EITEM> made(Z_EITEM_new());
    if (!made || z_eitem_copy(*made, *entry, flags) != Z_EITEMS_OK) return Z_EITEMS_FAILED;
    entry = made.release();
  }
  if (old != nullptr) unlink(*list, old);
  list->entries[list->count++] = entry;
  if (old != entry) Z_EITEM_free(old);
  return Z_EITEMS_OK;
}

int32_t Z_EITEMS_find_Z_EITEM(const Z_EITEMS* list, int32_t type, int32_t id, int32_t* cursor, Z_EITEM** entry,
                              uint32_t flags) {
  if (entry == nullptr) return Z_EITEMS_FAILED;
  *entry = nullptr;
  if (list == nullptr || (type == 0) != (id == 0)) return Z_EITEMS_FAILED;
  int32_t start = cursor != nullptr ? *cursor : 0;
  if (start > list->count) start = list->count - 1;
  if (start < 0) return Z_EITEMS_FAILED;

  const bool any = type == 0;
  const int32_t end = list->count + ((flags & Z_EITEMS_WRAP) != 0 && !any ? start : 0);
  for (int32_t step = start; step < end; ++step) {
    const int32_t index = step < list->count ? step : step - list->count;
    Z_EITEM* const candidate = list->entries[index];
    if (any || (candidate->type == type && candidate->id == id)) {
      if (cursor != nullptr) *cursor = index + 1;
      *entry = candidate;
      return Z_EITEMS_OK;
    }
  }
  return Z_EITEMS_FAILED;
}

int32_t Z_EITEMS_get_Z_EITEM(const Z_EITEMS* list, int32_t* index, Z_EITEM** entry) {
  if (entry == nullptr) return Z_EITEMS_FAILED;
  *entry = nullptr;
  if (list == nullptr || index == nullptr || *index < 0 || *index >= list->count) return Z_EITEMS_FAILED;
  *entry = list->entries[(*index)++];
  return Z_EITEMS_OK;
}

int32_t Z_EITEMS_check_list(const Z_EITEMS* list, int32_t type, const int32_t* ids) {
  if (ids == nullptr) return Z_EITEMS_FAILED;
  int32_t cursor = 0;  // entries mostly stand in the order in which they are asked for
  for (Z_EITEM* entry = nullptr; *ids != 0; ++ids) {
    if (Z_EITEMS_find_Z_EITEM(list, type, *ids, &cursor, &entry, Z_EITEMS_WRAP) != Z_EITEMS_OK) return Z_EITEMS_FAILED;
  }
  return Z_EITEMS_OK;
}

int32_t Z_EITEMS_delete(Z_EITEMS* list, int32_t type, int32_t id, uint32_t /*flags*/) {
  Z_EITEM* const entry = find_item(list, type, id);
  if (entry == nullptr) return Z_EITEMS_FAILED;
  unlink(*list, entry);
  Z_EITEM_free(entry);
  return Z_EITEMS_OK;
}

Z_EITEMS* Z_EITEMS_dup(Z_EITEMS* to, const Z_EITEMS* from, uint32_t flags) {
  if (from == nullptr) return nullptr;
  Owned<Z_EITEMS> made(to == nullptr ? Z_EITEMS_new() : nullptr);
  if (to == nullptr) to = made.get();
  if (to == nullptr) return nullptr;
  flags &= ~Z_EITEMS_KEEP;  // two lists cannot own one entry
  for (int32_t index = 0, count = from->count; index < count; ++index) {
    if (Z_EITEMS_add_Z_EITEM(to, from->entries[index], flags) != Z_EITEMS_OK) return nullptr;
  }
  return made ? made.release() : to;
}

int32_t Z_EITEMS_compact(Z_EITEMS* list, uint32_t flags) {
  if (list == nullptr) return Z_EITEMS_COMPACT_FAILED;
  if (find_item(list, Z_EITEMS_MARKER_TYPE, Z_EITEMS_MARKER_ID) == nullptr && !set_marker(*list, 0)) {
    return Z_EITEMS_COMPACT_FAILED;
  }
  uint64_t size = 0;
  bool secret = (flags & Z_EITEMS_WIPE) != 0;
  for (const Z_EITEM* entry : entries_of(*list)) {
    size += bytes_of(*entry).size();
    secret |= (entry->flags & Z_EITEM_FLAG_SECRET) != 0;
  }
  if (size == 0) return Z_EITEMS_OK;
  if (size > UINT32_MAX) return Z_EITEMS_COMPACT_FAILED;
  auto* const buffer = static_cast<uint8_t*>(Z_malloc(static_cast<size_t>(size)));
  if (buffer == nullptr) return Z_EITEMS_COMPACT_FAILED;

  // All is copied before anything is released: an entry may borrow the data of another.
  uint8_t* place = buffer;
  for (const Z_EITEM* entry : entries_of(*list)) place = copy_bytes(place, bytes_of(*entry));
  place = buffer;
  for (Z_EITEM* entry : entries_of(*list)) {
    const uint32_t length = length_of(bytes_of(*entry));
    if (length == 0) continue;
    release_data(*entry);
    entry->data = place;
    entry->length = length;
    place += length;
  }
  release_compact_buffer(*list);
  list->compact_buffer = buffer;
  list->compact_size = static_cast<uint32_t>(size);
  return !secret || set_marker(*list, list->compact_size) ? Z_EITEMS_OK : Z_EITEMS_COMPACT_FAILED;
}
