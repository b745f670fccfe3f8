/*
 * Keeps resource lists as plain arrays of entries closed by one of type Z_RES_TYPE_END, whose
 * selector field holds the flags of the whole list. Edits enter through Z_RES_LIST_set_item, which
 * refuses read-only lists and passes a copy of the entry to insert, replace or remove. These may
 * move the list into a new heap block, so callers must use the updated list pointer and drop older
 * ones. Joining and duplicating are built from repeated appends, and freeing reads the closing
 * entry to learn whether there is a block to release.
 */
#include <velm/memory.h>
#include <velm/resource.h>

#include <algorithm>
#include <utility>

#include "common/support/dispatch.h"

using namespace velm;

namespace {

// Leaves out the closing entry, so the result is also that entry's index. The list must not be
// null.
size_t resource_count(const Z_RES_LIST* list) {
  size_t count = 0;
  while (list[count].type != Z_RES_TYPE_END) ++count;
  return count;
}

int32_t flags_of(const Z_RES_LIST* list) { return list[resource_count(list)].selector; }

// The extra entry is the closing one: 3 resources take 4 entries.
constexpr size_t block_size(size_t resources) { return (resources + 1) * sizeof(Z_RES_ITEM); }

// Type, id and selector must be equal, but flags need only be contained: asking for 0x2 fits an
// entry with 0x3, not one with 0x1.
bool matches(const Z_RES_ITEM& entry, int32_t type, uint32_t id, uint32_t flags, int32_t selector) {
  return (type == Z_RES_ANY_TYPE || type == entry.type) && (id == Z_RES_ANY_ID || id == entry.id) &&
         (flags == Z_RES_ANY_FLAGS || (entry.flags & flags) == flags) &&
         (selector == Z_RES_ANY_SELECTOR || selector == entry.selector);
}

// Yields an index rather than a pointer, because the block may move before the caller uses the
// result.
Status find(Z_RES_LIST* list, const Z_RES_ITEM& like, size_t* index) {
  Z_RES_ITEM* found = nullptr;
  TRY(Z_RES_LIST_get_item(list, like.type, like.id, like.flags, like.selector, &found, nullptr));
  *index = found - list;
  return Z_OK;
}

// Moves a list of `count` resources into a heap block with room for `room`. A heap list gives its block up; any
// other stays as it is.
Status move_to_heap(Z_RES_LIST** list, size_t count, size_t room) {
  const bool owned = (*list)[count].selector == Z_RES_LIST_ON_HEAP;
  if (owned && room == count) return Z_OK;
  auto* block = static_cast<Z_RES_LIST*>(owned ? Z_realloc(*list, block_size(room), block_size(count))
                                               : Z_malloc(block_size(room)));
  // The caller's pointer changes only after this test, so a failed allocation leaves it as it was.
  if (block == nullptr) return Z_ERR_ALLOC_FAILURE;
  if (!owned) std::copy_n(*list, count + 1, block);
  // The closing entry keeps its callbacks, but its selector is overwritten whole, so flags such as
  // copy-on-replace do not survive the move.
  block[count].id = 0;
  block[count].flags = 0;
  block[count].selector = Z_RES_LIST_ON_HEAP;
  *list = block;
  return Z_OK;
}

Status insert(Z_RES_LIST** list, bool first, const Z_RES_ITEM& entry) {
  // A null list starts from this local one, which lacks the heap mark and is therefore copied
  // rather than reallocated.
  Z_RES_ITEM empty_list = {.type = Z_RES_TYPE_END, .free = Z_RES_LIST_lib_finish};
  Z_RES_LIST* grown = *list != nullptr ? *list : &empty_list;
  const size_t count = resource_count(grown);
  TRY(move_to_heap(&grown, count, count + 1));
  Z_RES_ITEM* place = first ? grown : grown + count;
  // Opens a gap by moving the tail up, back to front because the ranges overlap. With 2 resources,
  // a prepend moves entries 0 to 2, an append only the closing entry 2.
  std::copy_backward(place, grown + count + 1, grown + count + 2);
  *place = entry;
  *list = grown;
  return Z_OK;
}

Status remove(Z_RES_LIST** list, const Z_RES_ITEM& like) {
  // The closing entry can be found by its type, and removing it would leave the list without an
  // end.
  if (*list == nullptr || like.type == Z_RES_TYPE_END) return Z_ERR_NOT_FOUND;
  size_t index = 0;
  TRY(find(*list, like, &index));
  const size_t count = resource_count(*list);
  // A list outside the heap is copied first, so the original keeps its entry; a heap list is
  // edited in place.
  TRY(move_to_heap(list, count, count));
  // Closes the gap, closing entry included: removing index 1 of 3 moves entries 2 and 3 to 1 and
  // 2.
  std::copy(*list + index + 1, *list + count + 1, *list + index);
  return Z_OK;
}

Status replace(Z_RES_LIST** list, const Z_RES_ITEM& entry) {
  if (*list == nullptr) return Z_ERR_NOT_FOUND;
  size_t index = 0;
  TRY(find(*list, entry, &index));
  const size_t count = resource_count(*list);
  if (flags_of(*list) == Z_RES_LIST_COPY_ON_REPLACE) TRY(move_to_heap(list, count, count));
  // Taken after the possible move, since an earlier reference would point into the old block.
  Z_RES_ITEM& target = (*list)[index];
  // The four identifying fields stay, because those in the given entry may be wildcards.
  target = {target.type, target.id, target.flags, target.selector, entry.init, entry.free, entry.getter, entry.data};
  return Z_OK;
}

}  // namespace

