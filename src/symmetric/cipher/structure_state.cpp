/*
 * Copies the fields of a structure into a byte string and back, guided by a table of descriptor
 * words. One walk serves both directions: it finds the address and count for each word and hands
 * them to a visitor, which writes or reads one item. Because a count can come from an integer
 * handled earlier, the items depend on their order. Export keeps adding up the length after the
 * output is full, while import stops at the first item that does not match.
 */
#include "symmetric/cipher/structure_state.h"

#include "common/support/endian.h"

namespace velm {
namespace {

using ItemLength = uint16_t;

// The field is known only by its address, so its pointer is copied out bytewise and not read
// through a cast.
template <class Byte>
Byte* pointer_in(const uint8_t* field) {
  Byte* pointer = nullptr;
  std::memcpy(&pointer, field, sizeof pointer);
  return pointer;
}

constexpr bool holds_integers(StateOp op) {
  return op == StateOp::kIntegers || op == StateOp::kIntegersBy4 || op == StateOp::kIntegersBy8;
}

constexpr bool follows_pointer(StateOp op) { return op == StateOp::kArrayAtPointer || op == StateOp::kOwnedArray; }

// The factor is 1 for unscaled operations, so the element loops need no special case.
constexpr uint32_t divisor_of(StateOp op) {
  if (op == StateOp::kIntegersBy4) return 4;
  return op == StateOp::kIntegersBy8 ? 8 : 1;
}

uint64_t read_number(const uint8_t* from, uint32_t width, std::endian order) {
  uint64_t number = 0;
  for (uint32_t i = 0; i < width; ++i) number = number << 8 | from[order == kBig ? i : width - 1 - i];
  return number;
}

// Writes the low bytes and drops the rest: 0x12345 at width 2 in big-endian order becomes 23 45.
void write_number(uint8_t* to, uint32_t width, std::endian order, uint64_t number) {
  for (uint32_t i = 0; i < width; ++i, number >>= 8) {
    to[order == kBig ? width - 1 - i : i] = static_cast<uint8_t>(number);
  }
}

// Calls visit(word, field, count) for each word that makes an item. An import has set an integer by the time its
// visit returns, so both directions find the counts in the structure.
template <class Byte, class Visit>
LayerStatus walk(Byte* root, const StateWord* descriptor, Visit visit) {
  // Until a sub-object is entered, its words would refer to the root.
  Byte* sub_object = root;
  uint32_t last_integer = 0;
  for (const StateWord* word = descriptor; word->op() != StateOp::kEnd; ++word) {
    Byte* base = word->in_sub_object() ? sub_object : root;
    if (base == nullptr) return LayerStatus::kNotInitialised;  // a sub-object that nothing has laid out yet
    Byte* field = base + word->offset();
    if (word->op() == StateOp::kEnterSubObject) {
      // This makes no item. The word may itself lie in a sub-object, so a descriptor can go down
      // several levels.
      sub_object = pointer_in<Byte>(field);
      continue;
    }

    const uint32_t count = word->count() == kCountOfLastInteger ? last_integer : word->count();
    TRY(visit(*word, field, count));
    if (holds_integers(word->op()) && count != 0) {
      const uint32_t width = word->memory_width();
      // The count is the value in memory, not the stored one: a field of 64 stored by 8 is written
      // as 8 but still counts 64. Of several integers in one item, the last decides.
      last_integer = static_cast<uint32_t>(read_number(field + size_t{count - 1} * width, width, std::endian::native));
    }
  }
  return LayerStatus::kOk;
}

void export_elements(StateWord word, const uint8_t* elements, MutableBytes item) {
  const uint32_t stored = word.stored_width();
  const uint32_t width = word.memory_width();
  // These bytes are copied as they lie in memory, without a change of byte order.
  if (!holds_integers(word.op()) && stored == width) {
    copy_bytes(item.data(), {elements, item.size()});
    return;
  }
  for (; !item.empty(); elements += width) {
    const uint64_t value = read_number(elements, width, std::endian::native);
    // The division drops a remainder: 13 stored by 8 becomes 1 and is imported as 8.
    write_number(take(item, stored).data(), stored, kBig, value / divisor_of(word.op()));
  }
}

void import_elements(StateWord word, uint8_t* elements, Bytes item) {
  const uint32_t stored = word.stored_width();
  const uint32_t width = word.memory_width();
  if (!holds_integers(word.op()) && stored == width) {
    copy_bytes(elements, item);
    return;
  }
  // An integer is written whole, while an array's element keeps its high bytes.
  const uint32_t written = holds_integers(word.op()) ? width : stored;
  // In big-endian memory the low bytes come last, so an element of 8 bytes with 6 stored starts 2
  // bytes in.
  const uint32_t skipped = std::endian::native == kBig ? width - written : 0;
  for (; !item.empty(); elements += width) {
    const uint64_t value = read_number(take(item, stored).data(), stored, kBig);
    write_number(elements + skipped, written, std::endian::native, value * divisor_of(word.op()));
  }
}

LayerStatus replace_array(uint8_t* field, size_t size, Z_DMEM* mem) {
  Z_DMEM_free(pointer_in<uint8_t>(field), mem);
  void* array = nullptr;
  const LayerStatus status = size != 0 ? Z_DMEM_malloc(&array, size, mem, kZeroFill) : LayerStatus::kOk;
  // Written before the status is returned, so the field loses the freed address even if the
  // allocation failed.
  std::memcpy(field, &array, sizeof array);
  return status;
}

}  // namespace

LayerStatus Z1_STATE_get(const void* root, const StateWord* descriptor, MutableBytes out, uint32_t* out_len) {
  uint32_t total = 0;
  const auto export_item = [&](StateWord word, const uint8_t* field, uint32_t count) {
    const uint8_t* elements = follows_pointer(word.op()) ? pointer_in<const uint8_t>(field) : field;
    const uint64_t length = elements != nullptr ? uint64_t{count} * word.stored_width() : 0;
    if (length > UINT16_MAX) return LayerStatus::kBadLength;

    const uint32_t start = total;
    total += static_cast<uint32_t>(sizeof(ItemLength) + length);
    // An item is written whole or not at all. The total never shrinks, so once one item does not
    // fit, none after it is written.
    if (total <= out.size()) {
      MutableBytes item = out.subspan(start, total - start);
      store<kBig>(take(item, sizeof(ItemLength)).data(), static_cast<ItemLength>(length));
      export_elements(word, elements, item);
    }
    return LayerStatus::kOk;
  };

  const bool only_measuring = out.data() == nullptr;
  // Drops a size given without data. Each item takes at least its 2 length bytes, so nothing fits
  // and nothing is written.
  if (only_measuring) out = {};
  TRY(walk(static_cast<const uint8_t*>(root), descriptor, export_item));
  if (out_len != nullptr) *out_len = total;
  return only_measuring || total <= out.size() ? LayerStatus::kOk : LayerStatus::kBufferTooSmall;
}

LayerStatus Z1_STATE_set(void* root, const StateWord* descriptor, Bytes in, uint32_t* used, Z_DMEM* mem) {
  Bytes rest = in;
  const auto import_item = [&](StateWord word, uint8_t* field, uint32_t count) {
    if (rest.size() < sizeof(ItemLength)) return LayerStatus::kBufferTooSmall;
    const auto length = load<kBig, ItemLength>(take(rest, sizeof(ItemLength)).data());
    if (rest.size() < length) return LayerStatus::kBufferTooSmall;

    // An array may be absent, whatever count the descriptor gives, but integers must come in full.
    if (length == 0 && !holds_integers(word.op())) count = 0;
    if (length != uint64_t{count} * word.stored_width()) return LayerStatus::kBadData;
    // This must precede the next line, which reads the new address from the field.
    if (word.op() == StateOp::kOwnedArray) TRY(replace_array(field, size_t{count} * word.memory_width(), mem));
    import_elements(word, follows_pointer(word.op()) ? pointer_in<uint8_t>(field) : field, take(rest, length));
    return LayerStatus::kOk;
  };

  TRY(walk(static_cast<uint8_t*>(root), descriptor, import_item));
  if (used != nullptr) *used = length_of(in) - length_of(rest);
  return LayerStatus::kOk;
}

}  // namespace velm
