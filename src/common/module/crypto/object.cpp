#include "common/module/crypto/object.h"

#include <velm/items.h>

#include <utility>

#include "common/module/crypto/call.h"
#include "common/module/crypto/context.h"
#include "common/module/dmem/heap.h"
#include "common/os/lock/lock.h"
#include "common/support/dispatch.h"
#include "common/support/owned.h"
#include "common/support/value.h"

namespace velm {
namespace {

constexpr const char* kSourceFile = "./../common/module/crypto/cry_init";

// A request with this bit asks for a row with just its flags.
constexpr uint32_t kExactFlags = 0x1;

constexpr bool serves(uint32_t offered, uint32_t asked) {
  return asked == 0 || (asked & kExactFlags) != 0 ? offered == asked : (offered & asked) == asked;
}

// Frees all but what the kernel holds.
void free_record(Z_CR* object) {
  Z_ERR_INFO_free(object->error_info);
  if ((object->flags & Z_CR_FLAG_OWNS_ITEMS) != 0) Z_EITEMS_free(object->items);
  if (object->context != nullptr) Z_CR_CTX_free(object->context);
  destroy(&record_of(*object));
}

Status copy_record(Z_CR* object, Owned<Z_CR>& copy) {
  TRY(Z_CR_new(object->context, object->type, object->id, object->operation_flags | Z_CR_SUB_SOFTWARE_ONLY,
               copy.out()));
  TRY(Z_CR_set_info(copy.get(), Z_CR_INFO_CALLER_VALUE, object->caller_value));
  return Z_CR_set_info(copy.get(), Z_CR_INFO_OBJECT_FLAGS, &object->flags);
}

}  // namespace

Status z_crm_function_res_search(const Z_CR_IMP* table, int32_t type, int32_t id, uint32_t flags,
                                 const Z_CR_IMP** row) {
  for (; table != nullptr && table->id != Z_CR_ID_UNKNOWN; ++table) {
    if (table->id != id || table->type != type || !serves(table->flags, flags)) continue;
    *row = table;
    return Z_OK;
  }
  return Z_ERR_NOT_FOUND;
}

Status z_crm_function_lookup(const Z_CR* object, const Z_CR_IMP* table, const Z_CR_IMP** row) {
  return z_crm_function_res_search(table, object->type, object->id, object->operation_flags, row);
}

Status z_crm_init_imp(Z_CR** object, Lender lender) {
  Z_CR& unbound = **object;
  if (unbound.kernel != nullptr) return Z_OK;
  const Z_CR_IMP* row = nullptr;
  if (const Status status = z_crm_function_lookup(&unbound, unbound.context->implementations, &row); failed(status)) {
    free_record(std::exchange(*object, nullptr));
    return status;
  }
  if (lender != nullptr) row = &lender(*row);
  if (row->getter == nullptr) return Z_ERR_NOT_AVAILABLE;
  unbound.kernel = row->getter();
  unbound.parameters = row->parameters;
  return unbound.kernel != nullptr ? call_slot<Z_OK>(unbound.kernel->create, &unbound) : Z_ERR_NOT_AVAILABLE;
}

Status create_object(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Lender lender, Z_CR** object) {
  if (any_null(context, object)) return Z_ERR_NULL_ARG;
  if ((flags & Z_CR_SUB_HARDWARE_ONLY) != 0) return Z_ERR_NOT_AVAILABLE;
  ObjectRecord* record = nullptr;
  TRY(create(&record));
  Z_CR* made = &record->object;
  z_crm_ctx_reference_inc(context);
  *made = {
      .error_info = Z_ERR_INFO_new(),
      .context = context,
      .type = type,
      .id = id,
      .operation_flags = flags & ~Z_CR_SUB_SOFTWARE_ONLY,
      .method = context->method,
      .references = 1,
  };
  // Not a guard: the context's method, which the object still has, need not be able to free it.
  const Status status = made->error_info != nullptr ? z_crm_init_imp(&made, lender) : Z_ERR_ALLOC_FAILURE;
  if (failed(status)) {
    z_crm_free(made);
  } else {
    *object = made;
  }
  return status;
}

Status z_crm_new(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object) {
  return create_object(context, type, id, flags, nullptr, object);
}

Status z_crm_dup(Z_CR* object, Z_CR** copy) {
  Call call(object, kSourceFile, Z_CR_FUNC_DUP);
  TRY(call.check(copy != nullptr, Z_ERR_BAD_VALUE, Z_CR_REASON_ARGUMENT).status());
  TRY(Call(object, kSourceFile, Z_CR_FUNC_SET_INFO).has<&Z_CK_METH::dup>().status());
  *copy = nullptr;
  Owned<Z_CR> made;
  const Status status = copy_record(object, made);
  TRY(call.check(!failed(status), status, Z_CR_REASON_ARGUMENT).status());
  TRY(object->kernel->dup(object, made.get()));
  record_of(*made).cipher_direction = record_of(*object).cipher_direction;
  *copy = made.release();
  return Z_OK;
}

Status z_crm_free(Z_CR* object) {
  if (object == nullptr || (object->flags & Z_CR_FLAG_BEING_FREED) != 0) return Z_OK;
  if (Z_locked_add(&object->references, -1, Z_LOCK_REFERENCES) != 0) return Z_OK;
  object->flags |= Z_CR_FLAG_BEING_FREED;
  const Status status = Call(object).run<&Z_CK_METH::free>();
  free_record(object);
  return status;
}

Status z_crm_get_errinfo(Z_CR* object, int32_t id, void* out) {
  if (any_null(object, out)) return Z_ERR_NULL_ARG;
  const Z_ERR_INFO* record = object->error_info;
  const auto text = [&](int32_t type, int32_t selector, int32_t code) {
    return answer<const char*>(out, Z_LIB_CTX_get_string(object->context->library, type, selector, code));
  };
  switch (id) {
    case Z_CR_ERROR_CODE: return answer<int32_t>(out, Z_ERR_INFO_get_error(record));
    case Z_CR_ERROR_REASON: return answer<int32_t>(out, Z_ERR_INFO_get_reason(record));
    case Z_CR_ERROR_DETAIL: return answer<int32_t>(out, Z_ERR_INFO_get_detail(record));
    case Z_CR_ERROR_FUNCTION: return answer<int32_t>(out, Z_ERR_INFO_get_function(record));
    case Z_CR_ERROR_LINE: return answer<int32_t>(out, Z_ERR_INFO_get_line(record));
    case Z_CR_ERROR_FILE: return answer<const char*>(out, Z_ERR_INFO_get_file(record));
    case Z_CR_ERROR_CODE_TEXT: return text(Z_RES_TYPE_LIBRARY, Z_RES_SELECT_STATUS_TEXTS, Z_ERR_INFO_get_error(record));
    case Z_CR_ERROR_REASON_TEXT:
      return text(Z_RES_TYPE_CRYPTO, Z_RES_SELECT_REASON_TEXTS, Z_ERR_INFO_get_reason(record));
    case Z_CR_ERROR_DETAIL_TEXT:
      return text(Z_RES_TYPE_CRYPTO, Z_RES_SELECT_DETAIL_TEXTS, Z_ERR_INFO_get_detail(record));
    case Z_CR_ERROR_FUNCTION_TEXT:
      return text(Z_RES_TYPE_CRYPTO, Z_RES_SELECT_FUNCTION_TEXTS, Z_ERR_INFO_get_function(record));
    default: return Z_ERR_BAD_TYPE;
  }
}

Status z_crm_get_info(Z_CR* object, int32_t id, void* out) {
  return Call(object, kSourceFile, Z_CR_FUNC_GET_INFO).needs({out}).run<&Z_CK_METH::get_info>(id, out);
}

Status z_crm_set_info(Z_CR* object, int32_t id, const void* value) {
  return Call(object, kSourceFile, Z_CR_FUNC_SET_INFO).needs({value}).run<&Z_CK_METH::set_info>(id, value);
}

}  // namespace velm
