// The array that holds the items of a tree. It may move as it grows, so items are remembered by their index.
#pragma once

#include "ber/engine/item.h"

namespace velm {

struct BER_ITEMS {
  static constexpr uint32_t kOnHeap = 0x1;
  static constexpr uint32_t kGrowable = 0x2;  // the array is the stack's own

  uint32_t count;
  uint32_t capacity;
  BER_ITEM* items;
  uint32_t flags;

  std::span<BER_ITEM> in_use() const { return {items, count}; }
  uint32_t index_of(const BER_ITEM& item) const { return static_cast<uint32_t>(&item - items); }
};

inline void BER_ITEM_init(BER_ITEMS& stack) { stack = {}; }

// On the caller's array a stack is fixed. Without one it is growable and empty, whatever the numbers say.
void BER_ITEMS_SK_init(BER_ITEMS& stack, BER_ITEM* array, uint32_t count, uint32_t capacity);

// Appends an item that is all zero.
BerStatus BER_ITEMS_SK_get(BER_ITEMS& stack, uint32_t* index);

// Makes room for `capacity` items in all. The links between them follow a move. A failure changes nothing.
BerStatus BER_ITEMS_SK_grow(BER_ITEMS& stack, uint32_t capacity);

// Frees what the items and the stack own, and the stack if it is on the heap.
void BER_ITEMS_SK_free(BER_ITEMS& stack);

}  // namespace velm
