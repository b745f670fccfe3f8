// Signatures over a message: a digest object in front of a signature object, paired by the signature map.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

const Z_CK_METH* z_ck_sgnvfy_res();

}  // namespace velm
