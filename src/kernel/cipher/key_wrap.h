// The key-wrap kernel and its parameter blocks.
#pragma once

#include <velm/crypto_method.h>

#include "symmetric/mode/key_wrap.h"

namespace velm {

const Z_CK_METH* z_ck_keywrap();

// The same for one direction alone. The master table uses neither.
const Z_CK_METH* z_ck_keywrap_small_wrap();
const Z_CK_METH* z_ck_keywrap_small_unwrap();

// Slots that refuse outright. The three tables leave theirs empty instead.
inline Status z_ck_keywrap_dup(Z_CR* /*source*/, Z_CR* /*copy*/) { return Z_ERR_NOT_IMPLEMENTED; }
inline Status z_ck_keywrap_set_info(Z_CR* /*object*/, int32_t /*id*/, const void* /*value*/) {
  return Z_ERR_NOT_SUPPORTED;
}

struct KeyWrapParameters {
  uint32_t key_length;
  uint32_t iv_length;
  const Z1_KW_METH* (*method)();
};

inline constexpr KeyWrapParameters Z_CK_PARA_AES128_KW = {16, 8, Z1_KW_METH_x9_102_aeskw};
inline constexpr KeyWrapParameters Z_CK_PARA_AES192_KW = {24, 8, Z1_KW_METH_x9_102_aeskw};
inline constexpr KeyWrapParameters Z_CK_PARA_AES256_KW = {32, 8, Z1_KW_METH_x9_102_aeskw};

}  // namespace velm
