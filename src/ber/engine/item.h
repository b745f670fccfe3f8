// One element of a BER encoding (X.690), as a node of a tree.
#pragma once

#include "common/support/bytes.h"
#include "common/support/status.h"

namespace velm {

// clang-format off
enum class [[nodiscard]] BerStatus : int32_t {
  kOk = 0,
  kTagTooLong = 1,
  kNoRoom = 2,  // the input or a container ends too early, the output is too small, or an INTEGER got no buffer
  kLengthTooLong = 3,
  kNotAContainer = 4,
  kNoMemory = 5,
  kFixedStack = 6,
  kWrongTag = 7,
  kNotANumber = 8,  // a negative INTEGER, or one above 2^32 - 1, where a number from 0 up is read
  kIntegerTooLong = 9,
  kWrongContents = 10,
  kStrayEndOfContents = 11,
  kUnknownLength = 12,  // indefinite on a primitive item, or not recalculated
  kUndefined = Z_ERR_NOT_SUPPORTED,  // what an empty slot of the interpreter's state methods answers
};
// clang-format on

constexpr bool failed(BerStatus status) { return status != BerStatus::kOk; }

// The universal tag numbers in use.
inline constexpr uint8_t kTagEndOfContents = 0;
inline constexpr uint8_t kTagBoolean = 1;
inline constexpr uint8_t kTagInteger = 2;
inline constexpr uint8_t kTagBitString = 3;
inline constexpr uint8_t kTagOctetString = 4;
inline constexpr uint8_t kTagNull = 5;
inline constexpr uint8_t kTagObjectIdentifier = 6;
inline constexpr uint8_t kTagSequence = 16;
inline constexpr uint8_t kTagSet = 17;

// X.690, 8.3.3: the top bit of an INTEGER's first content octet is its sign.
inline constexpr uint8_t kIntegerSignBit = 0x80;

// The identifier and length octets, X.690, 8.1.2 and 8.1.3.
inline constexpr uint8_t kHighTagForm = 0x1f;
inline constexpr uint8_t kMoreTagOctets = 0x80;
inline constexpr unsigned kTagOctetBits = 7;
inline constexpr uint8_t kLongLengthForm = 0x80;  // alone, it is the indefinite form

// Lengths saturate at this value, and a tree that reaches it is not encoded.
inline constexpr uint32_t kLengthOverflow = UINT32_MAX;

constexpr uint32_t add_lengths(uint32_t a, uint32_t b) { return a > kLengthOverflow - b ? kLengthOverflow : a + b; }

// An item points to its contents: into the parsed input, into the caller's memory, or to a small buffer of its own.
struct BER_ITEM {
  // id_flags. The class and kConstructed stand as in the identifier octet.
  static constexpr uint8_t kClassMask = 0xc0;
  static constexpr uint8_t kUniversal = 0x00;
  static constexpr uint8_t kContextSpecific = 0x80;
  static constexpr uint8_t kFormMask = 0x2f;
  static constexpr uint8_t kConstructed = 0x20;
  static constexpr uint8_t kRaw = 0x08;      // data is a complete encoding, which gets no header
  static constexpr uint8_t kWrapper = 0x04;  // a primitive string whose contents are built as children
  static constexpr uint8_t kIndefinite = 0x02;

  // flags
  static constexpr uint8_t kOwnsData = 0x01;
  static constexpr uint8_t kHasPrefix = 0x04;
  static constexpr uint8_t kDirty = 0x08;  // len and hdr_len await recalculation

  uint32_t len;  // counts the prefix, and the end-of-contents of an indefinite length
  const uint8_t* data;
  uint32_t tag;
  uint8_t id_flags;
  uint8_t hdr_len;
  uint8_t flags;
  uint8_t prefix;  // a content octet in front of data: an INTEGER's zero, a BIT STRING's count of unused bits
  BER_ITEM* parent;
  BER_ITEM* next;
  BER_ITEM* child;

  uint8_t tag_class() const { return id_flags & kClassMask; }
  bool is(uint8_t any_id_flag) const { return (id_flags & any_id_flag) != 0; }
  bool has(uint8_t flag) const { return (flags & flag) != 0; }

  // The content octets are these two, one after the other.
  Bytes prefix_octets() const { return {&prefix, has(kHasPrefix) && len != 0 ? 1U : 0U}; }
  Bytes data_octets() const { return data != nullptr ? Bytes{data, len - prefix_octets().size()} : Bytes{}; }
};

// The plural name clears an item and the singular one a stack.
inline void BER_ITEMS_init(BER_ITEM& item) { item = {}; }

// A universal SEQUENCE or SET is always made constructed.
void BER_ITEM_set_header(BER_ITEM& item, uint32_t tag_class, uint32_t tag, uint32_t form);

// The item borrows the data, and frees any that it owned. A prefix is set after the data.
void BER_ITEM_set_data(BER_ITEM& item, Bytes data);
void BER_ITEM_set_prefix_byte(BER_ITEM& item, uint8_t octet);
void BER_ITEM_set_all(BER_ITEM& item, uint32_t tag_class, uint32_t tag, Bytes data, uint32_t form, uint8_t flags);

// The value that an item holds: its data, short of the end-of-contents of an indefinite length.
Bytes BER_ITEM_get_data(const BER_ITEM& item);

// Makes the item an INTEGER. `buffer` has room for four octets; with NULL the item allocates its own.
BerStatus BER_ITEM_set_long(BER_ITEM& item, int32_t value, uint8_t* buffer);
BerStatus BER_ITEM_get_long(const BER_ITEM& item, int32_t* value);

// The same for a number from 0 to 2^32 - 1, of up to five octets: from 2^31 on a zero goes before the four.
BerStatus BER_ITEM_set_number(BER_ITEM& item, uint32_t value, uint8_t* buffer);
BerStatus BER_ITEM_get_number(const BER_ITEM& item, uint32_t* value);

// Succeeds for a universal item with that tag which is constructed exactly if it is a SEQUENCE or a SET.
BerStatus BER_ITEM_cmp_tag(const BER_ITEM& item, uint32_t tag);

// Compares the content octets. Not for secrets.
BerStatus BER_ITEM_cmp_bytes(const BER_ITEM& item, Bytes bytes);

bool is_end_of_contents(const BER_ITEM& item);

// Links `child` in as the first child of `parent`, or `added` as the next sibling of `item`.
BerStatus BER_ITEMS_under(BER_ITEM& parent, BER_ITEM& child);
void BER_ITEMS_append(BER_ITEM& item, BER_ITEM& added);

}  // namespace velm
