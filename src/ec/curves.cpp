#include "ec/curves.h"

#include "bignum/words.h"
#include "ec/field.h"
#include "ec/field_words.h"
#include "ec/inversion.h"
#include "ec/jacobian.h"
#include "ec/tables/tables.h"

namespace velm {
namespace {

LayerStatus set_up(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH& meth, Bytes prime_bytes, Bytes table) {
  Z1_BN prime(ec.dmem);
  TRY(Z1_BN_bin2bn(prime, prime_bytes, ec.bn_ctx));
  TRY(Z1_BN_EC_CTX_set(ec, kCurveMethod, &meth));
  TRY(Z1_BN_EC_CTX_set(ec, kCurvePrime, &prime));
  return Z1_BN_EC_CTX_set_accel_info(ec, table, Z1_BN_EC_scalar_mult_accel_4_pass);
}

// An uncompressed point: the form byte, then X and Y.
Sticky read_uncompressed(Z1_BN_EC_POINT& point, Bytes encoded, Z1_BN_CTX& ctx) {
  return Z1_BN_EC_POINT_read(point, encoded.subspan(1), ctx);
}

constexpr Z1_BN_EC_METH kP256 = {
    .name = "NIST_P256 64 Bit Fast",
    .point_add = Z1_BN_EC_proj_add,
    .point_double = Z1_BN_EC_proj_double,
    .to_affine = Z1_BN_EC_proj_to_affine,
    .field_mul = z1_bn_ec_mod_mul,
    .field_sqr = z1_bn_ec_mod_sqr,
    .field_inv = z1_bn_mod_inv_8,
    .reduce = z0_bn_ec_p256_mod_u64,
    .add = z0_bn_add_words,
    .sub = z0_bn_sub_words,
    .mul = z0_bn_mul8_fast,
    .sqr = z0_bn_sqr8_fast,
    .add_p = z0_bn_add_words,
    .sub_p = z0_bn_sub_words,
    .lshift1 = z0_bn_ec_p256_lshift1,
    .lshift2 = z0_bn_ec_p256_lshift2,
};

constexpr Z1_BN_EC_METH kP384 = {
    .name = "NIST_P384 64 Bit Fast",
    .point_add = Z1_BN_EC_proj_add,
    .point_double = Z1_BN_EC_proj_double,
    .to_affine = Z1_BN_EC_proj_to_affine,
    .field_mul = z1_bn_ec_mod_mul,
    .field_sqr = z1_bn_ec_mod_sqr,
    .field_inv = z1_bn_mod_inv_12,
    .reduce = z0_bn_ec_p384_mod_u64,
    .add = z0_bn_add_words,
    .sub = z0_bn_sub_words,
    .mul = z0_bn_mul12_fast,
    .sqr = z0_bn_sqr12_fast,
    .add_p = z0_bn_add_words,
    .sub_p = z0_bn_sub_words,
    .lshift1 = z0_bn_ec_p384_lshift1,
    .lshift2 = z0_bn_ec_p384_lshift2,
};

constexpr Z1_BN_EC_METH kP521 = {
    .name = "NIST_P521 64 Bit Fast",
    .point_add = Z1_BN_EC_proj_add,
    .point_double = Z1_BN_EC_proj_double,
    .to_affine = Z1_BN_EC_proj_to_affine,
    .field_mul = z1_bn_ec_mod_mul,
    .field_sqr = z1_bn_ec_mod_sqr,
    .field_inv = z1_bn_mod_inv_17,
    .reduce = z0_bn_ec_p521_mod_u64,
    .add = z0_bn_ec_p521_add,
    .sub = z0_bn_ec_p521_sub,
    .mul = z0_bn_mul17_fast,
    .sqr = z0_bn_sqr17_fast,
    .add_p = z0_bn_ec_p521_add_mod,
    .sub_p = z0_bn_ec_p521_sub_mod,
    .lshift1 = z0_bn_ec_p521_lshift1,
    .lshift2 = z0_bn_ec_p521_lshift2,
};

}  // namespace

const Z1_BN_EC_METH* Z1_BN_EC_METH_p256_64() { return &kP256; }
const Z1_BN_EC_METH* Z1_BN_EC_METH_p384_64() { return &kP384; }
const Z1_BN_EC_METH* Z1_BN_EC_METH_p521_64() { return &kP521; }

LayerStatus Z1_BN_EC_CTX_set_p256_base_fast(Z1_BN_EC_CTX& ec) {
  return set_up(ec, kP256, z0_p256v1Prime, p256AccelTableFast);
}

LayerStatus Z1_BN_EC_CTX_set_p256_base_q_fast(Z1_BN_EC_CTX& ec) {
  return set_up(ec, kP256, z0_p256v1Prime, p256QAccelTableFast);
}

LayerStatus Z1_BN_EC_CTX_set_p384_base_fast(Z1_BN_EC_CTX& ec) {
  return set_up(ec, kP384, z0_p384v1Prime, p384AccelTableFast);
}

LayerStatus Z1_BN_EC_CTX_set_p384_base_q_fast(Z1_BN_EC_CTX& ec) {
  return set_up(ec, kP384, z0_p384v1Prime, p384QAccelTableFast);
}

LayerStatus Z1_BN_EC_CTX_set_p521_base_fast(Z1_BN_EC_CTX& ec) {
  return set_up(ec, kP521, z0_p521v1Prime, p521AccelTableFast);
}

LayerStatus Z1_BN_EC_CTX_set_p521_base_q_fast(Z1_BN_EC_CTX& ec) {
  return set_up(ec, kP521, z0_p521v1Prime, p521QAccelTableFast);
}

Sticky Z1_BN_EC_get_p256_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, z0_p256v1Base, ctx);
}

Sticky Z1_BN_EC_get_p256_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, z0_p256v1BaseQ, ctx);
}

Sticky Z1_BN_EC_get_p384_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, z0_p384v1Base, ctx);
}

Sticky Z1_BN_EC_get_p384_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, z0_p384v1BaseQ, ctx);
}

Sticky Z1_BN_EC_get_p521_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, z0_p521v1Base, ctx);
}

Sticky Z1_BN_EC_get_p521_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, z0_p521v1BaseQ, ctx);
}

Sticky Z1_BN_EC_CTX_set_p256_base(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p256_base(ec.base, ec.bn_ctx); }

Sticky Z1_BN_EC_CTX_set_p256_base_q(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p256_base_q(ec.base, ec.bn_ctx); }

Sticky Z1_BN_EC_CTX_set_p384_base(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p384_base(ec.base, ec.bn_ctx); }

Sticky Z1_BN_EC_CTX_set_p384_base_q(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p384_base_q(ec.base, ec.bn_ctx); }

Sticky Z1_BN_EC_CTX_set_p521_base(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p521_base(ec.base, ec.bn_ctx); }

Sticky Z1_BN_EC_CTX_set_p521_base_q(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p521_base_q(ec.base, ec.bn_ctx); }

}  // namespace velm
