// Item maps: the constant rows that make a public-key kernel declarative, and the handlers that the rows name.
//
// A setting or a key field is not sent to the chain of layers at once. It is kept in the object's item list, under the
// pair that also names it on the chain, and the init rows copy the items over before an operation.
//
// A kernel pushes its rows onto lists, those that it shares first and its own after them. A walk starts at the row
// pushed last, so for an information id the row pushed last wins, and the other walks visit the rows in the reverse
// order of pushing. Arrays of rows therefore stand in the order in which they are pushed.
#pragma once

#include <velm/memory.h>

#include <algorithm>
#include <array>

#include "common/items/items.h"
#include "kernel/resources.h"
#include "pkalg/chain.h"

namespace velm {

// The flags of the rows.
inline constexpr uint32_t kHeld = 0x1000;  // a get reads the item list, not the chain
inline constexpr uint32_t kOptional = 0x2000;
inline constexpr uint32_t kDomainPart = 0x10000;
inline constexpr uint32_t kPrivatePart = 0x20000;
inline constexpr uint32_t kPublicPart = 0x40000;
inline constexpr uint32_t kAllParts = kDomainPart | kPrivatePart | kPublicPart;

// Connects an information id to an item. A row without the handler that is wanted is passed over.
struct Z_CK_INFO_MAP_ROW {
  int32_t id;
  AlgItem item;
  Status (*get)(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out);
  Status (*set)(Z_CR* object, AlgItem item, const void* value);
  uint32_t flags;
};

// Connects a field of a key object to an item. get fills the key object, set reads it.
struct Z_CK_PKEY_MAP_ROW {
  int32_t field;
  AlgItem item;
  Status (*get)(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);
  Status (*set)(Z_CR* object, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);
  uint32_t flags;
};

// Configures one parameter of a chain: with set if the object holds the item, else with set_default.
struct Z_CK_INIT_MAP_ROW {
  AlgItem item;
  Status (*set)(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry);
  Status (*set_default)(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item);
  uint32_t flags;
};

// Constant arrays of rows, in the order in which they are pushed.
using InfoMap = std::span<const Z_CK_INFO_MAP_ROW>;
using KeyMap = std::span<const Z_CK_PKEY_MAP_ROW>;
using InitMap = std::span<const Z_CK_INIT_MAP_ROW>;

// Two arrays as one, at compile time: those of `first` are pushed first.
template <class Row, size_t kFirst, size_t kThen>
consteval auto join(const std::array<Row, kFirst>& first, const std::array<Row, kThen>& then) {
  std::array<Row, kFirst + kThen> rows = {};
  std::ranges::copy(then, std::ranges::copy(first, rows.begin()).out);
  return rows;
}

// One node of a list. The row is constant and is never copied.
template <class Row>
struct Z_CK_MAP_NODE {
  const Row* row;
  Z_CK_MAP_NODE* next;
};

// A list of rows of one kind. It frees its nodes when it ends.
template <class Row>
class RowList {
 public:
  class Iterator {
   public:
    explicit Iterator(const Z_CK_MAP_NODE<Row>* node) : node_(node) {}
    const Row& operator*() const { return *node_->row; }
    Iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const Z_CK_MAP_NODE<Row>* node_;
  };

  RowList() = default;
  RowList(const RowList&) = delete;
  RowList& operator=(const RowList&) = delete;
  ~RowList();

  Iterator begin() const { return Iterator(head); }
  Iterator end() const { return Iterator(nullptr); }
  bool empty() const { return head == nullptr; }

