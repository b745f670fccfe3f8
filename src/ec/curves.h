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

// Each curve has the functions below; those of P-384 and P-521 are named alike.
//
// The prime and the method record, which come first.
Sticky Z1_BN_EC_CTX_set_p256(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth);
Sticky Z1_BN_EC_CTX_set_p384(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth);
Sticky Z1_BN_EC_CTX_set_p521(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth);

// Then the table of the generator G, or of the point Q of SP 800-90A (2012), A.1, with the multiplication that reads
// it. The lengths are those of the tables.
LayerStatus Z1_BN_EC_CTX_set_p256_accel_table_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p384_accel_table_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p521_accel_table_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p256q_accel_table_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p384q_accel_table_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p521q_accel_table_fast(Z1_BN_EC_CTX& ec);
uint32_t Z1_BN_EC_CTX_get_p256_accel_table_fast_len();
uint32_t Z1_BN_EC_CTX_get_p384_accel_table_fast_len();
uint32_t Z1_BN_EC_CTX_get_p521_accel_table_fast_len();
uint32_t Z1_BN_EC_CTX_get_p256q_accel_table_fast_len();
uint32_t Z1_BN_EC_CTX_get_p384q_accel_table_fast_len();
uint32_t Z1_BN_EC_CTX_get_p521q_accel_table_fast_len();

// Both steps at once: a context ready to multiply G, or Q, with the curve's own method record.
LayerStatus Z1_BN_EC_CTX_set_p256_base_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p384_base_fast(Z1_BN_EC_CTX& ec);
LayerStatus Z1_BN_EC_CTX_set_p521_base_fast(Z1_BN_EC_CTX& ec);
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
