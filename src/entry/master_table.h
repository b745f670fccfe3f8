// The master table: every algorithm that the module implements.
#pragma once

#include <velm/crypto_method.h>
#include <velm/module.h>

namespace velm {

// Its rows are for the constructor alone: whoever had them could make objects without passing the gate.
const Z_CR_IMP* Z_CR_get_default_imp_method();

// The rows without their implementations, from which a host makes the table of a crypto context.
const Z_FIPS140_ALGORITHM_LIST* z_fips140_get_supported_algs();

}  // namespace velm
