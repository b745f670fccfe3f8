#include "ber/engine/encoder.h"

#include <bit>

#include "common/support/der_length.h"

namespace velm {
namespace {

// The octets that follow the first identifier octet, and those that follow the first length octet.
unsigned high_tag_octets(const BER_ITEM& item) {
  return item.tag < kHighTagForm ? 0 : ceil_div<unsigned>(std::bit_width(item.tag), kTagOctetBits);
}

unsigned long_length_octets(const BER_ITEM& item) {
  return item.is(BER_ITEM::kIndefinite) ? 0 : der_length_extra_octets(item.len);
}

uint8_t written_header_len(const BER_ITEM& item) { return item.is(BER_ITEM::kRaw) ? 0 : BER_ITEM_header_len(item); }

// Whether the contents are the children and not the data. Counting and writing both ask this, and so they agree.
bool contains_children(const BER_ITEM& item) {
  return item.child != nullptr && item.is(BER_ITEM::kConstructed | BER_ITEM::kWrapper) && !item.is(BER_ITEM::kRaw);
}

// Calls `enter` before the children of each item and `leave` after them. It follows the links and keeps no stack.
template <class Item, class Enter, class Leave>
BerStatus walk(Item& root, Enter enter, Leave leave) {
  for (Item* item = &root; item != nullptr;) {
    TRY(enter(*item));
    if (contains_children(*item)) {
      item = item->child;
      continue;
    }
    leave(*item);
    while (item->next == nullptr && item->parent != root.parent) {
      item = item->parent;
      leave(*item);
    }
    item = item->next;
  }
  return BerStatus::kOk;
}

}  // namespace

uint8_t BER_ITEM_header_len(const BER_ITEM& item) {
  return static_cast<uint8_t>(1 + high_tag_octets(item) + 1 + long_length_octets(item));
}

uint8_t BER_ITEM_header_write(const BER_ITEM& item, uint8_t* out) {
  const auto put = [&out](uint32_t octet) { *out++ = static_cast<uint8_t>(octet); };

  unsigned count = high_tag_octets(item);
  put((item.id_flags & (BER_ITEM::kClassMask | BER_ITEM::kConstructed)) | (count == 0 ? item.tag : kHighTagForm));
  while (count-- != 0) put((item.tag >> kTagOctetBits * count & ~kMoreTagOctets) | (count != 0 ? kMoreTagOctets : 0));

  if (item.is(BER_ITEM::kIndefinite)) {
    put(kLongLengthForm);
  } else {
    out = put_der_length(out, item.len);
  }
  return BER_ITEM_header_len(item);
}

uint32_t BER_ITEMS_recalc_length(BER_ITEM& root) {
  uint32_t total = 0;
  const auto start = [](BER_ITEM& item) {
    if (contains_children(item) || item.data == nullptr) item.len = item.has(BER_ITEM::kHasPrefix) ? 1 : 0;
    return BerStatus::kOk;
  };
  const auto finish = [&](BER_ITEM& item) {
    item.hdr_len = written_header_len(item);
    item.flags &= static_cast<uint8_t>(~BER_ITEM::kDirty);
    uint32_t& sum = item.parent != root.parent ? item.parent->len : total;
    sum = add_lengths(sum, add_lengths(item.hdr_len, item.len));
  };
  (void)walk(root, start, finish);
  return total;
}

BerStatus BER_ITEMS_encode(const BER_ITEM& root, MutableBytes out, uint32_t* length) {
  uint8_t* place = out.data();
  const auto write = [&](const BER_ITEM& item) {
    if (item.has(BER_ITEM::kDirty)) return BerStatus::kUnknownLength;
    const auto room = static_cast<size_t>(out.data() + out.size() - place);
    const uint8_t header = written_header_len(item);
    if (header > room || item.len > room - header) return BerStatus::kNoRoom;
    if (header != 0) place += BER_ITEM_header_write(item, place);
    place = copy_bytes(place, item.prefix_octets());
    if (!contains_children(item)) place = copy_bytes(place, item.data_octets());
    return BerStatus::kOk;
  };
  TRY(walk(root, write, [](const BER_ITEM& /*item*/) {}));
  if (length != nullptr) *length = static_cast<uint32_t>(place - out.data());
  return BerStatus::kOk;
}

}  // namespace velm
