// The three exports, and what happens when the library is loaded and unloaded.
#include <velm/module.h>

#include "common/module/dmem/dmem.h"
#include "common/support/dispatch.h"
#include "entry/interface.h"
#include "fipstest/suites.h"

using namespace velm;

namespace {

enum class LoadState : int32_t { kNotInitialised = 0, kInterfacesHandedOut = 1, kInitialised = 3 };

// Initialised at compile time, so it already holds this value when the load-time constructor runs.
LoadState g_fips140_module_load_state = LoadState::kNotInitialised;

// The memory hooks that were in force at load.
Z_MALLOC_FUNC g_malloc_function = nullptr;
Z_REALLOC_FUNC g_realloc_function = nullptr;
Z_FREE_FUNC g_free_function = nullptr;

[[maybe_unused]] Z_FIPS140_FAILURE_REASON_CB g_fips140_failure_reason_cb = nullptr;

// Runs at load and again from each export. Any state but kNotInitialised turns the later calls
// away; otherwise they could record hooks that the host has installed since as those in force at
// load.
[[gnu::constructor]] void z_fips140_module_init() {
  if (g_fips140_module_load_state != LoadState::kNotInitialised) return;
  Z_get_mem_functions(&g_malloc_function, &g_realloc_function, &g_free_function);
  g_fips140_module_load_state = LoadState::kInitialised;
}

[[gnu::destructor]] void z_fips140_module_final() {
  // Null means that no hooks are recorded, so there is nothing to restore; a second call ends
  // here.
  if (g_malloc_function == nullptr) return;
  z_dmem_lib_unload();  // first, while the hooks that allocated the default object are still in force
  // Undoes any change of the memory hooks made through the interface while the module was loaded.
  Z_set_mem_functions(g_malloc_function, g_realloc_function, g_free_function);
  g_malloc_function = nullptr;
  g_realloc_function = nullptr;
  g_free_function = nullptr;
  // With the state reset, a later call of z_fips140_module_init records the hooks anew.
  g_fips140_module_load_state = LoadState::kNotInitialised;
}

Status z_fips140_module_get_interface_1_0(void* /*host*/, const Z_FIPS140_INTERFACE_1_0** table) {
  if (table == nullptr) return Z_ERR_NULL_ARG;
  *table = &interface_1_0;
  return Z_OK;
}

// The host reads the version here and calls `get` for the table of functions itself.
constexpr Z_FIPS140_INTERFACE g_fips140_module_interface_data = {
    .version = Z_FIPS140_INTERFACE_VERSION_1_0,
    .get = z_fips140_module_get_interface_1_0,
};

}  // namespace

Status Z_FIPS140_MODULE_get_supported_interfaces(void* /*host*/, const Z_FIPS140_INTERFACE** list, uint32_t* count) {
  z_fips140_module_init();
  // Null arguments are turned away before the load state moves on. On success the host receives a
  // pointer to a static record, which it must not free.
  if (any_null(list, count)) return Z_ERR_NULL_ARG;
  g_fips140_module_load_state = LoadState::kInterfacesHandedOut;
  *list = &g_fips140_module_interface_data;
  *count = 1;
  return Z_OK;
}

Status Z_FIPS140_MODULE_set_test_details_cb(void* /*host*/, Z_FIPS140_TEST_DETAILS_CB callback) {
  z_fips140_module_init();
  set_test_details_cb(callback);
  return Z_OK;
}

Status Z_FIPS140_MODULE_set_failure_reason_cb(void* /*host*/, Z_FIPS140_FAILURE_REASON_CB callback) {
  z_fips140_module_init();
  g_fips140_failure_reason_cb = callback;
  return Z_OK;
}
