// The kernel of the ANSI X9.63 key-derivation functions.
#pragma once

#include <velm/crypto_method.h>

#include "symmetric/kdf/kdf.h"

namespace velm {

const Z_CK_METH* z_ck_kdf();

struct KdfParameters {
  const Z1_KDF_METH* (*method)();
};

inline constexpr KdfParameters z_crn_kdf_x963_meth_data = {Z1_KDF_METH_x963_kdf};

}  // namespace velm
