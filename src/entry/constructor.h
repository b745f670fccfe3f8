// The constructor, through which every crypto object is made, and the FIPS gate in it.
#pragma once

#include <velm/crypto_method.h>
#include <velm/module.h>

#include "common/support/status.h"

namespace velm {

Status z_crm_fips140_new(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object);

const Z_CR_METHOD* Z_CR_get_non_fips140_method();

// In mode 0 and at level 0 no object is made. No suite may start then either: its own objects would be refused, and
// its sets would stay failed for the life of the process.
Status check_in_service(const Z_FIPS140_STATE& state);

}  // namespace velm