Status Z_RES_LIST_get_next_item(Z_RES_LIST* cursor, Z_RES_ITEM** entry, Z_RES_LIST** next) {
  if (any_null(cursor, entry)) return Z_ERR_NULL_ARG;
  *entry = cursor;
  // The closing entry is handed out too; only after it does next become null.
  if (next != nullptr) *next = cursor->type != Z_RES_TYPE_END ? cursor + 1 : nullptr;
  return Z_OK;
}

// Counts the closing entry, unlike resource_count: 2 resources give 3, and a null list gives 0.
Status Z_RES_LIST_get_num_entries(const Z_RES_LIST* list, uint32_t* count) {
  if (count == nullptr) return Z_ERR_NULL_ARG;
  *count = list != nullptr ? static_cast<uint32_t>(resource_count(list) + 1) : 0;
  return Z_OK;
}

Status Z_RES_LIST_get_item(Z_RES_LIST* list, int32_t type, uint32_t id, uint32_t flags, int32_t selector,
                           Z_RES_ITEM** entry, Z_RES_LIST** next) {
  if (list == nullptr) return Z_ERR_NULL_ARG;
  while (list->type != Z_RES_TYPE_END && !matches(*list, type, id, flags, selector)) ++list;
  // Reaching the end is a failure unless the closing entry itself was asked for.
  if (list->type == Z_RES_TYPE_END && type != Z_RES_TYPE_END) return Z_ERR_NOT_FOUND;
  return Z_RES_LIST_get_next_item(list, entry, next);
}

Status Z_RES_LIST_get_resource(Z_RES_LIST* list, int32_t type, uint32_t id, uint32_t flags, int32_t selector,
                               int32_t what, Z_RES_VALUE* value) {
  if (value == nullptr) return Z_ERR_NULL_ARG;
  Z_RES_ITEM* entry = nullptr;
  TRY(Z_RES_LIST_get_item(list, type, id, flags, selector, &entry, nullptr));
  switch (what) {
    case Z_RES_WHAT_DATA: *value = entry->data; return Z_OK;
    case Z_RES_WHAT_GETTER: value->getter = entry->getter; return Z_OK;
    case Z_RES_WHAT_INIT: value->callback = entry->init; return Z_OK;
    case Z_RES_WHAT_FREE: value->callback = entry->free; return Z_OK;
    default: return Z_ERR_BAD_TYPE;
  }
}

