// The guard of an object that has a _free function.
#pragma once

#include <utility>

namespace velm {

// Owns one object and ends it with dispose(T*), which stands beside T.
template <class T>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* object) : object_(object) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : object_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Owned() { reset(); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // For a function that makes an object. The one held so far is ended first.
  T** out() {
    reset();
    return &object_;
  }

  // For a function that itself replaces the object it finds.
  T** in_out() { return &object_; }

  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

  void reset(T* object = nullptr) {
    if (T* old = std::exchange(object_, object)) dispose(old);
  }

 private:
  T* object_ = nullptr;
};

}  // namespace velm
