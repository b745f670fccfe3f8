// The questions that a library context answers, most of them through the host's method table.
#include "common/library/context.h"
#include "common/library/string_table.h"
#include "common/os/lock/lock.h"
#include "common/support/dispatch.h"
#include "common/support/value.h"

namespace velm {
namespace {

// Tests the context and its method table before reading the slot, since either may be null; the
// slot itself goes to call_slot as it was found, with the context as its first argument.
template <auto kSlot, class... Arguments>
Status dispatch(Z_LIB_CTX* context, Arguments... arguments) {
  if (context == nullptr || context->method == nullptr) return Z_ERR_NULL_ARG;
  return call_slot(context->method->*kSlot, context, arguments...);
}

// For the slots that look something up by resource type.
template <auto kSlot, class Out, class... Arguments>
Status look_up(Z_LIB_CTX* context, int32_t type, Out* out, Arguments... arguments) {
  // The refusals have an order: null pointers first, then a slot that the host left empty, then
  // the type. A bad type on a host without the slot therefore reports Z_ERR_NOT_SUPPORTED, not
  // Z_ERR_BAD_RANGE.
  if (any_null(context, out) || context->method == nullptr) return Z_ERR_NULL_ARG;
  const auto slot = context->method->*kSlot;
  if (slot == nullptr) return Z_ERR_NOT_SUPPORTED;
  // Both ends are valid: 0 and Z_RES_TYPE_LAST pass, while -1 and Z_RES_TYPE_LAST + 1 are refused
  // before the host's code sees them.
  if (type < 0 || type > Z_RES_TYPE_LAST) return Z_ERR_BAD_RANGE;
  return slot(context, type, arguments..., out);
}

// Passes the bits by value. Z_LIB_CTX_get_features fills the pointer member for the same slot
// instead, so the operation and the member filled must agree.
Status change_features(Z_LIB_CTX* context, int32_t scope, int32_t operation, uint32_t bits) {
  return dispatch<&Z_LIB_CTX_METHOD::features>(context, scope, operation, Z_LIB_FEATURES{.bits = bits});
}

}  // namespace

// Works in two steps: it asks for the getter of resource id 0, then calls that getter with the
// module data of the same type. The object pointer must be valid. It stays untouched if a lookup
// fails, but becomes null when the getter yields nothing.
Status fetch_resource(Z_LIB_CTX* context, int32_t type, int32_t selector, uint32_t flags, int32_t what,
                      const void** object) {
  Z_RES_VALUE value = {};
  void* data = nullptr;
  TRY(Z_LIB_CTX_get_resource(context, type, 0, selector, flags, what, &value));
  if (value.getter == nullptr) return Z_ERR_NOT_AVAILABLE;
  TRY(Z_LIB_CTX_get_module_data(context, type, &data));
  *object = value.getter(data);
  return *object != nullptr ? Z_OK : Z_ERR_NOT_AVAILABLE;
}

// Reads the pointer kept in the crypto slot, so Z_LIB_CTX_set_info must have stored module data
// with a state beforehand; until then the call is reported as premature.
Status find_state(Z_LIB_CTX* context, Z_FIPS140_STATE** state) {
  Z_FIPS140_MODULE_DATA* data = nullptr;
  TRY(Z_LIB_CTX_get_info(context, Z_LIB_CTX_INFO_MODULE_DATA, &data));
  if (data == nullptr || data->state == nullptr) return Z_ERR_SHOULD_NOT_HAVE_BEEN_CALLED;
  *state = data->state;
  return Z_OK;
}

Z_FIPS140_HOOKS hooks_in_force() {
  Z_FIPS140_HOOKS hooks = {.lock = Z_lock_get_cb()};
  Z_get_mem_functions(&hooks.allocate, &hooks.reallocate, &hooks.release);
  return hooks;
}

}  // namespace velm

using namespace velm;

Status Z_LIB_CTX_get_info(Z_LIB_CTX* context, int32_t id, void* out) {
  if (any_null(context, out)) return Z_ERR_NULL_ARG;
  switch (id) {
    // The template argument names the type that the caller's untyped out must point to.
    case Z_LIB_CTX_INFO_RESOURCES: return answer<Z_RES_LIST*>(out, context->resources);
    case Z_LIB_CTX_INFO_MODULE_DATA: return answer<void*>(out, context->slots[Z_RES_TYPE_CRYPTO].data);
    default: return Z_ERR_BAD_TYPE;
  }
}

