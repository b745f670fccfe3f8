// What a list needs of its entries.
#pragma once

#include "common/items/items.h"

namespace velm {

// Sets `to` from `from`. Data that `from` owns is copied whatever the flags say.
int32_t z_eitem_copy(Z_EITEM& to, const Z_EITEM& from, uint32_t flags);

// Whether `data` points into the block that the entry owns, and so would be gone with it.
bool owns(const Z_EITEM& entry, const void* data);

// Wipes and frees the data that an entry owns, if any. The entry then has no value.
void release_data(Z_EITEM& entry);

}  // namespace velm
