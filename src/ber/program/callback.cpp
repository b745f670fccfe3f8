/*
 * Answers the requests of a running program by moving values between the current item and the
 * entries of a keyed list. Filling requests put an entry's bytes into the item; the others test an
 * entry, or carry the item or register 0 to or from it. Integer entries keep their value in the
 * length, with null data, and storing, loading and the byte-string check all rely on that. Bytes
 * are shared by pointer except when appended, so their memory must outlive whatever refers to
 * them.
 */
#include "ber/program/callback.h"

#include "common/items/items.h"
#include "common/module/dmem/hooks.h"

namespace velm {
namespace {

// The place of one entry in the caller's list.
struct Slot {
  Z_EITEMS* list;
  int32_t type;
  int32_t id;

  Z_EITEM* entry() const { return find_item(list, type, id); }

  Status store(uint32_t data_type, const uint8_t* data, uint32_t length) const {
    const int32_t added = Z_EITEMS_add(list, type, id, data_type, data, length, Z_EITEMS_REPLACE);
    return added == Z_EITEMS_OK ? Z_OK : Z_ERR_ALLOC_FAILURE;
  }
};

// The length of an integer entry is its value, and there are no such bytes to read.
Status check_byte_string(const Z_EITEM* entry) {
  if (entry == nullptr) return Z_ERR_NOT_FOUND;
  // An iteration count of 2048 has null data and length 2048 and is refused here; null data with
  // length 0 passes as an empty string.
  return entry->data != nullptr || entry->length == 0 ? Z_OK : Z_ERR_BAD_DATA;
}

Status store_contents(const Slot& slot, const BER_ITEM& item) {
  const Bytes contents = BER_ITEM_get_data(item);
  // The tag is kept as the entry's data type, from which kFillTyped can build the header again.
  return slot.store(item.tag, contents.data(), length_of(contents));
}

// An indefinite length keeps its end-of-contents here: without it the encoding would not be complete.
Status store_encoded(const Slot& slot, const BER_ITEM& item) {
  if (item.data == nullptr) return Z_ERR_BAD_DATA;
  // The header must lie directly before the contents: with hdr_len 2 and 3 octets of contents, 5
  // bytes from data - 2 are stored.
  return slot.store(item.tag, item.data - item.hdr_len, item.hdr_len + length_of(item.data_octets()));
}

// The entry gets a new block, because a reallocation could leave the old bytes behind unwiped.
Status append_contents(const Slot& slot, const BER_ITEM& item) {
  Z_EITEM* const entry = slot.entry();
  if (entry == nullptr) return store_contents(slot, item);
  TRY(check_byte_string(entry));
  const Bytes more = BER_ITEM_get_data(item);
  if (more.empty()) return Z_OK;
  const uint32_t length = add_lengths(entry->length, length_of(more));
  // An overflowing sum skips the allocation and ends as Z_ERR_ALLOC_FAILURE, like a failed one.
  auto* const joined = static_cast<uint8_t*>(length != kLengthOverflow ? Z_malloc(length) : nullptr);
  if (joined == nullptr) return Z_ERR_ALLOC_FAILURE;
  // The inner call returns the end of what it wrote, where the second piece goes: 3 old bytes and
  // 5 new ones fill 8. Both copies must be done before Z_EITEM_set replaces the old bytes.
  copy_bytes(copy_bytes(joined, bytes_of(*entry)), more);
  // Z_EITEM_set is given no data type, so the old one is carried over by hand.
  const uint32_t data_type = entry->data_type;
  Z_EITEM_set(entry, entry->type, entry->id, joined, length, Z_EITEMS_TAKE);  // taking cannot fail
  entry->data_type = data_type;
  return Z_OK;
}

Status load_integer(const Slot& slot, uint32_t* out) {
  const Z_EITEM* const entry = slot.entry();
  if (entry == nullptr) return Z_ERR_NOT_FOUND;
  *out = entry->length;
  return Z_OK;
}

bool fills_item(Request what) {
  // Requests up to kLastTag are universal tag numbers, except kTrace, which must leave the item
  // alone.
  return (what <= Request::kLastTag && what != Request::kTrace) || what == Request::kFillTyped ||
         what == Request::kFillEncoded || what == Request::kReplaceEncoded || what == Request::kReplaceContents;
}

Status fill_item(BER_ITEM& item, Request what, const Z_EITEM* entry) {
  // Tested first, so a missing or unfit entry leaves the item unchanged.
  TRY(check_byte_string(entry));
  if (what <= Request::kLastTag) {
    BER_ITEM_set_header(item, BER_ITEM::kUniversal, static_cast<uint32_t>(what), 0);
  } else if (what == Request::kFillTyped) {
    BER_ITEM_set_header(item, BER_ITEM::kUniversal, entry->data_type, 0);
  } else if (what != Request::kReplaceContents) {
    // The entry's bytes already include a header, so none may be written in front of them.
    // kReplaceContents keeps the header that the item has.
    item.id_flags = BER_ITEM::kRaw;
  }
  BER_ITEM_set_data(item, bytes_of(*entry));
  return Z_OK;
}

Status OP_BER_default_read_callback(OP_CTX& ctx, void* list, uint32_t* regs, Request what, int32_t type, int32_t id) {
  const Slot slot{static_cast<Z_EITEMS*>(list), type, id};
  const BER_ITEM* const item = ctx.cb_item;
  switch (what) {
    case Request::kTrace: return Z_OK;
    case Request::kExists:
    case Request::kExistsToo: regs[0] = slot.entry() != nullptr ? 1 : 0; return Z_OK;
    case Request::kStoreInteger: return slot.store(kTagInteger, nullptr, regs[0]);
    case Request::kLoadInteger: return load_integer(slot, &regs[0]);
    case Request::kStoreContents: return item != nullptr ? store_contents(slot, *item) : Z_ERR_FAILED;
    case Request::kStoreEncoded: return item != nullptr ? store_encoded(slot, *item) : Z_ERR_FAILED;
    case Request::kAppendContents: return item != nullptr ? append_contents(slot, *item) : Z_ERR_FAILED;
    // Includes the requests that fill an item, which OP_BER_default_callback handles before it
    // comes here.
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status OP_BER_default_callback(OP_CTX& ctx, void* list, uint32_t* regs, Request what, int32_t type, int32_t id) {
  if (!fills_item(what)) return OP_BER_default_read_callback(ctx, list, regs, what, type, id);
  if (ctx.cb_item == nullptr) return Z_ERR_FAILED;
  return fill_item(*ctx.cb_item, what, find_item(static_cast<Z_EITEMS*>(list), type, id));
}

}  // namespace

TransferCallback OP_BER_get_default_callback() { return OP_BER_default_callback; }
TransferCallback OP_BER_get_default_read_callback() { return OP_BER_default_read_callback; }

}  // namespace velm
