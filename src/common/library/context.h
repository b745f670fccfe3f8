// What the module fetches from a library context.
#pragma once

#include <velm/library.h>
#include <velm/module.h>

#include "common/support/status.h"

inline void dispose(Z_LIB_CTX* context) { Z_LIB_CTX_free(context); }

namespace velm {

Status z_lib_ctx_dup_impl(Z_LIB_CTX* context, uint32_t flag, Z_LIB_CTX** copy);

// Finds a resource that is a getter and calls it with the data word of its type. No getter, or a NULL answer, is
// Z_ERR_NOT_AVAILABLE; the lookups' own failures are passed on.
Status fetch_resource(Z_LIB_CTX* context, int32_t type, int32_t selector, uint32_t flags, int32_t what,
                      const void** object);

// The same for the method table of a factory.
template <class Method>
Status fetch_factory(Z_LIB_CTX* context, int32_t type, int32_t selector, uint32_t flags, const Method** method) {
  const void* object = nullptr;
  TRY(fetch_resource(context, type, selector, flags, Z_RES_WHAT_GETTER, &object));
  *method = static_cast<const Method*>(object);
  return Z_OK;
}

// The mode and level. Before library initialisation there are none: Z_ERR_SHOULD_NOT_HAVE_BEEN_CALLED.
Status find_state(Z_LIB_CTX* context, Z_FIPS140_STATE** state);

// The memory hooks and the lock callback of this copy of the code.
Z_FIPS140_HOOKS hooks_in_force();

constexpr bool is_mode(int32_t mode) { return mode >= 0 && mode < Z_FIPS140_MODE_COUNT; }

}  // namespace velm
