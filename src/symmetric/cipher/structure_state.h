// Export and import of a structure's fields, as a constant descriptor lists them.
//
// The byte string is a row of items, each a 2-byte big-endian length and that many bytes. It serves to copy a running
// object within one process.
#pragma once

#include <cstddef>

#include "common/module/dmem/dmem.h"
#include "common/support/bytes.h"

namespace velm {

enum class StateOp : uint32_t {
  kEnd,
  kInlineArray,
  kIntegers,
  kArrayAtPointer,
  kOwnedArray,  // at a pointer too, but an import frees it and allocates another
  kEnterSubObject,
  kIntegersBy4,  // stored divided by 4
  kIntegersBy8,  // stored divided by 8
};

// A count that stands for the value of the last integer before it.
inline constexpr uint32_t kCountOfLastInteger = 0;

// One word of a descriptor, which names one field. A descriptor ends with kStateEnd.
class StateWord {
 public:
  // A value that does not fit its bits fails the build.
  constexpr StateWord(StateOp op, size_t stored_width, size_t memory_width, size_t offset, size_t count)
      : bits_(pack(kOp, static_cast<size_t>(op)) | pack(kStoredWidth, stored_width - 1) |
              pack(kMemoryWidth, memory_width - 1) | pack(kOffset, offset) | pack(kCount, count)) {}

  // The same field, but of the sub-object last entered.
  constexpr StateWord of_sub_object() const {
    StateWord word = *this;
    word.bits_ |= pack(kBase, 1);
    return word;
  }

  constexpr StateOp op() const { return StateOp{unpack(kOp)}; }
  constexpr uint32_t stored_width() const { return unpack(kStoredWidth) + 1; }
  constexpr uint32_t memory_width() const { return unpack(kMemoryWidth) + 1; }
  constexpr bool in_sub_object() const { return unpack(kBase) != 0; }
  constexpr uint32_t offset() const { return unpack(kOffset); }
  constexpr uint32_t count() const { return unpack(kCount); }

 private:
  struct Bits {
    uint32_t lowest;
    uint32_t width;
  };
  static constexpr Bits kOp{29, 3};
  static constexpr Bits kStoredWidth{26, 3};
  static constexpr Bits kMemoryWidth{23, 3};
  static constexpr Bits kBase{22, 1};
  static constexpr Bits kOffset{10, 12};
  static constexpr Bits kCount{0, 10};

  static constexpr uint32_t pack(Bits bits, size_t value) {
    if (value >> bits.width != 0) __builtin_trap();
    return static_cast<uint32_t>(value << bits.lowest);
  }
  constexpr uint32_t unpack(Bits bits) const { return (bits_ >> bits.lowest) & ((1U << bits.width) - 1); }

  uint32_t bits_;
};

// Where a member lies in its structure: VELM_FIELD(Z1_CIPH_CTX, param).
struct StateField {
  size_t offset;
  size_t size;
};
#define VELM_FIELD(Structure, member) (::velm::StateField{offsetof(Structure, member), sizeof(Structure::member)})

inline constexpr StateWord kStateEnd{StateOp::kEnd, 1, 1, 0, 0};

// An integer of 1, 2 or 4 bytes, of which the low `stored_width` are stored.
constexpr StateWord state_integer(StateField field, size_t stored_width) {
  return {StateOp::kIntegers, stored_width, field.size, field.offset, 1};
}

// The bytes of the field itself.
constexpr StateWord state_bytes(StateField field) { return {StateOp::kInlineArray, 1, 1, field.offset, field.size}; }

// The bytes that the field points to. NULL is exported as an empty item, and an empty item imports nothing.
constexpr StateWord state_bytes_at(StateField pointer, size_t count) {
  return {StateOp::kArrayAtPointer, 1, 1, pointer.offset, count};
}

// The same for an allocation, as long as the last integer says. An import replaces it, by NULL for an empty item. It
// cannot know the old one's size, so the owner wipes that beforehand.
constexpr StateWord state_owned_bytes(StateField pointer) {
  return {StateOp::kOwnedArray, 1, 1, pointer.offset, kCountOfLastInteger};
}

// Makes what the field points to the sub-object of the words that follow.
constexpr StateWord state_enter(StateField pointer) { return {StateOp::kEnterSubObject, 1, 1, pointer.offset, 0}; }

// Writes the items of `root`; `out` without data only asks for their size. *out_len, if wanted, is the full size even
// when the answer is kBufferTooSmall. An array too long for an item is kBadLength. A sub-object whose pointer is NULL
// is kNotInitialised, in both directions.
LayerStatus Z1_STATE_get(const void* root, const StateWord* descriptor, MutableBytes out, uint32_t* out_len);

// Reads the items into `root`, whose pointers to arrays and sub-objects must be valid. *used, if wanted, is the number
// of bytes read. Input that ends early is kBufferTooSmall and an item of the wrong length kBadData; the fields before
// it keep their new values.
LayerStatus Z1_STATE_set(void* root, const StateWord* descriptor, Bytes in, uint32_t* used, Z_DMEM* mem);

}  // namespace velm
