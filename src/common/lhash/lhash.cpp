#include "common/lhash/lhash.h"

#include <bit>

#include "common/module/dmem/heap.h"
#include "common/support/owned.h"

namespace velm {
namespace {

using Node = LHASH::Node;

constexpr uint32_t kFirstSlots = 16;
constexpr uint32_t kLeastBuckets = 16;  // a table does not shrink below this
constexpr uint32_t kLoadUnit = 256;

uint32_t hash_text(const void* text) { return LHASH_strhash(static_cast<const char*>(text)); }

int compare_texts(const void* stored, const void* probe) {
  return std::strcmp(static_cast<const char*>(stored), static_cast<const char*>(probe));
}

uint64_t load_of(const LHASH& table) { return uint64_t{table.items} * kLoadUnit / table.buckets_in_use; }

// New slots are empty. The caller records the new number.
bool resize(LHASH& table, uint32_t slots) {
  void* array = table.buckets;
  if (failed(Z_DMEM_realloc(&array, slots * sizeof(Node*), hook_memory(), table.slots * sizeof(Node*), kZeroFill))) {
    ++table.error;
    return false;
  }
  table.buckets = static_cast<Node**>(array);
  return true;
}

struct Place {
  Node** link;  // to the equal item, or the end of its chain
  uint32_t hash;
};

Place find(LHASH& table, const void* data) {
  const uint32_t hash = table.hash(data);
  ++table.hash_calls;
  const bool split = hash % table.split_bound < table.split_pointer;
  Node** link = &table.buckets[hash % (split ? table.slots : table.split_bound)];
  for (; *link != nullptr; link = &(*link)->next) {
    ++table.nodes_visited;
    if ((*link)->hash != hash) continue;
    ++table.compare_calls;
    if (table.compare((*link)->data, data) == 0) break;
  }
  return {link, hash};
}

// Splits one bucket in two.
bool expand(LHASH& table) {
  const bool ends_doubling = table.split_pointer + 1 == table.split_bound;
  if (ends_doubling && !resize(table, 2 * table.slots)) return false;
  ++table.buckets_in_use;
  ++table.expansions;
  const uint32_t bucket = table.split_pointer++;
  Node*& added = table.buckets[bucket + table.split_bound];
  for (Node** link = &table.buckets[bucket]; *link != nullptr;) {
    Node* const node = *link;
    if (node->hash % table.slots == bucket) {
      link = &node->next;
    } else {
      *link = node->next;
      node->next = std::exchange(added, node);
    }
  }
  if (ends_doubling) {
    table.split_bound = table.slots;
    table.slots *= 2;
    table.split_pointer = 0;
    ++table.expansion_reallocations;
  }
  return true;
}

// Joins the last bucket to the one that it was split from.
void contract(LHASH& table) {
  if (table.split_pointer == 0) {
    if (!resize(table, table.slots / 2)) return;
    table.slots /= 2;
    table.split_bound /= 2;
    table.split_pointer = table.split_bound;
    ++table.contraction_reallocations;
  }
  Node** end = &table.buckets[--table.split_pointer];
  while (*end != nullptr) end = &(*end)->next;
  *end = std::exchange(table.buckets[--table.buckets_in_use], nullptr);
  ++table.contractions;
}

// The node's successor is read first, so that `visit` may free the node.
template <class Visit>
void for_each_node(const LHASH& table, Visit visit) {
  for (uint32_t bucket = table.buckets_in_use; bucket-- != 0;) {
    for (Node* node = table.buckets[bucket]; node != nullptr;) visit(std::exchange(node, node->next));
  }
}

}  // namespace

LHASH* LHASH_new(LHASH::Hash hash, LHASH::Compare compare) {
  Owned<LHASH> table;
  if (failed(create(table.out())) || !resize(*table, kFirstSlots)) return nullptr;
  table->compare = compare != nullptr ? compare : compare_texts;
  table->hash = hash != nullptr ? hash : hash_text;
  table->slots = kFirstSlots;
  table->buckets_in_use = table->split_bound = kFirstSlots / 2;
  table->grow_load = 2 * kLoadUnit;
  table->shrink_load = kLoadUnit;
  return table.release();
}

void LHASH_free(LHASH* table) {
  if (table == nullptr) return;
  for_each_node(*table, [](Node* node) { destroy(node); });
  Z_DMEM_free(table->buckets, hook_memory());
  destroy(table);
}

void* LHASH_insert(LHASH& table, void* data) {
  table.error = 0;
  if (load_of(table) >= table.grow_load && !expand(table)) return nullptr;
  const Place place = find(table, data);
  if (Node* const node = *place.link) {
    ++table.replacements;
    return std::exchange(node->data, data);
  }
  if (failed(create(place.link))) {
    ++table.error;
    return nullptr;
  }
  **place.link = {.data = data, .hash = place.hash};
  ++table.insertions;
  ++table.items;
  return nullptr;
}

void* LHASH_delete(LHASH& table, const void* data) {
  table.error = 0;
  Node** const link = find(table, data).link;
  if (*link == nullptr) {
    ++table.failed_deletions;
    return nullptr;
  }
  void* const stored = (*link)->data;
  destroy(std::exchange(*link, (*link)->next));
  --table.items;
  ++table.deletions;
  // A contraction would move items that a walk has seen into buckets that it has yet to see.
  if (table.walks == 0 && table.buckets_in_use > kLeastBuckets && load_of(table) <= table.shrink_load) contract(table);
  return stored;
}

void* LHASH_retrieve(LHASH& table, const void* data) {
  table.error = 0;
  const Node* const node = *find(table, data).link;
  ++(node != nullptr ? table.retrievals : table.failed_retrievals);
  return node != nullptr ? node->data : nullptr;
}

void LHASH_doall_arg(LHASH& table, void (*visit)(void* data, void* argument), void* argument) {
  ++table.walks;
  for_each_node(table, [&](const Node* node) { visit(node->data, argument); });
  --table.walks;
}

uint32_t LHASH_strhash(const char* text) {
  if (text == nullptr) return 0;
  uint32_t hash = 0;
  for (uint32_t position = 0x100; *text != '\0'; ++text, position += 0x100) {
    const uint32_t value = static_cast<uint8_t>(*text) | position;
    hash = std::rotl(hash, static_cast<int>((value >> 2 ^ value) & 0xf)) ^ value * value;
  }
  return hash >> 16 ^ hash;
}

}  // namespace velm
