/*
 * Builds curve contexts, fills them piece by piece and sends multiplications to the installed
 * function. The prime fixes the coordinate size by which a table is measured, so it has to be set
 * before the table. Errors of the number arithmetic stay in bn_ctx, while a refused table is only
 * returned.
 */
#include "ec/context.h"

#include "bignum/record.h"
#include "common/support/value.h"

namespace velm {
namespace {

Sticky set_prime(Z1_BN_EC_CTX& ec, const Z1_BN& prime) {
  if (failed(Z1_BN_copy(ec.prime, prime, ec.bn_ctx))) return ec.error();
  ec.prime_bits = Z1_BN_num_bits(prime);
  ec.prime_words = prime.used;
  ec.accel.coord_bytes = byte_length(prime);

  // Room for double-width products, so that the temporaries never have to move.
  ScratchFrame frame(ec.bn_ctx);
  // A failed request shows up in the error returned below.
  for (uint32_t i = 0; i < Z1_BN_EC_CTX::kTemporaries; ++i) frame.take_words(2 * ec.prime_words);
  return ec.error();
}

}  // namespace

LayerStatus Z1_BN_EC_CTX_new(Z1_BN_EC_CTX** ec, Z_DMEM* dmem) { return new_record(ec, dmem, Z1_BN_EC_CTX_init); }

void Z1_BN_EC_CTX_init(Z1_BN_EC_CTX& ec, Z_DMEM* dmem) {
  ec = {.dmem = dmem, .base = Z1_BN_EC_POINT(dmem), .prime = Z1_BN(dmem), .bn_ctx = Z1_BN_CTX(dmem)};
  // The accelerator's scratch points need the allocator too, which its defaults do not give them.
  Z1_BN_EC_ACCEL_CTX_init(ec.accel, dmem);
}

void Z1_BN_EC_CTX_free(Z1_BN_EC_CTX* ec) { free_record(ec); }

LayerStatus Z1_BN_EC_CTX_set(Z1_BN_EC_CTX& ec, int32_t what, const void* value) {
  // After an earlier failure nothing more is set.
  TRY(ec.error());
  switch (what) {
    case kCurvePrime: return set_prime(ec, value_as<Z1_BN>(value));
    case kCurveTable: return Z1_BN_EC_ACCEL_CTX_set_accel_table(ec.accel, value_as<Bytes>(value));
    // Only the address is kept, so the record must outlive the context.
    case kCurveMethod: ec.meth = &value_as<Z1_BN_EC_METH>(value); break;
    case kCurveMultiplication: ec.scalar_mult = value_as<ScalarMultiplication>(value); break;
    default: break;
  }
  return LayerStatus::kOk;
}

LayerStatus Z1_BN_EC_CTX_set_accel_info(Z1_BN_EC_CTX& ec, Bytes table, ScalarMultiplication multiplication) {
  // Stays installed even if the table is refused; with no shape set, the comb then answers
  // kRefused.
  ec.scalar_mult = multiplication;
  return Z1_BN_EC_ACCEL_CTX_set_accel_table(ec.accel, table);
}

LayerStatus Z1_BN_EC_CTX_scalar_mult(Z1_BN_EC_POINT& r, const Z1_BN& k, const Z1_BN_EC_POINT* p, Z1_BN_EC_CTX& ec) {
  // Tested before the function pointer, so a zero scalar gives infinity even without a fixed
  // point.
  if (k.is_zero() || (p != nullptr && p->infinity)) return set_infinity(r, ec.bn_ctx);
  if (ec.scalar_mult == nullptr) return LayerStatus::kNoMethod;
  return ec.scalar_mult(r, k, p, ec);
}

}  // namespace velm
