// An array whose length is known only at run time: a key has any number of primes.
#pragma once

#include <algorithm>
#include <memory>

#include "common/module/dmem/heap.h"

namespace velm {

// The elements are zero, or bound to the array's memory object. They are wiped on release.
template <class T>
class HeapArray {
 public:
  explicit HeapArray(Z_DMEM* mem) : mem_(mem) {}
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;
  ~HeapArray() { clear(); }

  // Replaces the elements by `count` new ones. A failure leaves none.
  LayerStatus allocate(uint32_t count) {
    clear();
    size_t size = 0;
    if (__builtin_mul_overflow(count, sizeof(T), &size)) return LayerStatus::kNoMemory;
    void* block = nullptr;
    TRY(Z_DMEM_malloc(&block, size, mem_, kZeroFill));
    elements_ = {static_cast<T*>(block), count};
    if constexpr (std::is_class_v<T>) {
      for (T& element : elements_) new (&element) T(mem_);
    }
    return LayerStatus::kOk;
  }

  // Keeps the elements, also after a failure, and adds new ones until there are `count`.
  LayerStatus grow(uint32_t count) {
    if (count <= size()) return LayerStatus::kOk;
    HeapArray larger(mem_);
    TRY(larger.allocate(count));
    std::move(elements_.begin(), elements_.end(), larger.elements_.begin());
    std::swap(elements_, larger.elements_);
    return LayerStatus::kOk;
  }

  void clear() {
    std::destroy(elements_.begin(), elements_.end());
    Z_DMEM_zfree(elements_.data(), elements_.size_bytes(), mem_);
    elements_ = {};
  }

  uint32_t size() const { return static_cast<uint32_t>(elements_.size()); }
  T* data() { return elements_.data(); }
  T& operator[](uint32_t i) { return elements_[i]; }
  const T& operator[](uint32_t i) const { return elements_[i]; }

 private:
  Z_DMEM* mem_;
  std::span<T> elements_;
};

}  // namespace velm
