// The record and the slots of the cipher kernel, on which the GCM kernel builds.
#pragma once

#include "kernel/kernel.h"
#include "symmetric/mode/buffered.h"

namespace velm {

struct CipherState {
  Owned<Z2_CIPH_CTX> ctx;

  // RC2's effective key bits or RC5's rounds. The context gets them only at init: an import rebuilds the schedule from
  // the context's value, which must therefore stay that of the running key.
  int32_t parameter;
  bool parameter_follows_key;
};

inline Z2_CIPH_CTX* cipher_of(const Z_CR* object) { return state_of<CipherState>(object).ctx.get(); }

Status z_ck_cipher_new(Z_CR* object);
inline constexpr auto z_ck_cipher_free = destroy_state<CipherState>;
Status z_ck_cipher_dup(Z_CR* source, Z_CR* copy);
Status z_ck_cipher_get_info(Z_CR* object, int32_t id, void* out);
Status z_ck_cipher_set_info(Z_CR* object, int32_t id, const void* value);
Status z_ck_cipher_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction);
Status z_ck_cipher_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Status z_ck_cipher_final(Z_CR* object, uint8_t* out, uint32_t* out_length);

}  // namespace velm
