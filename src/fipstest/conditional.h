// The conditional tests of FIPS 140-2, 4.9.2.
#pragma once

#include <velm/base.h>

#include "common/support/status.h"

namespace velm {

// Slots 44 and 46 of the FIPS method: they generate, then test what was made. A failed test leaves the key filled.
Status generate_key_replacement(Z_CR* object, Z_PKEY** key);
Status generate_params_replacement(Z_CR* object, Z_PKEY** parameters);

// Signs and verifies a fixed message; then, unless encryption_id is Z_CR_ID_UNKNOWN, encrypts and decrypts it.
Status key_gen_pairwise_check(Z_CR_CTX* context, int32_t signature_id, int32_t encryption_id, Z_PKEY* private_key,
                              Z_PKEY* public_key);

// Two parties must arrive at one secret.
Status param_gen_exchange_check(Z_CR_CTX* context, int32_t exchange_id, Z_PKEY* parameters);

}  // namespace velm
