// The kernels of PBKDF1 and PBKDF2, PKCS #5. Their rows carry no parameter block.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

const Z_CK_METH* z_crn_kdf_pbkdf1_mth();
const Z_CK_METH* z_crn_kdf_pbkdf2_mth();

// The id of PBKDF2 over that MAC; Z_CR_ID_UNKNOWN if there is none.
int32_t pbkdf2_over(int32_t mac_id);

}  // namespace velm
