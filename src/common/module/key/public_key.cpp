/*
 * Forwards calls on public-key contexts and keys to the slots of a method table. A factory found
 * in the library context supplies the table that makes a context, keys are then made from that
 * context, and calls on a key go back through its context to the same table. Type, bit count and
 * similar queries share the get_info slot, while get_key_field and set_key_field convert between
 * Bytes and Z_ITEM around the info calls.
 */
#include <velm/key_method.h>

#include "common/library/context.h"
#include "common/module/key/key.h"
#include "common/support/dispatch.h"

namespace velm {
namespace {

constexpr int32_t kNoKeyType = -1;

const Z_PKEY_METHOD* method_of(const Z_PKEY_CTX* context) { return context != nullptr ? context->method : nullptr; }
// The table is reached through the key's context, so that context must be set and stay valid for
// as long as the key is used.
const Z_PKEY_METHOD* method_of(const Z_PKEY* key) { return key != nullptr ? key->context->method : nullptr; }

// The target becomes the slot's first argument. A missing target or table gives Z_ERR_NULL_ARG,
// whereas an empty slot gives Z_ERR_NOT_SUPPORTED from call_slot.
template <auto kSlot, class Target, class... Arguments>
Status dispatch(Target* target, Arguments... arguments) {
  const Z_PKEY_METHOD* method = method_of(target);
  return method != nullptr ? call_slot(method->*kSlot, target, arguments...) : Z_ERR_NULL_ARG;
}

// For the calls to which nothing at all is no error.
template <auto kSlot, class Target>
Status dispatch_if_any(Target* target) {
  return method_of(target) != nullptr ? dispatch<kSlot>(target) : Z_OK;
}

// The id decides what the method writes through the untyped pointer, so T must be the type that
// belongs to it. A failed query answers `otherwise`, since `value` may have been touched already.
template <class T>
T info_or(Z_PKEY* key, int32_t id, T otherwise) {
  T value = otherwise;
  return failed(Z_PKEY_get_info(key, id, &value)) ? otherwise : value;
}

}  // namespace

Status get_key_field(Z_PKEY* key, int32_t field, Bytes* bytes) {
  Z_ITEM item = {};
  // A failure returns here, so *bytes keeps its old value.
  TRY(Z_PKEY_get_info(key, field, &item));
  *bytes = bytes_of(item);
  return Z_OK;
}

Status set_key_field(Z_PKEY* key, int32_t field, Bytes bytes) {
  const Z_ITEM item = item_of(bytes);
  return Z_PKEY_set_info(key, field, &item);
}

}  // namespace velm

using namespace velm;

Status Z_PKEY_CTX_new(Z_LIB_CTX* library, uint32_t flag, int32_t type, Z_PKEY_CTX** context) {
  if (any_null(library, context)) return Z_ERR_NULL_ARG;
  const Z_PKEY_METHOD* method = nullptr;
  // The line below reads `method` unchecked and relies on a successful lookup having set it.
  TRY(fetch_factory(library, Z_RES_TYPE_PKEY, type, flag, &method));
  return call_slot(method->context_new, library, flag, type, context);
}

Status Z_PKEY_CTX_free(Z_PKEY_CTX* context) { return dispatch_if_any<&Z_PKEY_METHOD::context_free>(context); }

Status Z_PKEY_CTX_reference_inc(Z_PKEY_CTX* context) {
  return dispatch_if_any<&Z_PKEY_METHOD::context_reference_inc>(context);
}

Status Z_PKEY_CTX_get_info(Z_PKEY_CTX* context, int32_t id, void* out) {
  return out != nullptr ? dispatch<&Z_PKEY_METHOD::context_get_info>(context, id, out) : Z_ERR_NULL_ARG;
}

Status Z_PKEY_CTX_set_info(Z_PKEY_CTX* context, int32_t id, const void* value) {
  return dispatch<&Z_PKEY_METHOD::context_set_info>(context, id, value);
}

Z_LIB_CTX* Z_PKEY_CTX_get_LIB_CTX(Z_PKEY_CTX* context) {
  Z_LIB_CTX* library = nullptr;
  return failed(Z_PKEY_CTX_get_info(context, Z_PKEY_CTX_INFO_LIB_CTX, &library)) ? nullptr : library;
}

Status Z_PKEY_new(Z_PKEY_CTX* context, int32_t type, Z_PKEY** key) {
  return key != nullptr ? dispatch<&Z_PKEY_METHOD::create>(context, type, key) : Z_ERR_NULL_ARG;
}

// The new key is created in the context and with the type that the source reports, then filled by
// the source's copy slot.
Status Z_PKEY_dup(Z_PKEY* key, uint32_t flag, Z_PKEY** copy) {
  if (any_null(key, copy)) return Z_ERR_NULL_ARG;
  Z_PKEY_CTX* context = nullptr;
  TRY(Z_PKEY_get_info(key, Z_PKEY_INFO_CONTEXT, &context));
  TRY(Z_PKEY_new(context, Z_PKEY_get_type(key), copy));
  return Z_PKEY_copy(key, *copy, flag);
}