  Z_CK_MAP_NODE<Row>* head = nullptr;  // the row pushed last
};

using InfoList = RowList<Z_CK_INFO_MAP_ROW>;
using KeyList = RowList<Z_CK_PKEY_MAP_ROW>;
using InitList = RowList<Z_CK_INIT_MAP_ROW>;

// Puts one row at the head. Z_ERR_ALLOC_FAILURE leaves the list as it was.
template <class Row>
Status z_ck_item_map_push(RowList<Row>* list, const Row* row) {
  auto* node = static_cast<Z_CK_MAP_NODE<Row>*>(Z_malloc(sizeof(Z_CK_MAP_NODE<Row>)));
  if (node == nullptr) return Z_ERR_ALLOC_FAILURE;
  *node = {row, list->head};
  list->head = node;
  return Z_OK;
}

// Frees every node and leaves the list empty.
template <class Row>
void z_ck_item_map_free(RowList<Row>* list) {
  if (list == nullptr) return;
  while (Z_CK_MAP_NODE<Row>* node = list->head) {
    list->head = node->next;
    Z_free(node);
  }
}

template <class Row>
RowList<Row>::~RowList() {
  z_ck_item_map_free(this);
}

// Push the rows in the order of the array and stop at the first failure; the rows pushed before it stay.
template <class Row>
Status push_rows(RowList<Row>* list, std::span<const Row> rows) {
  for (const Row& row : rows) TRY(z_ck_item_map_push(list, &row));
  return Z_OK;
}
inline Status z_ck_info_map_push(InfoList* list, InfoMap rows) { return push_rows(list, rows); }
inline Status z_ck_pkey_map_push(KeyList* list, KeyMap rows) { return push_rows(list, rows); }
inline Status z_ck_init_map_push(InitList* list, InitMap rows) { return push_rows(list, rows); }

// The walks. Each stops at its first failure and leaves what the rows before have done.

// Z_ERR_NOT_SUPPORTED when no row serves the id in that direction.
Status z_ck_pk_get_info(Z_CR* object, Z2_ALG_CTX* chain, const InfoList& list, int32_t id, void* out);
Status z_ck_pk_set_info(Z_CR* object, const InfoList& list, int32_t id, const void* value);

// A row with neither item nor default is Z_ERR_NOT_FOUND. kOptional forgives that and a failed default, not a failed
// set.
Status z_ck_pk_alg_init(Z_CR* object, Z2_ALG_CTX* chain, const InitList& list);

// Loads the rows that have a flag of `parts`. One with a flag of `tolerated` may be missing; its item is then gone.
Status z_ck_pkey_set_items(Z_CR* object, Z_PKEY* key, const KeyList& list, uint32_t parts, uint32_t tolerated);

// Succeeds if the key has the fields of all the rows that have a flag of `parts`, and loads none.
Status z_ck_pkey_find_items(Z_PKEY* key, const KeyList& list, uint32_t parts);

// Stores the rows that have a flag of `parts`.
Status z_ck_pkey_get_items(Z_CR* object, Z_PKEY* key, Z2_ALG_CTX* chain, const KeyList& list, uint32_t parts);

// The items of an object. Their bytes are wiped when they are replaced or deleted.

enum class ItemType : uint32_t { kText = 0, kBytes = 256, kUnsigned = 257, kLong = 258, kRandom = 272, kDigest = 273 };

// NULL when the object does not hold it.
inline const Z_EITEM* find_item(const Z_CR* object, AlgItem item) {
  return find_item(object->items, item.type, item.id);
}
inline void delete_item(Z_CR* object, AlgItem item) { Z_EITEMS_delete(object->items, item.type, item.id, 0); }

constexpr AlgItem key_of(const Z_EITEM& entry) { return {entry.type, entry.id}; }
constexpr uint32_t number_of(const Z_EITEM& entry) { return entry.length; }
constexpr Status check_type(const Z_EITEM& entry, ItemType type) {
  return entry.data_type == static_cast<uint32_t>(type) ? Z_OK : Z_ERR_BAD_TYPE;
}

// Z_ERR_ALLOC_FAILURE leaves the old item. Otherwise it is replaced.
Status store_item(Z_CR* object, AlgItem item, ItemType type, const void* data, uint32_t length, uint32_t flags = 0);
Status store_bytes(Z_CR* object, AlgItem item, Bytes bytes);
Status store_number(Z_CR* object, AlgItem item, uint32_t number);
Status store_digest(Z_CR* object, AlgItem item, const Z1_DGST_METH* method);

// The sets of a chain, with API statuses.
inline Status set_on_chain(Z2_ALG_CTX* chain, AlgItem item, const void* value) {
  return z_ck_err_conv(Z2_ALG_CTX_set(chain, item, value));
}
inline Status set_bytes_on_chain(Z2_ALG_CTX* chain, AlgItem item, Bytes bytes) {
  return z_ck_err_conv(set_bytes(chain, item, bytes));
}
inline Status set_number_on_chain(Z2_ALG_CTX* chain, AlgItem item, uint32_t number) {
  return z_ck_err_conv(set_number(chain, item, number));
}
Status set_random_on_chain(Z2_ALG_CTX* chain, AlgItem item, Z_CR* random);

// Reads a number or byte string from a chain into an empty buffer.
Status read_bytes_from_chain(Z2_ALG_CTX* chain, AlgItem item, Buffer& bytes);

// Tells a random object that the kernel has chosen to gather the entropy that it lacks.
Status gather_entropy(Z_CR* random);

// A number in the fewest big-endian bytes, which lie in `room`.
Bytes ck_pk_long2bnbin(uint32_t number, std::array<uint8_t, sizeof(uint32_t)>& room);

// From the caller to the item list.
Status z_ck_info_set_uint(Z_CR* object, AlgItem item, const void* value);
Status z_ck_info_set_uint_bn(Z_CR* object, AlgItem item, const void* value);  // a uint32_t, kept as bytes
Status z_ck_info_set_item(Z_CR* object, AlgItem item, const void* value);
Status z_ck_info_set_rand(Z_CR* object, AlgItem item, const void* value);
Status z_ck_info_set_old_rand(Z_CR* object, AlgItem item, const void* value);  // its wrapper becomes the cached random
Status z_ck_info_set_dgst(Z_CR* object, AlgItem item, const void* value);
Status z_ck_info_set_ignore(Z_CR* object, AlgItem item, const void* value);

// To the caller. Bytes and names that come from the chain are kept as the item, which lends them. A number that the
// chain does not have yet is answered as no bytes, and leaves the item alone.
Status z_ck_info_get_uint(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out);
Status z_ck_info_get_long(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out);
Status z_ck_info_get_item(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out);
Status z_ck_info_get_optname(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out);

// From the item list to the chain.
Status z_ck_alg_set_item(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry);
Status z_ck_alg_set_uint(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry);
Status z_ck_alg_set_rbg(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry);
Status z_ck_alg_set_dgst(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry);

// The context's default random object, else the cached one, which is made if need be. It is told to gather entropy.
Status z_ck_alg_set_def_rbg(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item);

// The item's random object, else the context's default one, else the cached one, else Z_ERR_NOT_FOUND. It is lent.
Status z_ck_pk_get_rbg(Z_CR* object, AlgItem item, Z_CR** random);

// From a key object to the item list.
Status z_ck_pkey_set_uint(Z_CR* object, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);
Status z_ck_pkey_set_item(Z_CR* object, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);

// To a key object.
Status z_ck_pkey_get_uint(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);
Status z_ck_pkey_get_long_uint(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);
Status z_ck_pkey_get_long_bn(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);
Status z_ck_pkey_get_item(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key);

// The information ids that every public-key kernel serves.
inline constexpr auto kCommonInfoRows = std::to_array<Z_CK_INFO_MAP_ROW>({
    {.id = Z_CR_INFO_IMPLEMENTATION_NAME, .item = kQueryMethodName, .get = z_ck_info_get_optname},
    {.id = Z_CR_INFO_RANDOM_OLD, .item = kItemRandom, .set = z_ck_info_set_old_rand},
    {.id = Z_CR_INFO_RANDOM, .item = kItemRandom, .set = z_ck_info_set_rand},
});

}  // namespace velm
