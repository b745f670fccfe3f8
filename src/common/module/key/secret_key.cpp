/*
 * Creates secret keys through the library's factory and forwards later calls to the method stored
 * in the key. Bytes travel as a Z_ITEM, which the two helpers build or unpack.
 */
#include <velm/key_method.h>

#include "common/library/context.h"
#include "common/module/key/key.h"
#include "common/support/dispatch.h"

namespace velm {

Status new_secret_key(Z_LIB_CTX* library, Bytes bytes, Z_SKEY** key) {
  // The item is a local, so its address holds only during the call.
  const Z_ITEM item = item_of(bytes);
  return Z_SKEY_new(library, Z_SKEY_FLAG_COPY, &item, key);
}

Status get_key_bytes(Z_SKEY* key, Bytes* bytes) {
  Z_ITEM item = {};
  TRY(Z_SKEY_get_info(key, Z_SKEY_INFO_BYTES, &item));
  *bytes = bytes_of(item);
  return Z_OK;
}

}  // namespace velm

using namespace velm;

Status Z_SKEY_new(Z_LIB_CTX* library, uint32_t flag, const Z_ITEM* bytes, Z_SKEY** key) {
  if (any_null(library, key)) return Z_ERR_NULL_ARG;
  const Z_SKEY_METHOD* method = nullptr;
  // Any lookup failure comes out as Z_ERR_NOT_AVAILABLE, whatever its own status was.
  if (failed(fetch_factory(library, Z_RES_TYPE_SKEY, 0, 0, &method))) return Z_ERR_NOT_AVAILABLE;
  return call_slot<Z_ERR_NOT_AVAILABLE>(method->create, library, flag, bytes, key);
}

// A null key is no error, but an empty free slot is.
Status Z_SKEY_free(Z_SKEY* key) {
  return key != nullptr ? call_slot<Z_ERR_NOT_AVAILABLE>(key->method->free, key) : Z_OK;
}

Status Z_SKEY_get_info(Z_SKEY* key, int32_t id, void* out) {
  if (any_null(key, out)) return Z_ERR_NULL_ARG;
  return call_slot<Z_ERR_NOT_AVAILABLE>(key->method->get_info, key, id, out);
}

Status Z_SKEY_set_info(Z_SKEY* key, int32_t id, const void* value) {
  if (any_null(key, value)) return Z_ERR_NULL_ARG;
  return call_slot<Z_ERR_NOT_AVAILABLE>(key->method->set_info, key, id, value);
}
