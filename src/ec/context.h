// Curve contexts: a NIST prime curve, y^2 = x^3 - 3x + b, together with the one fixed point that can be multiplied.
//
// They serve the Dual EC DRBG alone, so there is no arbitrary point, no validation and no use for b. The time taken
// depends on the values.
//
//   Owned<Z1_BN_EC_CTX> ec;
//   TRY(Z1_BN_EC_CTX_new(ec.out(), mem));
//   TRY(Z1_BN_EC_CTX_set_p256_base_fast(*ec));
//   Z1_BN_EC_POINT product(mem);
//   TRY(Z1_BN_EC_CTX_scalar_mult(product, k, nullptr, *ec));
#pragma once

#include "bignum/products.h"
#include "ec/comb.h"
#include "ec/point.h"

namespace velm {

// What differs from curve to curve. field.h, jacobian.h and field_words.h give the contracts.
struct Z1_BN_EC_METH {
  using CarryKernel = uint32_t (*)(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n);
  using ShiftKernel = uint32_t (*)(uint32_t* r, const uint32_t* a);

  const char* name;

  Sticky (*point_add)(Z1_BN_EC_POINT& p, Z1_BN_EC_POINT& q, Z1_BN_EC_CTX& ec);
  Sticky (*point_double)(Z1_BN_EC_POINT& p, Z1_BN_EC_CTX& ec);
  Sticky (*to_affine)(Z1_BN_EC_POINT& p, Z1_BN_EC_CTX& ec);

  void (*field_mul)(Z1_BN& r, Z1_BN& a, Z1_BN& b, Z1_BN_EC_CTX& ec);
  void (*field_sqr)(Z1_BN& r, Z1_BN& a, Z1_BN_EC_CTX& ec);
  Sticky (*field_inv)(Z1_BN& r, const Z1_BN& a, const Z1_BN& p, Z1_BN_CTX& ctx);

  void (*reduce)(uint32_t* t, const uint32_t* p);
  CarryKernel add;
  CarryKernel sub;
  MulKernel mul;
  SqrKernel sqr;
  CarryKernel add_p;
  CarryKernel sub_p;
  ShiftKernel lshift1;
  ShiftKernel lshift2;
};

using ScalarMultiplication = Sticky (*)(Z1_BN_EC_POINT& r, const Z1_BN& k, const Z1_BN_EC_POINT* p, Z1_BN_EC_CTX& ec);

// The first failure of an operation stays in bn_ctx, and is the answer of every later one.
struct Z1_BN_EC_CTX {
  // A point operation borrows this many scratch numbers.
  static constexpr uint32_t kTemporaries = 6;

  bool ok() const { return bn_ctx.ok(); }
  Sticky error() const { return bn_ctx.error; }

  Z_DMEM* dmem = nullptr;
  Z1_BN_EC_POINT base;  // filled only by the base setters of curves.h
  Z1_BN prime;
  uint32_t prime_bits = 0;
  uint32_t prime_words = 0;
  const Z1_BN_EC_METH* meth = nullptr;
  Z1_BN_CTX bn_ctx;
  ScalarMultiplication scalar_mult = nullptr;
  Z1_BN_EC_ACCEL_CTX accel;
};

// A failed _new leaves NULL. _free ends what _new made and ignores NULL.
LayerStatus Z1_BN_EC_CTX_new(Z1_BN_EC_CTX** ec, Z_DMEM* dmem);
void Z1_BN_EC_CTX_init(Z1_BN_EC_CTX& ec, Z_DMEM* dmem);
void Z1_BN_EC_CTX_free(Z1_BN_EC_CTX* ec);
inline void dispose(Z1_BN_EC_CTX* ec) { Z1_BN_EC_CTX_free(ec); }

// What Z1_BN_EC_CTX_set sets; anything else is ignored. The prime comes before the table.
enum : int32_t {
  kCurvePrime = 1,           // Z1_BN, copied
  kCurveMethod = 2,          // Z1_BN_EC_METH
  kCurveTable = 4,           // Bytes, held
  kCurveMultiplication = 5,  // ScalarMultiplication
};
LayerStatus Z1_BN_EC_CTX_set(Z1_BN_EC_CTX& ec, int32_t what, const void* value);

// Installs the table of a fixed point and the function that reads it.
LayerStatus Z1_BN_EC_CTX_set_accel_info(Z1_BN_EC_CTX& ec, Bytes table, ScalarMultiplication multiplication);

// r = k times the fixed point, with Z = 1 and coordinates below the prime. All that is read of `p`, which may be NULL,
// is whether it lies at infinity; then so does r. Without a fixed point it is kNoMethod.
LayerStatus Z1_BN_EC_CTX_scalar_mult(Z1_BN_EC_POINT& r, const Z1_BN& k, const Z1_BN_EC_POINT* p, Z1_BN_EC_CTX& ec);

}  // namespace velm
