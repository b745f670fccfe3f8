/*
 * Forwards calls on time contexts and time objects to the method table of the context. A context
 * comes from the library's factory, and the objects made from it find their table through it, so
 * it must outlive their use. Duplication is the one operation put together here, from create,
 * export and import.
 */
#include "common/module/time/time_object.h"

#include "common/library/context.h"
#include "common/support/dispatch.h"
#include "common/support/owned.h"

using namespace velm;

namespace {

// The slot is called without a check, so a method table has to fill each slot that is used.
template <auto kSlot, class... Arguments>
Status dispatch(Z_TIME* time, Arguments... arguments) {
  return time != nullptr ? (time->context->method->*kSlot)(time, arguments...) : Z_ERR_NULL_ARG;
}

}  // namespace

Status Z_TIME_CTX_new(Z_LIB_CTX* library, uint32_t flag, Z_TIME_CTX** context) {
  const Z_TIME_METHOD* method = nullptr;
  TRY(fetch_factory(library, Z_RES_TYPE_TIME, 0, flag, &method));
  return method->context_new(library, flag, context);
}

Status Z_TIME_CTX_free(Z_TIME_CTX* context) {
  return context != nullptr ? context->method->context_free(context) : Z_ERR_NULL_ARG;
}

Status Z_TIME_new(Z_TIME_CTX* context, Z_TIME** time) {
  return context != nullptr ? context->method->create(context, time) : Z_ERR_NULL_ARG;
}

Status Z_TIME_dup(Z_TIME* time, Z_TIME** copy) {
  if (any_null(time, copy)) return Z_ERR_NULL_ARG;
  *copy = nullptr;
  // Owns the new object until the import has succeeded, so a failure on the way disposes of it and
  // leaves *copy null.
  Owned<Z_TIME> made;
  uint8_t exported[Z_TIME_BINARY_SIZE];
  uint32_t length = 0;
  TRY(Z_TIME_new(time->context, made.out()));
  // The copy carries what the binary form holds; `length` receives the size to import, which may
  // be below the buffer's.
  TRY(Z_TIME_export(time, Z_TIME_FORM_BINARY, exported, &length, sizeof exported));
  TRY(Z_TIME_import(made.get(), Z_TIME_FORM_BINARY, exported, length));
  *copy = made.release();
  return Z_OK;
}

Status Z_TIME_free(Z_TIME* time) { return dispatch<&Z_TIME_METHOD::free>(time); }

Status Z_TIME_time(Z_TIME* time) { return dispatch<&Z_TIME_METHOD::set_to_now>(time); }

Status Z_TIME_offset(Z_TIME* time, int32_t seconds) { return dispatch<&Z_TIME_METHOD::offset>(time, seconds); }

Status Z_TIME_cmp(Z_TIME* time, Z_TIME* other, int32_t* order) {
  return dispatch<&Z_TIME_METHOD::compare>(time, other, order);
}

Status Z_TIME_export(Z_TIME* time, int32_t form, uint8_t* out, uint32_t* length, uint32_t room) {
  return dispatch<&Z_TIME_METHOD::export_as>(time, form, out, length, room);
}

Status Z_TIME_import(Z_TIME* time, int32_t form, const uint8_t* in, uint32_t length) {
  return dispatch<&Z_TIME_METHOD::import_from>(time, form, in, length);
}
