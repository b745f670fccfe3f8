/*
 * Carries out the calls a host makes through the interface table: setting the library up and
 * releasing it, answering questions and changing settings. Initialisation creates the FIPS state,
 * whose mode and level the later calls read and write. Both get and set choose by id and pass the
 * ids that concern this state to a helper. Setting a test id runs that suite, if mode and level
 * allow it; getting the same id reports the result for the current mode.
 */
#include "entry/interface.h"

#include "build_facts.h"
#include "common/library/context.h"
#include "common/module/crypto/object.h"
#include "common/module/dmem/heap.h"
#include "common/os/lock/lock.h"
#include "common/support/owned.h"
#include "common/support/value.h"
#include "entry/constructor.h"
#include "entry/master_table.h"
#include "fipstest/suites.h"

namespace velm {
namespace {

// The start is FIPS mode at user level. The full tests demand officer level, so a host must raise
// the level before it can run them.
constexpr Z_FIPS140_STATE kInitialState = {.mode = Z_FIPS140_MODE_FIPS, .level = Z_FIPS140_LEVEL_USER};

Status z_fips140_module_library_init(Z_FIPS140_MODULE_DATA* data) {
  Z_dmem_lib_start();
  if (data == nullptr) return Z_ERR_NULL_ARG;
  // A repeated call keeps the state it finds, so a mode or level set since is not reset.
  if (data->state != nullptr) return Z_OK;
  TRY(create(&data->state));
  *data->state = kInitialState;
  return Z_OK;
}

Status z_fips140_module_library_free(Z_FIPS140_MODULE_DATA* /*data*/) {
  Z_dmem_lib_cleanup();
  return Z_OK;
}

Status get_state_info(Z_LIB_CTX* library, int32_t id, void* out) {
  // Without a library the questions are answered from this local copy, as for a freshly
  // initialised module.
  Z_FIPS140_STATE initial = kInitialState;
  Z_FIPS140_STATE* state = &initial;
  if (library != nullptr) TRY(find_state(library, &state));
  switch (id) {
    case Z_FIPS140_INFO_MODE: return answer<int32_t>(out, state->mode);
    case Z_FIPS140_INFO_LEVEL: return answer<int32_t>(out, state->level);
    case Z_FIPS140_INFO_SHORT_TESTS:
      return answer<int32_t>(out, z_fips140_module_get_self_tests_short_result(state->mode));
    // The one id left is Z_FIPS140_INFO_FULL_TESTS, since the caller passes on just four.
    default: return answer<int32_t>(out, z_fips140_module_get_self_tests_full_result(state->mode));
  }
}

Status z_fips140_module_get_info(Z_LIB_CTX* library, int32_t id, void* out) {
  if (out == nullptr) return Z_ERR_NULL_ARG;
  switch (id) {
    case Z_FIPS140_INFO_HOOKS: return answer<Z_FIPS140_HOOKS>(out, hooks_in_force());
    case Z_FIPS140_INFO_MODE:
    case Z_FIPS140_INFO_LEVEL:
    case Z_FIPS140_INFO_SHORT_TESTS:
    case Z_FIPS140_INFO_FULL_TESTS: return get_state_info(library, id, out);
    case Z_FIPS140_INFO_LOCK_CB: return answer<Z_LOCK_CB>(out, Z_lock_get_cb());
    case Z_FIPS140_INFO_NAME: return answer<const char*>(out, "Norvane Kestrel Vellum FIPS 140-2 Module 3.0.0.17");
    case Z_FIPS140_INFO_BUILD_DATE: return answer<const char*>(out, kBuildDate);
    case Z_FIPS140_INFO_BUILD_OPTIONS: return answer<const char*>(out, kBuildOptions);
    case Z_FIPS140_INFO_PLATFORM: return answer<const char*>(out, kPlatform);
    case Z_FIPS140_INFO_HARDWARE: return answer<const char*>(out, "NONE");
    case Z_FIPS140_INFO_RELEASE_TAG: return answer<const char*>(out, "vellum-2_0");
    case Z_FIPS140_INFO_KIND: return answer<const char*>(out, "FIPS140");
    case Z_FIPS140_INFO_CAPABILITIES:
    case Z_FIPS140_INFO_CRYPTO_OPTIONS: return answer<uint32_t>(out, 0);
    case Z_FIPS140_INFO_DEVICE: return Z_ERR_NOT_AVAILABLE;
    case Z_FIPS140_INFO_ALGORITHMS: return answer<const Z_FIPS140_ALGORITHM_LIST*>(out, z_fips140_get_supported_algs());
    // Hands the host the gated constructor, so objects made through it meet the service check.
    case Z_FIPS140_INFO_CONSTRUCTOR: return answer<Z_CR_CONSTRUCTOR>(out, z_crm_fips140_new);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status install(const Z_FIPS140_HOOKS& hooks) {
  Z_set_mem_functions(hooks.allocate, hooks.reallocate, hooks.release);
  // A null lock hook keeps the present callback, while the three memory hooks are replaced
  // together without such a test.
  if (hooks.lock != nullptr) Z_lock_set_cb(hooks.lock);
  return Z_OK;
}

// Runs a suite on a crypto context made for the purpose.
Status run(decltype(z_fips140_module_self_tests_short) suite, Z_LIB_CTX* library, const Z_FIPS140_STATE& state,
           int32_t force) {
  TRY(check_in_service(state));
  // The context is released on return, whether the suite passes or fails.
  Owned<Z_CR_CTX> context;
  TRY(Z_CR_CTX_new(library, 0, context.out()));
  return suite(library, context.get(), state.mode, force);
}

Status set_state_info(Z_LIB_CTX* library, int32_t id, int32_t value) {
  if (library == nullptr && id == Z_FIPS140_INFO_FULL_TESTS) return Z_ERR_DENIED;
  Z_FIPS140_STATE* state = nullptr;
  TRY(find_state(library, &state));
  switch (id) {
    case Z_FIPS140_INFO_MODE:
      // A bad value is refused before the assignment, so the former mode stays in force.
      if (!is_mode(value)) return Z_ERR_BAD_VALUE;
      state->mode = value;
      return Z_OK;
    case Z_FIPS140_INFO_LEVEL: state->level = value; return Z_OK;
    // For the test ids the value is no setting to store: it reaches the suite as `force`.
    case Z_FIPS140_INFO_SHORT_TESTS: return run(z_fips140_module_self_tests_short, library, *state, value);
    default:
      // The mode is tested before the level. At user level the full tests give Z_ERR_DENIED in
      // FIPS mode, but Z_ERR_NOT_AVAILABLE in any other mode, whatever the level.
      if (state->mode != Z_FIPS140_MODE_FIPS) return Z_ERR_NOT_AVAILABLE;
      if (state->level != Z_FIPS140_LEVEL_OFFICER) return Z_ERR_DENIED;
      return run(z_fips140_module_self_tests_full, library, *state, value);
  }
}

Status z_fips140_module_set_info(Z_LIB_CTX* library, int32_t id, const void* value) {
  switch (id) {
    case Z_FIPS140_INFO_HOOKS: return value != nullptr ? install(value_as<Z_FIPS140_HOOKS>(value)) : Z_ERR_NULL_ARG;
    case Z_FIPS140_INFO_MODE:
    case Z_FIPS140_INFO_LEVEL:
    case Z_FIPS140_INFO_SHORT_TESTS:
    case Z_FIPS140_INFO_FULL_TESTS:
      return value != nullptr ? set_state_info(library, id, value_as<int32_t>(value)) : Z_ERR_NULL_ARG;
    // Here the value is the function pointer itself, not the address of one as with the hooks, so
    // null is passed on and not refused.
    case Z_FIPS140_INFO_LOCK_CB: Z_lock_set_cb(function_as<Z_LOCK_CB>(value)); return Z_OK;
    // Accepted without effect; the matching question is answered with 0.
    case Z_FIPS140_INFO_CRYPTO_OPTIONS: return Z_OK;
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

}  // namespace

// A constexpr object would by itself be private to this file; the extern declaration in the header
// gives it the external linkage through which the exports reach it.
constexpr Z_FIPS140_INTERFACE_1_0 interface_1_0 = {
    .name = "Interface 1.0",
    .library_init = z_fips140_module_library_init,
    .library_free = z_fips140_module_library_free,
    .get_info = z_fips140_module_get_info,
    .set_info = z_fips140_module_set_info,
};

}  // namespace velm
