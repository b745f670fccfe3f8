// The HMAC kernel. Its rows carry the digest kernel's parameter blocks.
#pragma once

#include "kernel/digest/digest.h"

namespace velm {

const Z_CK_METH* z_ck_hmac_impl();

}  // namespace velm