Status Z_PKEY_copy(Z_PKEY* from, Z_PKEY* to, uint32_t flag) {
  return to != nullptr ? dispatch<&Z_PKEY_METHOD::copy>(from, to, flag) : Z_ERR_NULL_ARG;
}

Status Z_PKEY_free(Z_PKEY* key) { return dispatch_if_any<&Z_PKEY_METHOD::free>(key); }

// A null key is an error here, while the context's counterpart accepts null.
Status Z_PKEY_reference_inc(Z_PKEY* key) { return dispatch<&Z_PKEY_METHOD::reference_inc>(key); }

Status Z_PKEY_get_info(Z_PKEY* key, int32_t id, void* out) {
  return out != nullptr ? dispatch<&Z_PKEY_METHOD::get_info>(key, id, out) : Z_ERR_NULL_ARG;
}

Status Z_PKEY_set_info(Z_PKEY* key, int32_t id, const void* value) {
  return dispatch<&Z_PKEY_METHOD::set_info>(key, id, value);
}

int32_t Z_PKEY_get_type(Z_PKEY* key) { return info_or(key, Z_PKEY_INFO_TYPE, kNoKeyType); }
// The type is spelled out because a bare 0 would make T an int. Zero also stands for a failed
// query.
uint32_t Z_PKEY_get_num_bits(Z_PKEY* key) { return info_or<uint32_t>(key, Z_PKEY_INFO_NUM_BITS, 0); }
uint32_t Z_PKEY_get_num_primes(Z_PKEY* key) { return info_or<uint32_t>(key, Z_PKEY_INFO_NUM_PRIMES, 0); }
Z_PKEY_CTX* Z_PKEY_get_PKEY_CTX(Z_PKEY* key) { return info_or<Z_PKEY_CTX*>(key, Z_PKEY_INFO_CONTEXT, nullptr); }
const Z_PKEY_METHOD* Z_PKEY_get_method(Z_PKEY* key) { return method_of(key); }

Status Z_PKEY_from_binary(Z_PKEY_CTX* context, uint32_t flag, int32_t type, uint32_t length, const uint8_t* in,
                          uint32_t* used, Z_PKEY** key) {
  // Only `key` and the context are checked before the slot runs; the input and `used` reach the
  // method as given.
  if (key == nullptr) return Z_ERR_NULL_ARG;
  return dispatch<&Z_PKEY_METHOD::from_binary>(context, flag, type, length, in, used, key);
}

Status Z_PKEY_from_public_key_binary(Z_PKEY_CTX* context, uint32_t flag, int32_t type, uint32_t length,
                                     const uint8_t* in, uint32_t* used, Z_PKEY** key) {
  if (key == nullptr) return Z_ERR_NULL_ARG;
  return dispatch<&Z_PKEY_METHOD::from_public_key_binary>(context, flag, type, length, in, used, key);
}

Status Z_PKEY_to_binary(Z_PKEY* key, uint32_t room, uint8_t* out, uint32_t* length) {
  return dispatch<&Z_PKEY_METHOD::to_binary>(key, room, out, length);
}

Status Z_PKEY_to_public_key_binary(Z_PKEY* key, uint32_t room, uint8_t* out, uint32_t* length) {
  return dispatch<&Z_PKEY_METHOD::to_public_key_binary>(key, room, out, length);
}

Status Z_PKEY_iterate_fields(Z_PKEY* key, Z_PKEY_FIELD_CB callback, void* argument) {
  return callback != nullptr ? dispatch<&Z_PKEY_METHOD::iterate_fields>(key, callback, argument) : Z_ERR_NULL_ARG;
}

// The first key's method does the comparing, even if `other` belongs to another one.
Status Z_PKEY_cmp(Z_PKEY* key, Z_PKEY* other) {
  return other != nullptr ? dispatch<&Z_PKEY_METHOD::compare>(key, other) : Z_ERR_NULL_ARG;
}

Status Z_PKEY_public_cmp(Z_PKEY* key, Z_PKEY* other) {
  return other != nullptr ? dispatch<&Z_PKEY_METHOD::compare_public>(key, other) : Z_ERR_NULL_ARG;
}

Status Z_PKEY_print(void* output, Z_PKEY* key, int32_t format, void* argument) {
  // The print slot takes the output before the key, so dispatch, which puts its target first,
  // cannot serve here.
  const Z_PKEY_METHOD* method = method_of(key);
  return any_null(output, method) ? Z_ERR_NULL_ARG : call_slot(method->print, output, key, format, argument);
}

const char* Z_PKEY_METHOD_get_name(const Z_PKEY_METHOD* method) { return method != nullptr ? method->name : nullptr; }
int32_t Z_PKEY_METHOD_get_type(const Z_PKEY_METHOD* method) { return method != nullptr ? method->type : kNoKeyType; }
uint32_t Z_PKEY_METHOD_get_flag(const Z_PKEY_METHOD* method) { return method != nullptr ? method->flag : 0; }

Status Z_PKEY_METHOD_free(Z_PKEY_METHOD* method) {
  // A null method has flag 0 and is skipped, as is a table without the heap bit; both answer Z_OK.
  if ((Z_PKEY_METHOD_get_flag(method) & Z_PKEY_METHOD_ON_HEAP) != 0) Z_free(method);
  return Z_OK;
}
