/*
 * Turns BER octets into a flat array of items linked by parent, child and next. BER_read_item
 * decodes a single header, and Parser's loop appends an item per element and links it to those
 * before. Its state is the read position plus two indexes, the innermost open container and that
 * container's last child. A constructed item becomes the open container, and is left when its
 * length is used up or its end-of-contents arrives. Parsing succeeds only when no container is
 * open and the input ends exactly there, so empty input fails.
 */
#include "ber/engine/parser.h"

namespace velm {
namespace {

// Five octets of seven bits could carry 35 bits, so the loop needs its overflow test as well.
// Leading zero groups count towards the five.
constexpr size_t kMostTagOctets = 5;

// X.690, 8.1.2.4.
BerStatus read_high_tag(BER_ITEM& item, Bytes& in) {
  item.tag = 0;
  for (size_t i = 0; i < kMostTagOctets; ++i) {
    if (in.empty()) return BerStatus::kNoRoom;
    if (item.tag > UINT32_MAX >> kTagOctetBits) break;  // what is left of it would pass for another tag
    const uint8_t octet = take(in, 1).front();
    item.tag = item.tag << kTagOctetBits | (octet & ~kMoreTagOctets);
    if ((octet & kMoreTagOctets) == 0) return BerStatus::kOk;
  }
  return BerStatus::kTagTooLong;
}

// X.690, 8.1.3.
BerStatus read_length(BER_ITEM& item, Bytes& in) {
  if (in.empty()) return BerStatus::kNoRoom;
  const uint8_t first = take(in, 1).front();
  item.len = first < kLongLengthForm ? first : 0;
  if (first == kLongLengthForm) {
    item.id_flags |= BER_ITEM::kIndefinite;
    // Only marked here: BER_read_item still succeeds, and it is Parser that turns the mark into
    // kUnknownLength.
    if (!item.is(BER_ITEM::kConstructed)) item.flags |= BER_ITEM::kDirty;
  } else if (first > kLongLengthForm) {
    const size_t count = first - kLongLengthForm;
    if (count > sizeof item.len) return BerStatus::kLengthTooLong;
    if (count >= in.size()) return BerStatus::kNoRoom;  // the long form promises a content octet too
    // Builds on the zero set above: 0x82 0x01 0x00 gives 1, then 256.
    for (const uint8_t octet : take(in, count)) item.len = item.len << 8 | octet;
  }
  return BerStatus::kOk;
}

class Parser {
 public:
  Parser(BER_ITEMS& stack, Bytes in) : stack_(stack), position_(in.data()), end_(in.data() + in.size()) {}

  BerStatus run() {
    do {
      TRY(read_next());
      // One item can fill several containers: in 30 04 30 02 05 00 the NULL ends both sequences,
      // so both are left before the next read.
      TRY(leave_full_containers());
    } while (parent_ != kNone || position_ != end_);
    return BerStatus::kOk;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  BER_ITEM* at(uint32_t index) const { return index != kNone ? &stack_.items[index] : nullptr; }

  bool in_definite_length() const { return parent_ != kNone && !at(parent_)->is(BER_ITEM::kIndefinite); }
  const uint8_t* limit() const { return in_definite_length() ? at(parent_)->data + at(parent_)->len : end_; }

  BerStatus append(uint32_t* index) {
    // The stack's own growth ends in fixed steps, which would let a long input cost the square of its length.
    constexpr uint32_t kLargeStack = 4000;
    if (stack_.count == stack_.capacity && stack_.count > kLargeStack) TRY(BER_ITEMS_SK_grow(stack_, 2 * stack_.count));
    return BER_ITEMS_SK_get(stack_, index);
  }

  BerStatus read_next() {
    uint32_t index = 0;
    TRY(append(&index));
    // Valid only until the next append, which may move the array. That is why parent_ and
    // previous_ are indexes.
    BER_ITEM& item = *at(index);
    const Bytes rest{position_, limit()};
    TRY(BER_read_item(item, rest));
    if (item.len > rest.size() - item.hdr_len) return BerStatus::kNoRoom;
    if (item.has(BER_ITEM::kDirty)) return BerStatus::kUnknownLength;

    item.parent = at(parent_);
    if (previous_ != kNone) {
      at(previous_)->next = &item;
    } else if (item.parent != nullptr) {
      item.parent->child = &item;
    }

    position_ = item.data;
    if (is_end_of_contents(item)) {
      if (item.parent == nullptr || in_definite_length()) return BerStatus::kStrayEndOfContents;
      // The length found this way takes in the end-of-contents: for 30 80 05 00 00 00 it is 4.
      item.parent->len = static_cast<uint32_t>(position_ - item.parent->data);
      climb();
    } else if (item.is(BER_ITEM::kConstructed)) {
      parent_ = index;
      previous_ = kNone;
    } else {
      position_ += item.len;
      previous_ = index;
    }
    return BerStatus::kOk;
  }

  // An indefinite length is left only through its end-of-contents, and may by then have run past its container.
  BerStatus leave_full_containers() {
    for (; in_definite_length() && position_ >= limit(); climb()) {
      if (position_ > limit()) return BerStatus::kNoRoom;
    }
    return BerStatus::kOk;
  }

  // Needs an open container. It becomes the previous sibling of whatever is read next.
  void climb() {
    previous_ = parent_;
    const BER_ITEM* const above = at(parent_)->parent;
    parent_ = above != nullptr ? stack_.index_of(*above) : kNone;
  }

  BER_ITEMS& stack_;
  const uint8_t* position_;
  const uint8_t* const end_;
  uint32_t parent_ = kNone;    // the innermost open container
  uint32_t previous_ = kNone;  // its last child so far
};

}  // namespace

BerStatus BER_read_item(BER_ITEM& item, Bytes in) {
  if (in.size() < 2) return BerStatus::kNoRoom;
  Bytes rest = in.subspan(1);
  item.id_flags = in.front() & (BER_ITEM::kClassMask | BER_ITEM::kConstructed);
  item.tag = in.front() & kHighTagForm;
  if (item.tag == kHighTagForm) TRY(read_high_tag(item, rest));
  TRY(read_length(item, rest));
  // Fits: 1 + 5 identifier octets and 1 + 4 length octets make 11 at most.
  item.hdr_len = static_cast<uint8_t>(in.size() - rest.size());
  item.data = rest.data();
  return BerStatus::kOk;
}

BerStatus BER_parse(BER_ITEMS& stack, Bytes in, uint32_t* used) {
  TRY(Parser(stack, in).run());
  if (used != nullptr) *used = length_of(in);
  return BerStatus::kOk;
}

}  // namespace velm
