// Keyed item lists as the code inside uses them.
#pragma once

#include <velm/items.h>

#include "common/support/bytes.h"

inline void dispose(Z_EITEM* entry) { Z_EITEM_free(entry); }
inline void dispose(Z_EITEMS* list) { Z_EITEMS_free(list); }

namespace velm {

// An integer entry has no bytes.
constexpr Bytes bytes_of(const Z_EITEM& entry) { return bytes_of(Z_ITEM{entry.length, entry.data}); }

inline std::span<Z_EITEM*> entries_of(const Z_EITEMS& list) { return {list.entries, static_cast<size_t>(list.count)}; }

// The earliest entry with the key; NULL without one, or without a list.
inline Z_EITEM* find_item(const Z_EITEMS* list, int32_t type, int32_t id) {
  Z_EITEM* entry = nullptr;
  Z_EITEMS_find_Z_EITEM(list, type, id, nullptr, &entry, 0);
  return entry;
}

}  // namespace velm
