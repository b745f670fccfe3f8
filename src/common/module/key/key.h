// Key objects as the code inside uses them.
#pragma once

#include <velm/key.h>

#include "common/support/bytes.h"
#include "common/support/status.h"

inline void dispose(Z_SKEY* key) { Z_SKEY_free(key); }
inline void dispose(Z_PKEY* key) { Z_PKEY_free(key); }
inline void dispose(Z_PKEY_CTX* context) { Z_PKEY_CTX_free(context); }

namespace velm {

Status new_secret_key(Z_LIB_CTX* library, Bytes bytes, Z_SKEY** key);

// The bytes are lent by the key.
Status get_key_bytes(Z_SKEY* key, Bytes* bytes);
Status get_key_field(Z_PKEY* key, int32_t field, Bytes* bytes);

Status set_key_field(Z_PKEY* key, int32_t field, Bytes bytes);

}  // namespace velm
