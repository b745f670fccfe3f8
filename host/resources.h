// What the host gives the module.
#pragma once

#include <velm/crypto_method.h>
#include <velm/key_method.h>
#include <velm/library.h>
#include <velm/module.h>
#include <velm/time_object.h>

#include "common/library/context.h"
#include "common/support/owned.h"

namespace velm::host {

// The per-library data, followed by what the host learned from the module.
struct ModuleData : Z_FIPS140_MODULE_DATA {
  Z_CR_CONSTRUCTOR constructor;
  const Z_FIPS140_ALGORITHM_LIST* algorithms;
  Z_LIB_CTX* library;  // the context that made this record, which its copies share
};

// The lock callback: one recursive lock for each id, for the whole process.
int32_t lock_callback(int32_t operation, int32_t lock, const char* file, int32_t line);

// A library context with all the resources below and a zeroed ModuleData.
Status new_library_context(Z_LIB_CTX** library);
ModuleData& module_data(Z_LIB_CTX* library);

// Keys and contexts hold a reference to their library context, so that the host knows when it may close.
inline Status hold(Z_LIB_CTX* library, Owned<Z_LIB_CTX>& reference) {
  TRY(Z_LIB_CTX_reference_inc(library));
  reference.reset(library);
  return Z_OK;
}

// The getters of the factories.
const void* crypto_context_factory(void* data);
const void* secret_key_factory(void* data);
const void* rsa_key_factory(void* data);
const void* dsa_key_factory(void* data);
const void* dh_key_factory(void* data);
const void* time_factory(void* data);

}  // namespace velm::host
