// The flat form of an item list.
#include "common/items/items.h"
#include "common/support/endian.h"

namespace velm {
namespace {

// The same on every target: it holds no pointer.
struct EntryHeader {
  int32_t type;
  int32_t id;
  uint32_t data_type;
  uint32_t has_data;
  uint32_t length;
  uint32_t flags;
};
static_assert(sizeof(EntryHeader) == 24);

constexpr size_t kCountSize = sizeof(uint32_t);

}  // namespace
}  // namespace velm

using namespace velm;

int32_t Z_EITEMS_to_binary(const Z_EITEMS* list, uint32_t size, uint8_t* buffer, uint32_t* needed) {
  if (list == nullptr) return Z_EITEMS_FAILED;
  uint64_t total = kCountSize;
  for (const Z_EITEM* entry : entries_of(*list)) total += uint64_t{sizeof(EntryHeader)} + bytes_of(*entry).size();
  if (total > UINT32_MAX) return Z_EITEMS_FAILED;
  if (needed != nullptr) *needed = static_cast<uint32_t>(total);
  if (buffer == nullptr) return Z_EITEMS_OK;
  if (total > size) return Z_EITEMS_FAILED;

  buffer = copy_bytes(buffer, raw_bytes(list->count));
  for (const Z_EITEM* entry : entries_of(*list)) {
    const EntryHeader header = {.type = entry->type,
                                .id = entry->id,
                                .data_type = entry->data_type,
                                .has_data = entry->data != nullptr ? 1U : 0U,
                                .length = entry->length,
                                .flags = entry->flags};
    buffer = copy_bytes(buffer, raw_bytes(header));
    buffer = copy_bytes(buffer, bytes_of(*entry));
  }
  return Z_EITEMS_OK;
}

int32_t Z_EITEMS_from_binary(Z_EITEMS* list, uint32_t size, const uint8_t* buffer, uint32_t flags, uint32_t* used) {
  if (list == nullptr || buffer == nullptr || size < kCountSize) return Z_EITEMS_FAILED;
  flags &= ~Z_EITEMS_TAKE;  // a piece of the caller's buffer cannot be freed
  Bytes rest{buffer, size};
  for (uint32_t count = load<std::endian::native>(take(rest, kCountSize).data()); count != 0; --count) {
    EntryHeader header;
    if (rest.size() < sizeof header) return Z_EITEMS_FAILED;
    std::memcpy(&header, take(rest, sizeof header).data(), sizeof header);
    if (header.has_data != 0 && rest.size() < header.length) return Z_EITEMS_FAILED;
    const uint8_t* const data = header.has_data != 0 ? take(rest, header.length).data() : nullptr;
    if (Z_EITEMS_add(list, header.type, header.id, header.data_type, data, header.length, flags) != Z_EITEMS_OK) {
      return Z_EITEMS_FAILED;
    }
  }
  if (used != nullptr) *used = size - length_of(rest);
  return Z_EITEMS_OK;
}
