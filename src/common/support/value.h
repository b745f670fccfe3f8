// Information ids carry their values through untyped pointers. These say what such a pointer points to.
#pragma once

#include <cstring>
#include <type_traits>

#include "common/support/status.h"

namespace velm {

template <class T>
const T& value_as(const void* value) {
  return *static_cast<const T*>(value);
}

// Serves a query: `return answer<uint32_t>(out, length);`
template <class T, class Result = Status>
Result answer(void* out, std::type_identity_t<T> value) {
  std::memcpy(out, &value, sizeof(T));  // the caller's variable may be a pointer of another type
  return Result{};
}

// The same below the kernel.
template <class T>
LayerStatus layer_answer(void* out, std::type_identity_t<T> value) {
  return answer<T, LayerStatus>(out, value);
}

// Writes a number for a caller who may not want it, and succeeds.
inline LayerStatus report(uint32_t* out, uint32_t value) {
  if (out != nullptr) *out = value;
  return LayerStatus::kOk;
}

// For the ids whose value is an object itself, not a pointer to a number or a record.
template <class T>
T* object_as(const void* value) {
  return static_cast<T*>(const_cast<void*>(value));
}

// Likewise a function. POSIX lets one pass through an object pointer.
template <class Function>
Function function_as(const void* value) {
  return reinterpret_cast<Function>(const_cast<void*>(value));
}

}  // namespace velm
