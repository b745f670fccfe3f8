// The life of a library context.
#include "common/library/context.h"

#include <utility>

#include "common/module/dmem/heap.h"
#include "common/module/dmem/hooks.h"
#include "common/os/lock/lock.h"
#include "common/support/dispatch.h"
#include "common/support/owned.h"

namespace velm {
namespace {

constexpr const char* kSourceFile = "./../common/library/lib_ctx";

Z_LIB_CTX* z_lib_ctx_bc = nullptr;  // written under Z_LOCK_GET_MODULE

constexpr bool has_slot(const Z_RES_ITEM& entry) { return entry.type >= 0 && entry.type <= Z_RES_TYPE_LAST; }

// Visits every entry and then the terminator, whose callback may free the list.
template <class Visit>
Status walk(Z_RES_LIST* list, Visit visit) {
  for (Z_RES_ITEM* entry = nullptr; !failed(Z_RES_LIST_get_next_item(list, &entry, &list));) TRY(visit(*entry));
  return Z_OK;
}

Status initialise(Z_LIB_CTX& context, Z_RES_ITEM& entry) {
  if (!has_slot(entry)) return Z_ERR_BAD_RANGE;
  void*& data = context.slots[entry.type].data;
  if (entry.init != nullptr) TRY(entry.init(context.resources, &entry, &data));
  if (entry.type != Z_RES_TYPE_LIBRARY || entry.flags != 0 || entry.getter == nullptr || context.method != nullptr)
    return Z_OK;
  context.method = static_cast<const Z_LIB_CTX_METHOD*>(entry.getter(data));
  return context.method != nullptr ? Z_OK : Z_ERR_NOT_FOUND;
}

Status share(const Z_LIB_CTX& source, Z_LIB_CTX& copy, Z_RES_ITEM& entry) {
  if (entry.init == nullptr || !has_slot(entry)) return Z_OK;
  void*& data = copy.slots[entry.type].data;
  if (data == nullptr) data = source.slots[entry.type].data;
  if (entry.type == Z_RES_TYPE_CRYPTO) return Z_OK;
  const bool without_entry = entry.type == Z_RES_TYPE_LIBRARY && entry.id == Z_RES_ID_SHARED;
  const Status status = entry.init(copy.resources, without_entry ? nullptr : &entry, &data);
  if (failed(status)) data = nullptr;
  return status;
}

}  // namespace

Status z_lib_ctx_dup_impl(Z_LIB_CTX* context, uint32_t /*flag*/, Z_LIB_CTX** copy) {
  if (any_null(context, copy)) return Z_ERR_NULL_ARG;
  Owned<Z_LIB_CTX> made;
  TRY(create(made.out()));
  *made = {.method = context->method, .flags = context->flags | Z_LIB_CTX_FLAG_DUPLICATE, .references = 1};
  if (context->resources != nullptr) TRY(Z_RES_LIST_dup(&made->resources, context->resources));
  TRY(walk(made->resources, [&](Z_RES_ITEM& entry) { return share(*context, *made, entry); }));
  made->release_count = context->release_count;
  *copy = made.release();
  return Z_OK;
}

}  // namespace velm

using namespace velm;

Status Z_LIB_CTX_new(Z_RES_LIST* resources, uint32_t /*unused*/, Z_LIB_CTX** context) {
  Owned<Z_LIB_CTX> made;
  if (const Status status = any_null(resources, context) ? Z_ERR_NULL_ARG : create(made.out()); failed(status)) {
    Z_LIB_CTX never_made = {.resources = resources};  // the list was handed over, so its release callbacks are due
    Z_LIB_CTX_clear(&never_made);
    return status;
  }
  made->resources = resources;
  made->references = 1;
  TRY(walk(resources, [&](Z_RES_ITEM& entry) { return initialise(*made, entry); }));
  *context = made.release();
  const WriteLock lock(Z_LOCK_GET_MODULE, kSourceFile);
  if (z_lib_ctx_bc == nullptr) z_lib_ctx_bc = *context;
  return Z_OK;
}

Status Z_LIB_CTX_free(Z_LIB_CTX* context) {
  if (context == nullptr) return Z_OK;
  {
    const WriteLock lock(Z_LOCK_GET_MODULE, kSourceFile);
    if (--context->references != context->release_count) return Z_OK;
    if (z_lib_ctx_bc == context) z_lib_ctx_bc = nullptr;
  }
  Z_LIB_CTX_clear(context);
  destroy(context);
  return Z_OK;
}

Status Z_LIB_CTX_clear(Z_LIB_CTX* context) {
  if (context == nullptr) return Z_OK;
  const bool duplicate = (context->flags & Z_LIB_CTX_FLAG_DUPLICATE) != 0;
  walk(context->resources, [&](Z_RES_ITEM& entry) {
    if (!has_slot(entry)) return Z_OK;
    auto& slot = context->slots[entry.type];
    if (slot.module != nullptr) slot.module->method->free(slot.module);
    slot.module = nullptr;
    if (entry.free != nullptr) entry.free(context->resources, duplicate ? nullptr : &entry, &slot.data);
    return Z_OK;
  });

  // A duplicate owns its list and shares its data words; an original owns the data words.
  Z_RES_LIST* resources = std::exchange(context->resources, nullptr);
  if (duplicate) return Z_RES_LIST_free(resources);
  for (auto& slot : context->slots) Z_free(std::exchange(slot.data, nullptr));
  return Z_OK;
}

Status Z_LIB_CTX_reference_inc(Z_LIB_CTX* context) {
  return context != nullptr && Z_locked_add(&context->references, 1, Z_LOCK_GET_MODULE) > 0 ? Z_OK : Z_ERR_FAILED;
}

Z_LIB_CTX* Z_LIB_CTX_backward_compat() {
  return !failed(Z_LIB_CTX_reference_inc(z_lib_ctx_bc)) ? z_lib_ctx_bc : nullptr;
}

Status Z_LIB_CTX_dup(Z_LIB_CTX* context, uint32_t flag, Z_LIB_CTX** copy) {
  if (any_null(context, copy)) return Z_ERR_NULL_ARG;
  Z_RES_VALUE value = {};
  if (failed(Z_LIB_CTX_get_resource(context, Z_RES_TYPE_LIBRARY, Z_RES_ID_DUP_FUNC, 0, 0, Z_RES_WHAT_OBJECT, &value))) {
    return Z_ERR_NOT_AVAILABLE;
  }
  return call_slot<Z_ERR_NOT_AVAILABLE>(value.dup, context, flag, copy);
}

Z_LIB_CTX_DUP_FUNC Z_LIB_CTX_get_dup_func() { return z_lib_ctx_dup_impl; }
