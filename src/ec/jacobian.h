// The group law in Jacobian coordinates, for curves with a = -3. Coordinates are lazy elements, as field.h has them.
#pragma once

#include "ec/context.h"

namespace velm {

// p = p + q. q keeps its value, and may be p itself.
Sticky Z1_BN_EC_proj_add(Z1_BN_EC_POINT& p, Z1_BN_EC_POINT& q, Z1_BN_EC_CTX& ec);

// p = 2p.
Sticky Z1_BN_EC_proj_double(Z1_BN_EC_POINT& p, Z1_BN_EC_CTX& ec);

// Brings p to Z = 1 with X and Y below the prime, or to (0, 0, 1) if it lies at infinity.
Sticky Z1_BN_EC_proj_to_affine(Z1_BN_EC_POINT& p, Z1_BN_EC_CTX& ec);

}  // namespace velm
