#include "common/module/dmem/heap.h"

#include <algorithm>

namespace velm {

LayerStatus Buffer::replace(Bytes content, size_t size, Z_DMEM* mem) {
  if (!std::in_range<uint32_t>(size)) return LayerStatus::kNoMemory;
  void* block = nullptr;
  TRY(Z_DMEM_malloc(&block, size, mem, content.size() < size ? kZeroFill : 0));
  Buffer made;
  made.data_ = static_cast<uint8_t*>(block);
  made.size_ = static_cast<uint32_t>(size);
  made.mem_ = mem;
  copy_bytes(made.data_, content.first(std::min(content.size(), size)));
  swap(made);
  return LayerStatus::kOk;
}

Status copy_item(Buffer& buffer, const Z_ITEM& item) {
  if (item.data == nullptr && item.length != 0) return Z_ERR_NULL_ARG;
  return failed(buffer.assign(bytes_of(item))) ? Z_ERR_ALLOC_FAILURE : Z_OK;
}

}  // namespace velm