Status Z_RES_LIST_set_resource(Z_RES_LIST* list, int32_t type, uint32_t id, uint32_t flags, int32_t selector,
                               int32_t what, Z_RES_VALUE value) {
  TRY(Z_RES_LIST_check_writable(list));
  Z_RES_ITEM* entry = nullptr;
  TRY(Z_RES_LIST_get_item(list, type, id, flags, selector, &entry, nullptr));
  switch (what) {
    case Z_RES_WHAT_DATA: entry->data = value; return Z_OK;
    case Z_RES_WHAT_GETTER: entry->getter = value.getter; return Z_OK;
    case Z_RES_WHAT_INIT: entry->init = value.callback; return Z_OK;
    case Z_RES_WHAT_FREE: entry->free = value.callback; return Z_OK;
    default: return Z_ERR_BAD_TYPE;
  }
}

Status Z_RES_LIST_set_item(Z_RES_LIST** list, int32_t operation, const Z_RES_ITEM* entry) {
  if (any_null(list, entry)) return Z_ERR_NULL_ARG;
  // A null list passes, because insert can start a new one.
  if (*list != nullptr) TRY(Z_RES_LIST_check_writable(*list));
  const Z_RES_ITEM given = *entry;  // it may lie in the block that is about to move
  switch (operation) {
    case Z_RES_PREPEND:
    case Z_RES_APPEND: return insert(list, operation == Z_RES_PREPEND, given);
    case Z_RES_REPLACE: return replace(list, given);
    case Z_RES_REMOVE: return remove(list, given);
    default: return Z_ERR_BAD_TYPE;
  }
}

Status Z_RES_LIST_join(Z_RES_LIST** list, const Z_RES_LIST* source) {
  if (any_null(list, source)) return Z_ERR_NULL_ARG;
  const bool to_itself = source == *list;
  // The count is fixed beforehand, or a list joined to itself would never reach its end; 2
  // resources become 4.
  for (size_t i = 0, count = resource_count(source); i < count; ++i) {
    // An append may move the block, so a list joined to itself is read through the current
    // pointer.
    TRY(Z_RES_LIST_set_item(list, Z_RES_APPEND, (to_itself ? *list : source) + i));
  }
  return Z_OK;
}

// A source without resources gives a null copy and Z_OK. The former value of the copy pointer is
// overwritten, not released.
Status Z_RES_LIST_dup(Z_RES_LIST** copy, const Z_RES_LIST* source) {
  if (any_null(copy, source)) return Z_ERR_NULL_ARG;
  *copy = nullptr;
  const Status status = Z_RES_LIST_join(copy, source);
  // Drops the entries appended before the failure.
  if (failed(status)) Z_free(std::exchange(*copy, nullptr));
  return status;
}

// Releases only the block; the free callbacks of the entries are not called.
Status Z_RES_LIST_free(Z_RES_LIST* list) {
  return list != nullptr ? Z_RES_LIST_lib_finish(list, list + resource_count(list), nullptr) : Z_OK;
}

Status Z_RES_LIST_lib_finish(Z_RES_LIST* list, Z_RES_ITEM* terminator, void** /*data*/) {
  if (terminator != nullptr && (terminator->selector & Z_RES_LIST_ON_HEAP) != 0) Z_free(list);
  return Z_OK;
}

Status Z_RES_LIST_set_writable(Z_RES_LIST* list, int32_t flags) {
  if (list == nullptr) return Z_ERR_NULL_ARG;
  // Read-only is cleared before the new flags are added, so 0 makes the list writable and the heap
  // mark stays.
  list[resource_count(list)].selector = (flags_of(list) & ~Z_RES_LIST_READ_ONLY) | flags;
  return Z_OK;
}

Status Z_RES_LIST_check_writable(const Z_RES_LIST* list) {
  if (list == nullptr) return Z_ERR_NULL_ARG;
  return (flags_of(list) & Z_RES_LIST_READ_ONLY) != 0 ? Z_ERR_INVALID_STATE : Z_OK;
}
