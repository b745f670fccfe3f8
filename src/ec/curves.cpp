/*
 * Binds the field and point routines, primes, points and tables of three NIST curves into constant
 * records, and sets up contexts from them. The public functions are thin: each picks a curve and
 * one of its two points, G or Q, and hands them to a shared helper. A context gets prime and
 * method record first and then a table, either in two calls or through a base_fast or base_q_fast
 * function that does both. The affine points are read separately and play no part in the table
 * multiplication.
 */
#include "ec/curves.h"

#include "bignum/words.h"
#include "ec/field.h"
#include "ec/field_words.h"
#include "ec/inversion.h"
#include "ec/jacobian.h"
#include "ec/tables/tables.h"

namespace velm {
namespace {

// The numbers in the routine names are lengths in 32-bit words: 8 * 32 = 256. The prime fills its
// words completely, so the carry of an addition leaves the top word and has to be returned by the
// kernel. add_p and sub_p are the same functions as add and sub here.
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

// Differs from the P-256 record only in the routines made for 12 words, 12 * 32 = 384, and for
// this prime.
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

// 17 words hold 544 bits, 23 more than the prime, so the sum of two reduced numbers still fits and
// its excess shows in the top word instead of as a carry out of it. This curve has its own add and
// sub, and add_p and sub_p are different functions from those, so the slots are not
// interchangeable as they are in the other two records.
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

// The constants of a curve, and the multiplication that suits its tables.
struct Curve {
  // The members are references, so a Curve copies nothing and what it names must have static
  // storage.
  const Z1_BN_EC_METH& meth;
  const Bytes& prime;
  const Bytes& g;
  const Bytes& q;
  const Bytes& g_table;
  const Bytes& q_table;
  // Has to match the pass count of both tables, as one function serves G and Q.
  ScalarMultiplication multiplication;
};

// The name ending in _64 stands for the same function as the one used for the other curves; the
// radix is taken from the header of the table. At radix 64, 43 rows are needed to cover 256 bits,
// 6 * 43 = 258.
constexpr Curve kCurveP256 = {kP256,
                              z0_p256v1Prime,
                              z0_p256v1Base,
                              z0_p256v1BaseQ,
                              p256AccelTableFast,
                              p256QAccelTableFast,
                              Z1_BN_EC_scalar_mult_accel_4_pass_64};
constexpr Curve kCurveP384 = {kP384,
                              z0_p384v1Prime,
                              z0_p384v1Base,
                              z0_p384v1BaseQ,
                              p384AccelTableFast,
                              p384QAccelTableFast,
                              Z1_BN_EC_scalar_mult_accel_4_pass};
constexpr Curve kCurveP521 = {kP521,
                              z0_p521v1Prime,
                              z0_p521v1Base,
                              z0_p521v1BaseQ,
                              p521AccelTableFast,
                              p521QAccelTableFast,
                              Z1_BN_EC_scalar_mult_accel_4_pass};

// The prime and the method record. A failure stays in bn_ctx as well.
Sticky set_curve(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth, const Curve& curve) {
  // Recorded and not just returned, so every later step on this context fails too.
  if (meth == nullptr) return ec.bn_ctx.record(LayerStatus::kNullArgument);
  Z1_BN prime(ec.dmem);
  if (failed(Z1_BN_bin2bn(prime, curve.prime, ec.bn_ctx))) return ec.error();
  // The caller's record is installed, not curve.meth; of the curve only the prime is used here.
  ec.bn_ctx.record(Z1_BN_EC_CTX_set(ec, kCurveMethod, meth));
  // The context copies the number, so the local one may end with this function.
  ec.bn_ctx.record(Z1_BN_EC_CTX_set(ec, kCurvePrime, &prime));
  return ec.error();
}

// Needs the prime in place: without it coord_bytes is 0 and the table is refused. The size of an
// entry is worked out once, at this point, so after a change of prime the table must be set again.
LayerStatus set_table(Z1_BN_EC_CTX& ec, const Curve& curve, const Bytes& table) {
  return Z1_BN_EC_CTX_set_accel_info(ec, table, curve.multiplication);
}

LayerStatus set_fixed_point(Z1_BN_EC_CTX& ec, const Curve& curve, const Bytes& table) {
  // Returns before the table is touched if the curve could not be set.
  TRY(set_curve(ec, &curve.meth, curve));
  return set_table(ec, curve, table);
}

// An uncompressed point: the form byte, then X and Y.
Sticky read_uncompressed(Z1_BN_EC_POINT& point, Bytes encoded, Z1_BN_CTX& ctx) {
  // The form byte is skipped without being looked at, so the input must have at least that one
  // byte. The rest has the layout of a table entry without Z: for P-256, 1 + 32 + 32 = 65 bytes in
  // all.
  return Z1_BN_EC_POINT_read(point, encoded.subspan(1), ctx);
}

}  // namespace

// The records are constants that last as long as the program, which suits a context that keeps
// just their address.
const Z1_BN_EC_METH* Z1_BN_EC_METH_p256_64() { return &kP256; }
const Z1_BN_EC_METH* Z1_BN_EC_METH_p384_64() { return &kP384; }
const Z1_BN_EC_METH* Z1_BN_EC_METH_p521_64() { return &kP521; }

// Sets no table, so a multiplication by a nonzero scalar is not yet possible on a new context.
Sticky Z1_BN_EC_CTX_set_p256(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth) { return set_curve(ec, meth, kCurveP256); }

LayerStatus Z1_BN_EC_CTX_set_p256_accel_table_fast(Z1_BN_EC_CTX& ec) {
  return set_table(ec, kCurveP256, kCurveP256.g_table);
}

// A context holds one table at a time: this replaces that of G, and later products are multiples
// of Q.
LayerStatus Z1_BN_EC_CTX_set_p256q_accel_table_fast(Z1_BN_EC_CTX& ec) {
  return set_table(ec, kCurveP256, kCurveP256.q_table);
}

// Counts the whole table with its two header bytes, and needs no context.
uint32_t Z1_BN_EC_CTX_get_p256_accel_table_fast_len() { return length_of(kCurveP256.g_table); }
uint32_t Z1_BN_EC_CTX_get_p256q_accel_table_fast_len() { return length_of(kCurveP256.q_table); }

// Takes no method record, as it always installs kP256.
LayerStatus Z1_BN_EC_CTX_set_p256_base_fast(Z1_BN_EC_CTX& ec) {
  return set_fixed_point(ec, kCurveP256, kCurveP256.g_table);
}

LayerStatus Z1_BN_EC_CTX_set_p256_base_q_fast(Z1_BN_EC_CTX& ec) {
  return set_fixed_point(ec, kCurveP256, kCurveP256.q_table);
}

// Works with a number context alone, so the point can be had without setting up a curve.
Sticky Z1_BN_EC_get_p256_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, kCurveP256.g, ctx);
}

