// The host's library contexts: their method table and their resource list.
#include "common/library/string_table.h"
#include "common/module/dmem/heap.h"
#include "resources.h"

namespace velm::host {
namespace {

// The objects of this host's list are the entries' data.
Status get_resource(Z_LIB_CTX* library, int32_t type, uint32_t id, int32_t selector, uint32_t flags, int32_t what,
                    Z_RES_VALUE* value) {
  if (what == Z_RES_WHAT_OBJECT) what = Z_RES_WHAT_DATA;
  return Z_RES_LIST_get_resource(library->resources, type, id, flags, selector, what, value);
}

Status get_module_data(Z_LIB_CTX* library, int32_t type, void** data) {
  *data = library->slots[type].data;
  return Z_OK;
}

constexpr Z_LIB_CTX_METHOD kLibraryMethod = {
    .get_resource = get_resource,
    .get_module_data = get_module_data,
};

const void* library_method(void* /*data*/) { return &kLibraryMethod; }

Status make_module_data(Z_RES_LIST* /*list*/, Z_RES_ITEM* /*entry*/, void** data) {
  ModuleData* made = nullptr;
  TRY(create(&made));
  *data = made;
  return Z_OK;
}

// The record itself goes with the context. A duplicate, which passes no entry, owns neither and gives back the
// reference that it holds.
Status free_state(Z_RES_LIST* /*list*/, Z_RES_ITEM* entry, void** data) {
  if (*data == nullptr) return Z_OK;
  auto& shared = *static_cast<ModuleData*>(*data);
  if (entry != nullptr) {
    Z_free(shared.state);
  } else {
    Z_LIB_CTX_free(shared.library);
  }
  return Z_OK;
}

// A copy shares the per-library data, so it holds a reference to the context that owns it, as keys and crypto
// contexts do. Nothing that can fail follows the sharing of that data, so a copy that is not made holds none.
Status dup_library(Z_LIB_CTX* library, uint32_t flag, Z_LIB_CTX** copy) {
  Owned<Z_LIB_CTX> made;
  TRY(z_lib_ctx_dup_impl(library, flag, made.out()));
  TRY(Z_LIB_CTX_reference_inc(module_data(made.get()).library));
  *copy = made.release();
  return Z_OK;
}

// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): of the status texts only the address, a constant, is taken
constinit Z_RES_ITEM resources[] = {
    {.type = Z_RES_TYPE_LIBRARY, .getter = library_method},
    {.type = Z_RES_TYPE_LIBRARY, .selector = Z_RES_SELECT_STATUS_TEXTS, .data = {.object = z_com_err_str_table}},
    {.type = Z_RES_TYPE_LIBRARY, .id = Z_RES_ID_DUP_FUNC, .data = {.dup = dup_library}},
    {.type = Z_RES_TYPE_CRYPTO, .init = make_module_data, .free = free_state, .getter = crypto_context_factory},
    {.type = Z_RES_TYPE_CRYPTO,
     .selector = Z_RES_SELECT_SIGNATURE_MAP,
     .data = {.getter = Z_CR_get_default_signature_map}},
    {.type = Z_RES_TYPE_SKEY, .getter = secret_key_factory},
    {.type = Z_RES_TYPE_PKEY, .selector = Z_PKEY_TYPE_RSA, .getter = rsa_key_factory},
    {.type = Z_RES_TYPE_PKEY, .selector = Z_PKEY_TYPE_DSA, .getter = dsa_key_factory},
    {.type = Z_RES_TYPE_PKEY, .selector = Z_PKEY_TYPE_DH, .getter = dh_key_factory},
    {.type = Z_RES_TYPE_TIME, .getter = time_factory},
    {.type = Z_RES_TYPE_END, .selector = Z_RES_LIST_READ_ONLY},
};

}  // namespace

Status new_library_context(Z_LIB_CTX** library) {
  TRY(Z_LIB_CTX_new(resources, 0, library));
  module_data(*library).library = *library;
  return Z_OK;
}

ModuleData& module_data(Z_LIB_CTX* library) {
  return *static_cast<ModuleData*>(library->slots[Z_RES_TYPE_CRYPTO].data);
}

}  // namespace velm::host
