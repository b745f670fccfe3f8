// A hash table of pointers to the caller's data that grows and shrinks one bucket at a time (linear hashing).
#pragma once

#include <cstdint>

namespace velm {

inline constexpr char LH_version[] = "LHASH part of ZCOM 2.3.0 11-Jun-2002";

// It has no lock, and even a look-up writes its statistics.
struct LHASH {
  using Hash = uint32_t (*)(const void* data);
  using Compare = int (*)(const void* stored, const void* probe);  // 0 for equal

  struct Node {
    void* data;
    Node* next;
    uint32_t hash;
  };

  Node** buckets;
  Compare compare;
  Hash hash;
  uint32_t buckets_in_use;  // split_bound + split_pointer
  uint32_t slots;           // allocated: twice split_bound
  uint32_t split_pointer;   // the next bucket to split
  uint32_t split_bound;     // the number of buckets when this doubling began
  uint32_t grow_load;       // a load is the mean length of a chain times 256
  uint32_t shrink_load;
  uint32_t items;

  uint32_t expansions;
  uint32_t expansion_reallocations;
  uint32_t contractions;
  uint32_t contraction_reallocations;
  uint32_t hash_calls;
  uint32_t compare_calls;
  uint32_t insertions;
  uint32_t replacements;
  uint32_t deletions;
  uint32_t failed_deletions;
  uint32_t retrievals;
  uint32_t failed_retrievals;
  uint32_t nodes_visited;

  uint32_t error;  // the allocations that failed in the last insertion, deletion or look-up
  uint32_t walks;  // in progress
};

// NULL functions treat the data as text. Answers NULL when there is no memory.
LHASH* LHASH_new(LHASH::Hash hash, LHASH::Compare compare);

// The data is not touched. NULL is ignored.
void LHASH_free(LHASH* table);
inline void dispose(LHASH* table) { LHASH_free(table); }

// Each answers the stored data that equals `data`, or NULL. An insertion puts `data` in its place; whether it failed
// is told by table.error.
void* LHASH_insert(LHASH& table, void* data);
void* LHASH_delete(LHASH& table, const void* data);
void* LHASH_retrieve(LHASH& table, const void* data);

// Calls `visit` once for every item. It may delete the item that it is given.
void LHASH_doall_arg(LHASH& table, void (*visit)(void* data, void* argument), void* argument);
inline void LHASH_doall(LHASH& table, void (*visit)(void* data, void* argument)) {
  LHASH_doall_arg(table, visit, nullptr);
}

// 0 for NULL. It is not keyed, so an adversary can choose texts that collide.
uint32_t LHASH_strhash(const char* text);

}  // namespace velm
