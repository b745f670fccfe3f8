// The host's secret keys: a copy of the bytes, wiped when it is replaced or freed.
#include "common/module/dmem/heap.h"
#include "common/support/value.h"
#include "resources.h"

namespace velm::host {
namespace {

// Each key carries its own copy of the bytes and a reference to its library context, both released
// with it; creation and key_set_info fill the buffer through the same copy_item, and key_get_info
// answers from it.
struct SecretKey : Z_SKEY {
  Owned<Z_LIB_CTX> library;
  Buffer bytes;
};

SecretKey* own(Z_SKEY* key) { return static_cast<SecretKey*>(key); }

void dispose(SecretKey* key) { destroy(key); }

Status key_free(Z_SKEY* key) {
  dispose(own(key));
  return Z_OK;
}

Status key_get_info(Z_SKEY* key, int32_t id, void* out) {
  return id == Z_SKEY_INFO_BYTES ? answer<Z_ITEM>(out, item_of(own(key)->bytes)) : Z_ERR_NOT_FOUND;
}

Status key_set_info(Z_SKEY* key, int32_t id, const void* value) {
  return id == Z_SKEY_INFO_BYTES ? copy_item(own(key)->bytes, value_as<Z_ITEM>(value)) : Z_ERR_NOT_FOUND;
}

Status key_new(Z_LIB_CTX* library, uint32_t /*flag*/, const Z_ITEM* bytes, Z_SKEY** key) {
  Owned<SecretKey> made;
  // Until release, `made` owns the key, so a TRY that fails below frees it and *key stays
  // untouched.
  TRY(create(made.out()));
  made->method = static_cast<const Z_SKEY_METHOD*>(secret_key_factory(nullptr));
  TRY(hold(library, made->library));
  // A null item counts as one of length 0, so a key can be made first and given its bytes later.
  TRY(copy_item(made->bytes, bytes != nullptr ? *bytes : Z_ITEM{}));
  *key = made.release();
  return Z_OK;
}

constexpr Z_SKEY_METHOD kSecretKeyMethod = {
    .create = key_new,
    .free = key_free,
    .get_info = key_get_info,
    .set_info = key_set_info,
};

}  // namespace

const void* secret_key_factory(void* /*data*/) { return &kSecretKeyMethod; }

}  // namespace velm::host
