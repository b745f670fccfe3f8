// The conditional tests: slots 44 and 46 of the FIPS method, which generate and then test what they made.
#pragma once

#include "common/support/status.h"

namespace velm {

// No conditional test is built yet, so the FIPS method generates nothing.
inline Status generate_key_replacement(Z_CR*, Z_PKEY**) { return Z_ERR_NOT_IMPLEMENTED; }
inline Status generate_params_replacement(Z_CR*, Z_PKEY**) { return Z_ERR_NOT_IMPLEMENTED; }

}  // namespace velm
