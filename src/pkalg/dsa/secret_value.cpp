/*
 * Draws a number by rejection: random bytes are read as a number, 1 is added, and results of q - 1
 * or more are drawn again instead of being reduced, which would favour some values.
 */
#include "pkalg/dsa/secret_value.h"

#include "bignum/arithmetic.h"
#include "common/module/dmem/heap.h"

namespace velm {

LayerStatus draw_secret_value(Z1_BN& value, const Z1_BN& q, uint32_t size, Z_RAND_CTX* rand, Z1_BN_CTX& ctx) {
  Z1_BN bound(ctx.dmem);
  TRY(Z1_BN_sub(bound, q, Z1_BN_value_one(), ctx));
  if (Z1_BN_cmp(bound, Z1_BN_value_one(), ctx) <= 0) return LayerStatus::kBadParameter;
  if (size == 0 || size > byte_length(q)) return LayerStatus::kBadParameter;

  Buffer candidate;
  TRY(candidate.allocate(size, ctx.dmem));
  do {
    TRY(draw_exactly(rand, candidate));
    Z1_BN_bin2bn(value, candidate, ctx);
    // With q = 11 the bound is 10: a candidate of 8 gives 9 and is taken, while 9 gives 10 and is
    // drawn again.
    TRY(Z1_BN_add_signed_word(value, Sign::kPlus, 1, ctx));
  } while (Z1_BN_cmp(value, bound, ctx) >= 0);
  return LayerStatus::kOk;
}

}  // namespace velm
