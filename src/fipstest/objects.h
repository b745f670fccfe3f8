// The objects that the tests are made of. They come through the crypto API, like an application's.
#pragma once

#include <algorithm>

#include "common/module/crypto/object.h"
#include "common/module/dmem/heap.h"
#include "common/module/key/key.h"
#include "common/support/owned.h"

namespace velm {

struct KeyField {
  int32_t id;
  Bytes value;
};

using KeyFields = std::span<const KeyField>;

// A key with its context, which a host need not keep alive by itself.
struct OwnedKey {
  Owned<Z_PKEY_CTX> context;
  Owned<Z_PKEY> object;

  Z_PKEY* get() const { return object.get(); }
};

// Room for one output of the crypto API, and how much of it is used.
struct Output {
  Buffer room;
  uint32_t length = 0;

  Status allocate(uint32_t size) {
    length = size;
    return failed(room.allocate(size)) ? Z_ERR_ALLOC_FAILURE : Z_OK;
  }

  Bytes bytes() const { return Bytes(room).first(std::min(length, room.size())); }
};

inline Status require(bool holds) { return holds ? Z_OK : Z_ERR_FAILED; }

inline Status test_compare_buffers(Bytes expected, Bytes actual) {
  return require(std::ranges::equal(expected, actual));
}

inline Status set_number(Z_CR* object, int32_t id, uint32_t value) { return Z_CR_set_info(object, id, &value); }

inline Status set_bytes(Z_CR* object, int32_t id, Bytes bytes) {
  const Z_ITEM item = item_of(bytes);
  return Z_CR_set_info(object, id, &item);
}

Status load_key(Z_PKEY* key, KeyFields fields);
Status new_key(Z_LIB_CTX* library, int32_t type, KeyFields fields, OwnedKey& key);

// Z_ERR_FAILED for a key that does not tell.
Status key_length(Z_PKEY* key, uint32_t* bytes);

// Z_OK only for a signature that matches.
Status verify_signature(Z_CR_CTX* context, Z_PKEY* key, int32_t id, Bytes message, Bytes signature);

// The source of a check's random bytes: the context's default random object, else one made for the check. The first
// power-up needs that, since it is the making of the default random object that starts it.
class CheckRandom {
 public:
  Status prepare(Z_CR_CTX* context);
  Status attach(Z_CR* object) const { return own_ ? Z_CR_set_info(object, Z_CR_INFO_RANDOM, own_.get()) : Z_OK; }

 private:
  Owned<Z_CR> own_;
};

}  // namespace velm
