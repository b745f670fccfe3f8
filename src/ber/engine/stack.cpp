/*
 * Keeps the array behind a tree of items. Getting an item grows a full array first, and growing
 * copies the items to a new block and redirects their links, after which pointers into the old
 * array are dead. Freeing goes from the items' data to the array to the stack itself.
 */
#include "ber/engine/stack.h"

#include <algorithm>

#include "common/module/dmem/heap.h"

namespace velm {
namespace {

constexpr uint32_t kLeastGrowth = 20;
constexpr uint32_t kMostGrowth = 2000;

// The interpreter numbers items with signed words, and the array's size must fit a size_t.
constexpr size_t kMostItems = std::min<size_t>(INT32_MAX, PTRDIFF_MAX / sizeof(BER_ITEM));

// Where a link points once the items have moved to `array`. One that leads out of the stack stays.
BER_ITEM* rebased(BER_ITEM* link, const BER_ITEMS& stack, BER_ITEM* array) {
  // A link below the array wraps round to a huge index, so one comparison with count rules out
  // both sides.
  const size_t index = (reinterpret_cast<uintptr_t>(link) - reinterpret_cast<uintptr_t>(stack.items)) / sizeof *link;
  return link != nullptr && index < stack.count ? &array[index] : link;
}

}  // namespace

void BER_ITEMS_SK_init(BER_ITEMS& stack, BER_ITEM* array, uint32_t count, uint32_t capacity) {
  stack = array != nullptr ? BER_ITEMS{.count = count, .capacity = capacity, .items = array}
                           : BER_ITEMS{.flags = BER_ITEMS::kGrowable};
}

BerStatus BER_ITEMS_SK_get(BER_ITEMS& stack, uint32_t* index) {
  if (stack.count >= stack.capacity) {
    // From empty the capacity goes 20, 50, 95; from 3960 items on, each step is 2000.
    TRY(BER_ITEMS_SK_grow(stack, stack.count + std::min(stack.count / 2 + kLeastGrowth, kMostGrowth)));
  }
  *index = stack.count++;
  BER_ITEMS_init(stack.items[*index]);
  return BerStatus::kOk;
}

BerStatus BER_ITEMS_SK_grow(BER_ITEMS& stack, uint32_t capacity) {
  if (capacity <= stack.capacity) return BerStatus::kOk;
  if ((stack.flags & BER_ITEMS::kGrowable) == 0) return BerStatus::kFixedStack;
  void* block = nullptr;
  // The limit is tested first, so the multiplication cannot overflow.
  if (capacity > kMostItems || failed(Z_DMEM_malloc(&block, capacity * sizeof(BER_ITEM), hook_memory(), kZeroFill))) {
    return BerStatus::kNoMemory;
  }
  auto* const array = static_cast<BER_ITEM*>(block);
  std::ranges::transform(stack.in_use(), array, [&](BER_ITEM item) {
    item.parent = rebased(item.parent, stack, array);
    item.next = rebased(item.next, stack, array);
    item.child = rebased(item.child, stack, array);
    return item;
  });
  Z_DMEM_free(stack.items, hook_memory());
  // Set only now, because rebased() measures links against the old array.
  stack.items = array;
  stack.capacity = capacity;
  return BerStatus::kOk;
}

void BER_ITEMS_SK_free(BER_ITEMS& stack) {
  for (BER_ITEM& item : stack.in_use()) {
    if (item.has(BER_ITEM::kOwnsData)) BER_ITEM_set_data(item, {});
  }
  stack.count = 0;
  if ((stack.flags & BER_ITEMS::kGrowable) != 0) {
    Z_DMEM_free(std::exchange(stack.items, nullptr), hook_memory());
    stack.capacity = 0;
  }
  // Must come last, as the flags are read from the stack itself.
  if ((stack.flags & BER_ITEMS::kOnHeap) != 0) destroy(&stack);
}

}  // namespace velm