Sticky Z1_BN_EC_get_p256_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, kCurveP256.q, ctx);
}

// Fills base and leaves the table as it is; products still come from whichever table is installed.
// A failure stays in the context's bn_ctx.
Sticky Z1_BN_EC_CTX_set_p256_base(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p256_base(ec.base, ec.bn_ctx); }
Sticky Z1_BN_EC_CTX_set_p256_base_q(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p256_base_q(ec.base, ec.bn_ctx); }

// From here on the P-256 functions repeat for P-384, with coordinates of 48 bytes, so that a table
// entry without Z takes 96.
Sticky Z1_BN_EC_CTX_set_p384(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth) { return set_curve(ec, meth, kCurveP384); }

LayerStatus Z1_BN_EC_CTX_set_p384_accel_table_fast(Z1_BN_EC_CTX& ec) {
  return set_table(ec, kCurveP384, kCurveP384.g_table);
}

// Refused, like the table of G, while the prime is missing; the refusal is returned but not kept
// in bn_ctx.
LayerStatus Z1_BN_EC_CTX_set_p384q_accel_table_fast(Z1_BN_EC_CTX& ec) {
  return set_table(ec, kCurveP384, kCurveP384.q_table);
}

uint32_t Z1_BN_EC_CTX_get_p384_accel_table_fast_len() { return length_of(kCurveP384.g_table); }
uint32_t Z1_BN_EC_CTX_get_p384q_accel_table_fast_len() { return length_of(kCurveP384.q_table); }

LayerStatus Z1_BN_EC_CTX_set_p384_base_fast(Z1_BN_EC_CTX& ec) {
  return set_fixed_point(ec, kCurveP384, kCurveP384.g_table);
}

// Equals Z1_BN_EC_CTX_set_p384 with kP384 followed by the table of Q.
LayerStatus Z1_BN_EC_CTX_set_p384_base_q_fast(Z1_BN_EC_CTX& ec) {
  return set_fixed_point(ec, kCurveP384, kCurveP384.q_table);
}

Sticky Z1_BN_EC_get_p384_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, kCurveP384.g, ctx);
}

Sticky Z1_BN_EC_get_p384_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, kCurveP384.q, ctx);
}

Sticky Z1_BN_EC_CTX_set_p384_base(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p384_base(ec.base, ec.bn_ctx); }
Sticky Z1_BN_EC_CTX_set_p384_base_q(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p384_base_q(ec.base, ec.bn_ctx); }

// The same set for P-521. Its coordinates take 66 bytes, since 521 bits do not fill whole bytes:
// 65 * 8 = 520 is one bit short.
Sticky Z1_BN_EC_CTX_set_p521(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth) { return set_curve(ec, meth, kCurveP521); }

LayerStatus Z1_BN_EC_CTX_set_p521_accel_table_fast(Z1_BN_EC_CTX& ec) {
  return set_table(ec, kCurveP521, kCurveP521.g_table);
}

// The table is held by reference and read during each multiplication, not copied into the context.
LayerStatus Z1_BN_EC_CTX_set_p521q_accel_table_fast(Z1_BN_EC_CTX& ec) {
  return set_table(ec, kCurveP521, kCurveP521.q_table);
}

uint32_t Z1_BN_EC_CTX_get_p521_accel_table_fast_len() { return length_of(kCurveP521.g_table); }
uint32_t Z1_BN_EC_CTX_get_p521q_accel_table_fast_len() { return length_of(kCurveP521.q_table); }

LayerStatus Z1_BN_EC_CTX_set_p521_base_fast(Z1_BN_EC_CTX& ec) {
  return set_fixed_point(ec, kCurveP521, kCurveP521.g_table);
}

// May follow a setup for G on the same context, provided no error has been recorded there, since a
// kept error stops set_curve from succeeding.
LayerStatus Z1_BN_EC_CTX_set_p521_base_q_fast(Z1_BN_EC_CTX& ec) {
  return set_fixed_point(ec, kCurveP521, kCurveP521.q_table);
}

Sticky Z1_BN_EC_get_p521_base(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, kCurveP521.g, ctx);
}

Sticky Z1_BN_EC_get_p521_base_q(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  return read_uncompressed(point, kCurveP521.q, ctx);
}

// G and Q share the one base member, so the later of these two calls decides which point it holds.
Sticky Z1_BN_EC_CTX_set_p521_base(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p521_base(ec.base, ec.bn_ctx); }
Sticky Z1_BN_EC_CTX_set_p521_base_q(Z1_BN_EC_CTX& ec) { return Z1_BN_EC_get_p521_base_q(ec.base, ec.bn_ctx); }

}  // namespace velm
