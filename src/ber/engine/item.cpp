#include "ber/engine/item.h"

#include <algorithm>
#include <bit>

#include "common/module/dmem/hooks.h"
#include "common/support/endian.h"
#include "common/support/value.h"

namespace velm {
namespace {

constexpr uint8_t universal_form(uint32_t tag) {
  return tag == kTagSequence || tag == kTagSet ? BER_ITEM::kConstructed : 0;
}

// The caller's buffer, or four octets that the item will own.
uint8_t* integer_buffer(uint8_t* buffer, uint8_t& flags) {
  if (buffer != nullptr) return buffer;
  flags = BER_ITEM::kOwnsData;
  return static_cast<uint8_t*>(Z_malloc(sizeof(uint32_t)));
}

}  // namespace

void BER_ITEM_set_header(BER_ITEM& item, uint32_t tag_class, uint32_t tag, uint32_t form) {
  item.id_flags = static_cast<uint8_t>((tag_class & BER_ITEM::kClassMask) | (form & BER_ITEM::kFormMask));
  if (item.tag_class() == BER_ITEM::kUniversal) item.id_flags |= universal_form(tag);
  item.tag = tag;
  item.flags |= BER_ITEM::kDirty;
}

void BER_ITEM_set_data(BER_ITEM& item, Bytes data) {
  if (item.has(BER_ITEM::kOwnsData) && item.data != nullptr) Z_free(object_as<void>(item.data));
  item.data = data.data();
  item.len = length_of(data);
  item.flags = static_cast<uint8_t>((item.flags & ~BER_ITEM::kOwnsData) | BER_ITEM::kDirty);
}

void BER_ITEM_set_prefix_byte(BER_ITEM& item, uint8_t octet) {
  if (!item.has(BER_ITEM::kHasPrefix)) item.len = add_lengths(item.len, 1);
  item.flags |= BER_ITEM::kHasPrefix;
  item.prefix = octet;
}

void BER_ITEM_set_all(BER_ITEM& item, uint32_t tag_class, uint32_t tag, Bytes data, uint32_t form, uint8_t flags) {
  BER_ITEM_set_header(item, tag_class, tag, form);
  BER_ITEM_set_data(item, data);
  item.flags |= flags;
}

Bytes BER_ITEM_get_data(const BER_ITEM& item) {
  const Bytes data = item.data_octets();
  if (!item.is(BER_ITEM::kIndefinite)) return data;
  const BER_ITEM* last = item.child;
  while (last != nullptr && !is_end_of_contents(*last)) last = last->next;
  return last != nullptr && last->hdr_len <= data.size() ? data.first(data.size() - last->hdr_len) : data;
}

BerStatus BER_ITEM_set_long(BER_ITEM& item, int32_t value, uint8_t* buffer) {
  static constexpr uint8_t kZero[] = {0};
  Bytes contents = kZero;
  uint8_t flags = 0;
  if (value != 0) {
    buffer = integer_buffer(buffer, flags);
    if (buffer == nullptr) return BerStatus::kNoRoom;
    // X.690, 8.3.2: the fewest octets that hold the significant bits and the sign.
    const auto bits = static_cast<uint32_t>(value);
    const size_t size = std::bit_width(value < 0 ? ~bits : bits) / 8 + 1;
    store<kBig>(buffer, bits << 8 * (sizeof bits - size));
    contents = {buffer, size};
  }
  item.flags &= static_cast<uint8_t>(~BER_ITEM::kHasPrefix);
  BER_ITEM_set_all(item, BER_ITEM::kUniversal, kTagInteger, contents, 0, flags);
  return BerStatus::kOk;
}

BerStatus BER_ITEM_set_number(BER_ITEM& item, uint32_t value, uint8_t* buffer) {
  if (value <= INT32_MAX) return BER_ITEM_set_long(item, static_cast<int32_t>(value), buffer);
  uint8_t flags = 0;
  buffer = integer_buffer(buffer, flags);
  if (buffer == nullptr) return BerStatus::kNoRoom;
  store<kBig>(buffer, value);
  item.flags &= static_cast<uint8_t>(~BER_ITEM::kHasPrefix);
  BER_ITEM_set_all(item, BER_ITEM::kUniversal, kTagInteger, {buffer, sizeof value}, 0, flags);
  // X.690, 8.3.3: the top bit of the first octet is the sign, so a zero goes before a set one.
  BER_ITEM_set_prefix_byte(item, 0);
  return BerStatus::kOk;
}

BerStatus BER_ITEM_get_long(const BER_ITEM& item, int32_t* value) {
  TRY(BER_ITEM_cmp_tag(item, kTagInteger));
  if (item.len > sizeof *value) return BerStatus::kIntegerTooLong;
  uint8_t octets[sizeof *value] = {};
  const uint8_t* const end = copy_bytes(copy_bytes(octets, item.prefix_octets()), item.data_octets());
  *value = end != octets ? static_cast<int32_t>(load<kBig>(octets)) >> 8 * (std::end(octets) - end) : 0;
  return BerStatus::kOk;
}

BerStatus BER_ITEM_get_number(const BER_ITEM& item, uint32_t* value) {
  TRY(BER_ITEM_cmp_tag(item, kTagInteger));
  uint8_t octets[sizeof *value + 1] = {};
  if (item.len > sizeof octets) return BerStatus::kIntegerTooLong;
  const uint8_t* const end = copy_bytes(copy_bytes(octets, item.prefix_octets()), item.data_octets());
  if ((octets[0] & kIntegerSignBit) != 0) return BerStatus::kNotANumber;
  uint64_t number = 0;
  for (const uint8_t* octet = octets; octet != end; ++octet) number = number << 8 | *octet;
  if (number > UINT32_MAX) return BerStatus::kNotANumber;
  *value = static_cast<uint32_t>(number);
  return BerStatus::kOk;
}

BerStatus BER_ITEM_cmp_tag(const BER_ITEM& item, uint32_t tag) {
  const bool same = item.tag_class() == BER_ITEM::kUniversal && item.tag == tag &&
                    (item.id_flags & BER_ITEM::kConstructed) == universal_form(tag);
  return same ? BerStatus::kOk : BerStatus::kWrongTag;
}

BerStatus BER_ITEM_cmp_bytes(const BER_ITEM& item, Bytes bytes) {
  const bool same = bytes.size() == item.len &&
                    std::ranges::equal(item.prefix_octets(), take(bytes, item.prefix_octets().size())) &&
                    std::ranges::equal(item.data_octets(), bytes);
  return same ? BerStatus::kOk : BerStatus::kWrongContents;
}

bool is_end_of_contents(const BER_ITEM& item) {
  return item.tag_class() == BER_ITEM::kUniversal && item.tag == kTagEndOfContents && item.len == 0 &&
         !item.is(BER_ITEM::kRaw);
}

BerStatus BER_ITEMS_under(BER_ITEM& parent, BER_ITEM& child) {
  if (!parent.is(BER_ITEM::kConstructed | BER_ITEM::kWrapper)) return BerStatus::kNotAContainer;
  child.parent = &parent;
  child.next = parent.child;
  parent.child = &child;
  parent.flags |= BER_ITEM::kDirty;
  return BerStatus::kOk;
}

void BER_ITEMS_append(BER_ITEM& item, BER_ITEM& added) {
  added.parent = item.parent;
  added.next = item.next;
  item.next = &added;
  if (item.parent != nullptr) item.parent->flags |= BER_ITEM::kDirty;
}

}  // namespace velm
