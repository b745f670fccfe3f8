// The curves P-256, P-384 and P-521 of FIPS 186-3, D.1.2.
#pragma once

#include "ec/context.h"

namespace velm {

const Z1_BN_EC_METH* Z1_BN_EC_METH_p256_64();
const Z1_BN_EC_METH* Z1_BN_EC_METH_p384_64();
const Z1_BN_EC_METH* Z1_BN_EC_METH_p521_64();
inline constexpr auto Z1_BN_EC_METH_p256_fast = Z1_BN_EC_METH_p256_64;
inline constexpr auto Z1_BN_EC_METH_p384_fast = Z1_BN_EC_METH_p384_64;
inline constexpr auto Z1_BN_EC_METH_p521_fast = Z1_BN_EC_METH_p521_64;

// Make a context ready to multiply the curve's generator.
LayerStatus Z1_BN_EC_CTX_set_p256_base_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p384_base_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p521_base_fast(Z1_BN_EC_CTX& ec);

// The same for the curve's point Q of SP 800-90A (2012), A.1.
LayerStatus Z1_BN_EC_CTX_set_p256_base_q_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p384_base_q_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p521_base_q_fast(Z1_BN_EC_CTX& ec);

// The affine point G or Q of a curve, with Z = 1, into `point` or into the context's `base`.
Sticky Z1_BN_EC_get_p256_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
Sticky Z1_BN_EC_get_p384_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
Sticky Z1_BN_EC_get_p521_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
Sticky Z1_BN_EC_get_p256_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
Sticky Z1_BN_EC_get_p384_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
Sticky Z1_BN_EC_get_p521_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
Sticky Z1_BN_EC_CTX_set_p256_base(Z1_BN_EC_CTX& ec);
Sticky Z1_BN_EC_CTX_set_p384_base(Z1_BN_EC_CTX& ec);
Sticky Z1_BN_EC_CTX_set_p521_base(Z1_BN_EC_CTX& ec);
Sticky Z1_BN_EC_CTX_set_p256_base_q(Z1_BN_EC_CTX& ec);
Sticky Z1_BN_EC_CTX_set_p384_base_q(Z1_BN_EC_CTX& ec);
Sticky Z1_BN_EC_CTX_set_p521_base_q(Z1_BN_EC_CTX& ec);

}  // namespace velm