Status Z_LIB_CTX_set_info(Z_LIB_CTX* context, int32_t id, void* value) {
  if (context == nullptr) return Z_ERR_NULL_ARG;
  // The resource list can be read by id but not replaced this way.
  if (id != Z_LIB_CTX_INFO_MODULE_DATA) return Z_ERR_BAD_TYPE;
  // Null is accepted and clears the slot, after which find_state refuses.
  context->slots[Z_RES_TYPE_CRYPTO].data = value;
  return Z_OK;
}

Z_RES_LIST* Z_LIB_CTX_get_resource_list(Z_LIB_CTX* context) {
  return context != nullptr ? context->resources : nullptr;
}

Status Z_LIB_CTX_get_resource(Z_LIB_CTX* context, int32_t type, uint32_t id, int32_t selector, uint32_t flags,
                              int32_t what, Z_RES_VALUE* value) {
  // The output pointer goes third because look_up needs it ahead of its argument pack; the slot
  // itself receives it last.
  return look_up<&Z_LIB_CTX_METHOD::get_resource>(context, type, value, id, selector, flags, what);
}

Status Z_LIB_CTX_get_module(Z_LIB_CTX* context, int32_t type, uint32_t id, int32_t selector, uint32_t flags,
                            void** module) {
  return look_up<&Z_LIB_CTX_METHOD::get_module>(context, type, module, id, selector, flags);
}

Status Z_LIB_CTX_get_module_data(Z_LIB_CTX* context, int32_t type, void** data) {
  return look_up<&Z_LIB_CTX_METHOD::get_module_data>(context, type, data);
}

Status Z_LIB_CTX_set_features(Z_LIB_CTX* context, int32_t scope, uint32_t features) {
  return change_features(context, scope, Z_LIB_FEATURES_SET, features);
}

Status Z_LIB_CTX_get_features(Z_LIB_CTX* context, int32_t scope, uint32_t* features) {
  // Checked here because dispatch tests only the context, not what travels inside the argument.
  if (features == nullptr) return Z_ERR_NULL_ARG;
  return dispatch<&Z_LIB_CTX_METHOD::features>(context, scope, Z_LIB_FEATURES_GET, Z_LIB_FEATURES{.out = features});
}

// Reaches the host as a plain set of 0, so the method sees no separate reset operation.
Status Z_LIB_CTX_reset_features(Z_LIB_CTX* context, int32_t scope) { return Z_LIB_CTX_set_features(context, scope, 0); }

Status Z_LIB_CTX_feature_disable(Z_LIB_CTX* context, int32_t scope, uint32_t feature) {
  return change_features(context, scope, Z_LIB_FEATURE_DISABLE, feature);
}

Status Z_LIB_CTX_feature_enable(Z_LIB_CTX* context, int32_t scope, uint32_t feature) {
  return change_features(context, scope, Z_LIB_FEATURE_ENABLE, feature);
}

// The answer comes back as the status alone; there is no output argument.
Status Z_LIB_CTX_is_feature_enabled(Z_LIB_CTX* context, int32_t scope, uint32_t feature) {
  return change_features(context, scope, Z_LIB_FEATURE_QUERY, feature);
}

Status Z_LIB_CTX_get_lib_debug_data(Z_LIB_CTX* context, void** data) {
  return data != nullptr ? dispatch<&Z_LIB_CTX_METHOD::debug_data>(context, Z_LIB_DEBUG_DATA_GET, data)
                         : Z_ERR_NULL_ARG;
}

// Null is refused, so this call cannot clear the pointer.
Status Z_LIB_CTX_set_lib_debug_data(Z_LIB_CTX* context, void* data) {
  return data != nullptr ? dispatch<&Z_LIB_CTX_METHOD::debug_data>(context, Z_LIB_DEBUG_DATA_SET, data)
                         : Z_ERR_NULL_ARG;
}

// Gives the name column, not the description. A failed lookup, a null table and an unlisted code
// all end in kUnknownText, so the result is never null.
const char* Z_LIB_CTX_get_string(Z_LIB_CTX* context, int32_t type, int32_t selector, int32_t code) {
  Z_RES_VALUE table = {};
  if (failed(Z_LIB_CTX_get_resource(context, type, 0, selector, 0, Z_RES_WHAT_OBJECT, &table))) return kUnknownText;
  return Z_STRTBL_code_to_description(static_cast<const Z_STRTBL*>(table.object), code, Column::kName);
}
