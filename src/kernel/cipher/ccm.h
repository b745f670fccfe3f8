// The AES-CCM kernel. It has no parameter blocks, and each of its three ids takes any AES key.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

const Z_CK_METH* z_ck_ciph_aes_ccm();

}  // namespace velm
