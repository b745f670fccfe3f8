// What every kernel is built from.
#pragma once

#include <type_traits>

#include "common/module/crypto/object.h"
#include "common/module/dmem/heap.h"
#include "common/support/candidates.h"
#include "common/support/owned.h"
#include "common/support/value.h"

namespace velm {

// The only way from a lower layer's status to the API's. No failure becomes a success.
Status z_ck_err_conv(LayerStatus status);

// The kernel's own record. Every slot but free can count on it, since a failed create ends the object.
template <class State>
State& state_of(const Z_CR* object) {
  return *static_cast<State*>(object->implementation);
}

// The parameter block of the object's row.
template <class Parameters>
const Parameters& parameters_of(const Z_CR* object) {
  return *static_cast<const Parameters*>(object->parameters);
}

// The first step of a create slot. Should a later one fail, the free slot ends the record.
template <class State>
Status create_state(Z_CR* object) {
  State* state = nullptr;
  TRY(create(&state));
  object->implementation = state;
  return Z_OK;
}

// The free slot of a kernel whose record releases what it holds in its destructor.
template <class State>
Status destroy_state(Z_CR* object) {
  destroy(static_cast<State*>(std::exchange(object->implementation, nullptr)));
  return Z_OK;
}

// Set information Z_CR_INFO_IMPLEMENTATION_INDEX of a digest or a cipher, whose State holds its context as `ctx` and
// whose Parameters hold the candidates: the context moves, with its running state, to one that kMake builds on the
// candidate at `index`. The old context stays in service unless the new one has taken its state over.
template <class State, class Parameters, auto kMake>
Status switch_implementation(const Z_CR* object, int32_t index) {
  const auto* method = candidate_at(parameters_of<Parameters>(object).candidates, index);
  if (method == nullptr) return Z_ERR_NOT_IMPLEMENTED;
  auto& ctx = state_of<State>(object).ctx;
  std::remove_reference_t<decltype(ctx)> fresh;
  TRY(z_ck_err_conv(kMake(fresh.out(), method, Z_dmem_get_default())));
  TRY(z_ck_err_conv(carry_state(ctx.get(), fresh.get())));
  ctx = std::move(fresh);
  return Z_OK;
}

inline bool has_flag(const Z_CR* object, uint32_t flag) { return (object->flags & flag) != 0; }

inline Z_LIB_CTX* library_of(const Z_CR* object) { return object->context->library; }

// Another object on the same context. It passes the gate like any other, and the context's table must offer it.
inline Status new_sibling(const Z_CR* object, int32_t type, int32_t id, uint32_t flags, Owned<Z_CR>& sibling) {
  return Z_CR_new(object->context, type, id, flags, sibling.out());
}

}  // namespace velm
