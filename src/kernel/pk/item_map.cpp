/*
 * Moves settings and key fields between callers, key objects, an object's item list and its
 * algorithm chain, as directed by lists of rows. The walks pick rows by id, by part flags or by
 * whether an item is held, and call the handlers that the rows name. Values coming in are stored
 * as typed items, and z_ck_pk_alg_init later hands them to the chain, so they must be stored
 * before it runs. Values going out are read from the items or from the chain, depending on the
 * row's kHeld flag. Handlers share the item list and the cached random object, which keeps alive a
 * generator that items only point to.
 */
#include "kernel/pk/item_map.h"

#include <velm/random_info.h>

#include "common/module/key/key.h"
#include "common/support/dispatch.h"
#include "common/support/endian.h"
#include "kernel/pk/base.h"

namespace velm {
namespace {

constexpr bool has_any(uint32_t flags, uint32_t mask) { return (flags & mask) != 0; }

// Lets a get be tried before there is a chain: rows that read from it then answer
// Z_ERR_INVALID_STATE, while rows with kHeld still work.
Status get_from_chain(Z2_ALG_CTX* chain, AlgItem item, void* out) {
  return chain != nullptr ? z_ck_err_conv(Z2_ALG_CTX_get(chain, item, out)) : Z_ERR_INVALID_STATE;
}

// Serves both number types. `type` matters only for a held item, which must have been stored with
// exactly that type; the chain is asked for a plain uint32_t.
Status get_number(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, ItemType type, void* out) {
  uint32_t number = 0;
  if (held) {
    const Z_EITEM* entry = find_item(object, item);
    if (entry == nullptr) return Z_ERR_NOT_AVAILABLE;
    TRY(check_type(*entry, type));
    number = number_of(*entry);
  } else {
    TRY(get_from_chain(chain, item, &number));
  }
  return answer<uint32_t>(out, number);
}

// Stores the bare pointer without owning it, so the random object has to outlive the item.
Status store_random(Z_CR* object, AlgItem item, const Z_CR* random) {
  return store_item(object, item, ItemType::kRandom, random, 0);
}

// NULL when there is none.
Z_CR* default_random_of(const Z_CR* object) {
  // The context's generator goes before the object's own cached one, even if the latter was made
  // earlier.
  Z_CR* shared = object->context->default_random;
  return shared != nullptr ? shared : pk_base_of(object).cached_random.get();
}

}  // namespace

Status z_ck_pk_get_info(Z_CR* object, Z2_ALG_CTX* chain, const InfoList& list, int32_t id, void* out) {
  for (const Z_CK_INFO_MAP_ROW& row : list) {
    // A row without a get does not hide an earlier pushed row for the same id that has one. The
    // common row for Z_CR_INFO_RANDOM has only a set, so on its own it makes that id unreadable.
    if (row.id == id && row.get != nullptr) return row.get(object, chain, row.item, has_any(row.flags, kHeld), out);
  }
  return Z_ERR_NOT_SUPPORTED;
}

Status z_ck_pk_set_info(Z_CR* object, const InfoList& list, int32_t id, const void* value) {
  for (const Z_CK_INFO_MAP_ROW& row : list) {
    if (row.id == id && row.set != nullptr) return row.set(object, row.item, value);
  }
  return Z_ERR_NOT_SUPPORTED;
}

Status z_ck_pk_alg_init(Z_CR* object, Z2_ALG_CTX* chain, const InitList& list) {
  for (const Z_CK_INIT_MAP_ROW& row : list) {
    // A held item whose row has no set is treated like a missing one and goes to the default.
    if (const Z_EITEM* entry = find_item(object, row.item); entry != nullptr && row.set != nullptr) {
      TRY(row.set(object, chain, *entry));
    } else {
      const Status status = call_slot<Z_ERR_NOT_FOUND>(row.set_default, object, chain, row.item);
      if (!has_any(row.flags, kOptional)) TRY(status);
    }
  }
  return Z_OK;
}

Status z_ck_pkey_set_items(Z_CR* object, Z_PKEY* key, const KeyList& list, uint32_t parts, uint32_t tolerated) {
  for (const Z_CK_PKEY_MAP_ROW& row : list) {
    if (!has_any(row.flags, parts) || row.set == nullptr) continue;
    // Deleted before loading, so that a tolerated failure cannot leave the previous key's value
    // behind, to be used with the new key.
    delete_item(object, row.item);
    const Status status = row.set(object, row, key);
    // A field that is there must not be lost to a want of memory: it may be the one that turns blinding on.
    if (status == Z_ERR_ALLOC_FAILURE || !has_any(row.flags, tolerated)) TRY(status);
  }
  return Z_OK;
}

Status z_ck_pkey_find_items(Z_PKEY* key, const KeyList& list, uint32_t parts) {
  for (const Z_CK_PKEY_MAP_ROW& row : list) {
    Bytes field;
    // Rows without a set are passed over because z_ck_pkey_set_items would not load them either.
    // Nothing is stored, so a key can be tested without disturbing the items of the present one.
    if (has_any(row.flags, parts) && row.set != nullptr) TRY(get_key_field(key, row.field, &field));
  }
  return Z_OK;
}

Status z_ck_pkey_get_items(Z_CR* object, Z_PKEY* key, Z2_ALG_CTX* chain, const KeyList& list, uint32_t parts) {
  for (const Z_CK_PKEY_MAP_ROW& row : list) {
    // Each row's own kHeld flag decides where its value comes from, so one walk may mix items and
    // chain values. A null chain is fine only if the chosen rows do not read from it.
    if (has_any(row.flags, parts) && row.get != nullptr) TRY(row.get(object, chain, row, key));
  }
  return Z_OK;
}

// No item is added with Z_EITEMS_TAKE, beside which a list would keep the old item in front of the new one.
Status store_item(Z_CR* object, AlgItem item, ItemType type, const void* data, uint32_t length, uint32_t flags) {
  const int32_t added = Z_EITEMS_add(object->items, item.type, item.id, static_cast<uint32_t>(type), data, length,
                                     flags | Z_EITEMS_REPLACE);
  // Whatever the list's reason, failure is reported as want of memory, a status that
  // z_ck_pkey_set_items does not tolerate even for optional fields.
  return added == Z_EITEMS_OK ? Z_OK : Z_ERR_ALLOC_FAILURE;
}

Status store_bytes(Z_CR* object, AlgItem item, Bytes bytes) {
  const uint8_t* data = bytes.empty() ? nullptr : bytes.data();  // of no bytes the list would keep the pointer itself
  return store_item(object, item, ItemType::kBytes, data, length_of(bytes), Z_EITEMS_COPY);
}

Status store_number(Z_CR* object, AlgItem item, uint32_t number) {
  // The number travels in the entry's length field, with no data behind it; number_of reads it
  // back from there.
  return store_item(object, item, ItemType::kUnsigned, nullptr, number);
}

Status store_digest(Z_CR* object, AlgItem item, const Z1_DGST_METH* method) {
  // Keeps the pointer and copies nothing, so the method table must live as long as the item.
  return store_item(object, item, ItemType::kDigest, method, 0);
}

Status read_bytes_from_chain(Z2_ALG_CTX* chain, AlgItem item, Buffer& bytes) {
  AlgBytes value = {};
  // The first call passes no buffer and serves to learn the length; the second fills the buffer
  // allocated from it. The first status counts only when the length stays 0, and then it tells a
  // failure from a value without bytes.
  const Status asked = get_from_chain(chain, item, &value);
  if (value.length == 0) return asked;
  TRY(z_ck_err_conv(bytes.allocate(value.length)));
  value.data = bytes.data();
  return get_from_chain(chain, item, &value);
}

Status gather_entropy(Z_CR* random) {
  constexpr uint32_t kOn = 1;
  return Z_CR_set_info(random, Z_CR_INFO_GATHER_ENTROPY, &kOn);
}

Status set_random_on_chain(Z2_ALG_CTX* chain, AlgItem item, Z_CR* random) {
  Z_RAND_CTX* context = nullptr;
  // The chain takes a Z_RAND_CTX and not the crypto object around it, so an object that cannot
  // supply one is not supported here.
  if (failed(z_ck_get_res_rand(random, &context))) return Z_ERR_NOT_SUPPORTED;
  return set_on_chain(chain, item, context);
}

// 65537 is stored as 00 01 00 01 and returned as 01 00 01. The result points into `room`, which
// must outlive it.
Bytes ck_pk_long2bnbin(uint32_t number, std::array<uint8_t, sizeof(uint32_t)>& room) {
  store<kBig>(room.data(), number);
  return without_leading_zeros(room);
}

Status z_ck_info_set_uint(Z_CR* object, AlgItem item, const void* value) {
  return store_number(object, item, value_as<uint32_t>(value));
}

Status z_ck_info_set_uint_bn(Z_CR* object, AlgItem item, const void* value) {
  std::array<uint8_t, sizeof(uint32_t)> room;
  // The item gets a copy, so `room` may end with this call.
  return store_bytes(object, item, ck_pk_long2bnbin(value_as<uint32_t>(value), room));
}

Status z_ck_info_set_item(Z_CR* object, AlgItem item, const void* value) {
  if (value == nullptr) return Z_ERR_NULL_ARG;
  const auto& bytes = value_as<Z_ITEM>(value);
  // Null data is accepted only with length 0, which stores an empty item.
  if (bytes.data == nullptr && bytes.length != 0) return Z_ERR_NULL_ARG;
  return store_bytes(object, item, bytes_of(bytes));
}

Status z_ck_info_set_rand(Z_CR* object, AlgItem item, const void* value) {
  return store_random(object, item, object_as<Z_CR>(value));
}

Status z_ck_info_set_old_rand(Z_CR* object, AlgItem item, const void* value) {
  Owned<Z_CR> random;
  TRY(new_sibling(object, Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_OLD, Z_CR_SUB_NONE, random));
  TRY(Z_CR_set_info(random.get(), Z_CR_INFO_RANDOM_OLD, value));
  // Stored before the cached random is replaced, because the old item may point to the old
  // wrapper, which the move below releases. If storing fails, item and wrapper both stay as they
  // were.
  TRY(store_random(object, item, random.get()));
  pk_base_of(object).cached_random = std::move(random);
  return Z_OK;
}

Status z_ck_info_set_dgst(Z_CR* object, AlgItem item, const void* value) {
  const Z1_DGST_METH* method = nullptr;
  // The item keeps the method table found in the digest object, not the object itself.
  if (failed(z_ck_get_res_dgst_meth(object_as<Z_CR>(value), &method))) return Z_ERR_NOT_SUPPORTED;
  return store_digest(object, item, method);
}

// Answers Z_OK and does nothing, so a kernel can accept an id that it has no use for instead of
// reporting it as unsupported.
Status z_ck_info_set_ignore(Z_CR*, AlgItem, const void*) { return Z_OK; }

Status z_ck_info_get_uint(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out) {
  return get_number(object, chain, item, held, ItemType::kUnsigned, out);
}

Status z_ck_info_get_long(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out) {
  return get_number(object, chain, item, held, ItemType::kLong, out);
}

Status z_ck_info_get_item(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out) {
  if (out == nullptr) return Z_ERR_NULL_ARG;
  if (!held) {
    Buffer bytes;
    TRY(read_bytes_from_chain(chain, item, bytes));
    if (bytes.empty()) return answer<Z_ITEM>(out, {});
    // The local buffer ends with this call, so the bytes are stored and the caller is lent the
    // item's copy. That copy is good until the item is replaced or deleted.
    TRY(store_bytes(object, item, bytes));
  }
  const Z_EITEM* entry = find_item(object, item);
  if (entry == nullptr) return Z_ERR_NOT_FOUND;
  TRY(check_type(*entry, ItemType::kBytes));
  return answer<Z_ITEM>(out, item_of(bytes_of(*entry)));
}

Status z_ck_info_get_optname(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool /*held*/, void* out) {
  // Starts with a stand-by name, so that strlen has a string to read if the chain succeeds without
  // setting one.
  AlgMethodName method = {.name = kNoMethodName, .index = 0};
  TRY(get_from_chain(chain, item, &method));
  // Counts the terminating zero, so that the stored copy is a complete C string.
  const auto size = static_cast<uint32_t>(std::strlen(method.name) + 1);
  TRY(store_item(object, item, ItemType::kText, method.name, size, Z_EITEMS_COPY));
  return answer<const void*>(out, find_item(object, item)->data);
}

Status z_ck_alg_set_item(Z_CR*, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  // An item stored under this pair with another type is refused before the chain is touched. The
  // handlers below check in the same way, since the data or length would otherwise be misread.
  TRY(check_type(entry, ItemType::kBytes));
  return set_bytes_on_chain(chain, key_of(entry), bytes_of(entry));
}

Status z_ck_alg_set_uint(Z_CR*, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  TRY(check_type(entry, ItemType::kUnsigned));
  return set_number_on_chain(chain, key_of(entry), number_of(entry));
}

Status z_ck_alg_set_rbg(Z_CR*, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  TRY(check_type(entry, ItemType::kRandom));
  return set_random_on_chain(chain, key_of(entry), object_as<Z_CR>(entry.data));
}

Status z_ck_alg_set_dgst(Z_CR*, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  TRY(check_type(entry, ItemType::kDigest));
  return set_on_chain(chain, key_of(entry), entry.data);
}

Status z_ck_alg_set_def_rbg(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  if (default_random_of(object) == nullptr)
    TRY(new_sibling(object, Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM, Z_CR_SUB_NONE, pk_base_of(object).cached_random));
  // Repeated at each init, also for a generator that already existed. After the step above,
  // default_random_of cannot be null.
  TRY(gather_entropy(default_random_of(object)));
  return set_random_on_chain(chain, item, default_random_of(object));
}

Status z_ck_pk_get_rbg(Z_CR* object, AlgItem item, Z_CR** random) {
  if (const Z_EITEM* entry = find_item(object, item)) {
    *random = object_as<Z_CR>(entry->data);
    // A generator that the caller chose is returned as it is; only the default ones below are told
    // to gather entropy.
    return Z_OK;
  }
  if (default_random_of(object) == nullptr) return Z_ERR_NOT_FOUND;
  *random = default_random_of(object);
  return gather_entropy(*random);
}

Status z_ck_pkey_set_uint(Z_CR* object, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key) {
  uint32_t number = 0;
  TRY(Z_PKEY_get_info(key, row.field, &number));
  return store_number(object, row.item, number);
}

Status z_ck_pkey_set_item(Z_CR* object, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key) {
  Bytes bytes;
  TRY(get_key_field(key, row.field, &bytes));
  // The item holds its own copy of the field, so it does not depend on the key object afterwards.
  return store_bytes(object, row.item, bytes);
}

Status z_ck_pkey_get_uint(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key) {
  uint32_t number = 0;
  TRY(z_ck_info_get_uint(object, chain, row.item, has_any(row.flags, kHeld), &number));
  return Z_PKEY_set_info(key, row.field, &number);
}

Status z_ck_pkey_get_long_uint(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key) {
  uint32_t number = 0;
  TRY(z_ck_info_get_long(object, chain, row.item, has_any(row.flags, kHeld), &number));
  return Z_PKEY_set_info(key, row.field, &number);
}

// For a number that the chain holds as a long but the key object keeps as a big-endian byte
// string: 3 becomes the single byte 03.
Status z_ck_pkey_get_long_bn(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key) {
  uint32_t number = 0;
  std::array<uint8_t, sizeof number> room;
  TRY(z_ck_info_get_long(object, chain, row.item, has_any(row.flags, kHeld), &number));
  return set_key_field(key, row.field, ck_pk_long2bnbin(number, room));
}

Status z_ck_pkey_get_item(Z_CR* object, Z2_ALG_CTX* chain, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key) {
  Z_ITEM bytes = {};
  // When read from the chain, the bytes also stay behind as an item of the object. A value that
  // the chain does not have yet reaches the key as an empty Z_ITEM.
  TRY(z_ck_info_get_item(object, chain, row.item, has_any(row.flags, kHeld), &bytes));
  return Z_PKEY_set_info(key, row.field, &bytes);
}

}  // namespace velm
