// The checks that stand between a slot of the crypto method and the kernel.
#pragma once

#include <velm/crypto_method.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "common/library/error_info.h"
#include "common/module/crypto/object.h"

namespace velm {

// One call on its way to the kernel. The first check that fails decides the status and is recorded in the object,
// with the line on which it stands; the later ones do nothing.
class Call {
 public:
  Call(Z_CR* object, const char* file, int32_t function)
      : object_(object), file_(file), function_(function), status_(object != nullptr ? Z_OK : Z_ERR_NULL_ARG) {}

  // A call whose refusals are not recorded.
  explicit Call(Z_CR* object) : Call(object, nullptr, 0) {}

  Call& check(bool holds, Status code, int32_t reason, int32_t line = __builtin_LINE()) {
    if (failed(status_) || holds) return *this;
    status_ = code;
    Z_ERR_INFO_log_error(file_ != nullptr ? object_->error_info : nullptr, code, reason, 0, function_, file_, line);
    return *this;
  }

  Call& needs(std::initializer_list<const void*> pointers, int32_t line = __builtin_LINE()) {
    return check(std::ranges::count(pointers, nullptr) == 0, Z_ERR_NULL_ARG, Z_CR_REASON_ARGUMENT, line);
  }

  Call& non_empty(uint32_t length, int32_t line = __builtin_LINE()) {
    return check(length != 0, Z_ERR_BAD_DATA, Z_CR_REASON_ARGUMENT, line);
  }

  Call& of_type(int32_t type, int32_t reason = Z_CR_REASON_WRONG_TYPE, int32_t line = __builtin_LINE()) {
    return check(failed(status_) || object_->type == type, Z_ERR_BAD_TYPE, reason, line);
  }

  Call& made_for(uint32_t flags, int32_t line = __builtin_LINE()) {
    return check(failed(status_) || object_->operation_flags == flags, Z_ERR_BAD_TYPE, Z_CR_REASON_WRONG_TYPE, line);
  }

  // A cipher runs the direction of its last init, so a call of the other one would go the wrong way unnoticed.
  Call& keyed_for(int32_t direction, int32_t line = __builtin_LINE()) {
    const auto keyed = [&] { return record_of(*object_).cipher_direction; };
    return check(failed(status_) || keyed() == ObjectRecord::kNoDirection || keyed() == direction, Z_ERR_BAD_TYPE,
                 Z_CR_REASON_WRONG_TYPE, line);
  }

  // Output that begins inside the input, after its first byte, would overwrite input that is yet to be read. The
  // distance is taken modulo the address space, so that no sum can wrap.
  Call& apart(const uint8_t* in, uint32_t in_length, const uint8_t* out, int32_t line = __builtin_LINE()) {
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(out) - reinterpret_cast<uintptr_t>(in);
    return check(ahead == 0 || ahead >= in_length, Z_ERR_BAD_VALUE, Z_CR_REASON_ARGUMENT, line);
  }

  // The kernel must have the slot that kPath leads to: a member of Z_CK_METH and, for a union, a member of that.
  template <auto... kPath>
  Call& has(Status otherwise = Z_ERR_NOT_AVAILABLE, int32_t line = __builtin_LINE()) {
    check(failed(status_) || object_->kernel != nullptr, Z_ERR_METHOD_UNDEFINED, Z_CR_REASON_NO_KERNEL, line);
    return check(failed(status_) || slot<kPath...>() != nullptr, otherwise, Z_CR_REASON_NO_OPERATION, line);
  }

  // Calls that slot if all is well.
  template <auto... kPath, class... Arguments>
  Status run(Arguments... arguments) {
    TRY(has<kPath...>().status());
    return slot<kPath...>()(object_, arguments...);
  }

  Status status() const { return status_; }

 private:
  template <auto kSlot>
  auto slot() const {
    return object_->kernel->*kSlot;
  }

  template <auto kSlot, auto kShape>
  auto slot() const {
    return slot<kSlot>().*kShape;
  }

  Z_CR* object_;
  const char* file_;
  int32_t function_;
  Status status_;
};

}  // namespace velm
