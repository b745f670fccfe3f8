// Records and byte strings on the heap. Whatever is released here is wiped first.
#pragma once

#include <new>
#include <utility>

#include "common/module/dmem/dmem.h"
#include "common/support/bytes.h"

namespace velm {

// Makes a T, zero but for its initialisers. A failure leaves *object as it was.
template <class T>
LayerStatus create(T** object, Z_DMEM* mem) {
  void* block = nullptr;
  TRY(Z_DMEM_malloc(&block, sizeof(T), mem, 0));
  *object = new (block) T();
  return LayerStatus::kOk;
}

// The same from the hooks, for code that answers API statuses.
template <class T>
Status create(T** object) {
  return failed(create(object, hook_memory())) ? Z_ERR_ALLOC_FAILURE : Z_OK;
}

// Ends what create made. NULL is ignored.
template <class T>
void destroy(T* object, Z_DMEM* mem = hook_memory()) {
  if (object == nullptr) return;
  object->~T();
  Z_DMEM_zfree(object, sizeof(T), mem);
}

// A byte string of a size known only at run time. A failed change leaves it as it was. Once it has been given a
// size, 0 included, data() is not NULL.
class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  Buffer(Buffer&& other) noexcept { swap(other); }
  Buffer& operator=(Buffer&& other) noexcept {
    Buffer(std::move(other)).swap(*this);
    return *this;
  }
  ~Buffer() { Z_DMEM_zfree(data_, size_, mem_); }

  // `size` zeros.
  LayerStatus allocate(size_t size, Z_DMEM* mem = hook_memory()) { return replace({}, size, mem); }

  // A copy of `bytes`, which may lie in this very buffer.
  LayerStatus assign(Bytes bytes, Z_DMEM* mem = hook_memory()) { return replace(bytes, bytes.size(), mem); }

  // Keeps the bytes that fit; new ones are zero.
  LayerStatus resize(size_t size, Z_DMEM* mem = hook_memory()) { return replace(*this, size, mem); }

  void clear() { Buffer().swap(*this); }

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // With these a Buffer converts to Bytes and MutableBytes.
  uint8_t* begin() { return data_; }
  uint8_t* end() { return data_ + size_; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }

 private:
  LayerStatus replace(Bytes content, size_t size, Z_DMEM* mem);

  void swap(Buffer& other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mem_, other.mem_);
  }

  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  Z_DMEM* mem_ = nullptr;
};

// Keeps a copy of a caller's item. One with a length and no data is Z_ERR_NULL_ARG.
Status copy_item(Buffer& buffer, const Z_ITEM& item);

}  // namespace velm
