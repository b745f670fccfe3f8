// How the private value x and the per-message value k are drawn.
#pragma once

#include "bignum/number.h"
#include "common/random/context.h"

namespace velm {

// A number from 1 to q - 2, by testing candidates of `size` bytes (FIPS 186-3, B.1.2 and B.2.2). A q that leaves no
// such number, or a size that is 0 or beyond that of q, is kBadParameter.
LayerStatus draw_secret_value(Z1_BN& value, const Z1_BN& q, uint32_t size, Z_RAND_CTX* rand, Z1_BN_CTX& ctx);

}  // namespace velm
