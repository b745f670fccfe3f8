// The kernels of PBES1 and PBES2, PKCS #5: a key-derivation object in front of a CBC cipher object.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

const Z_CK_METH* z_crn_ciph_pbes1_mth();
const Z_CK_METH* z_crn_ciph_pbes2_mth();

}  // namespace velm
