/*
 * Fills, copies and resets Jacobian points coordinate by coordinate, letting errors gather in ctx
 * so that one result at the end answers for all the steps.
 */
#include "ec/point.h"

namespace velm {

Sticky Z1_BN_EC_POINT_copy(Z1_BN_EC_POINT& dst, const Z1_BN_EC_POINT& src, Z1_BN_CTX& ctx) {
  Z1_BN_copy(dst.coord_x, src.coord_x, ctx);
  Z1_BN_copy(dst.coord_y, src.coord_y, ctx);
  Z1_BN_copy(dst.coord_z, src.coord_z, ctx);
  // After a failed copy the old flag stays, though some coordinates may already be replaced.
  if (ctx.ok()) dst.infinity = src.infinity;
  return ctx.error;
}

Sticky Z1_BN_EC_POINT_read(Z1_BN_EC_POINT& point, Bytes bytes, Z1_BN_CTX& ctx) {
  const size_t size = bytes.size() / 2;
  point.infinity = false;
  Z1_BN_bin2bn(point.coord_x, take(bytes, size), ctx);
  Z1_BN_bin2bn(point.coord_y, take(bytes, size), ctx);
  return Z1_BN_set_word(point.coord_z, 1, ctx);
}

Sticky Z1_BN_EC_POINT_proj_read(Z1_BN_EC_POINT& point, Bytes bytes, Z1_BN_CTX& ctx) {
  const size_t size = bytes.size() / 3;
  // 96 bytes make fields of 32: the first 64 go through the affine reader, whose Z = 1 is then
  // overwritten.
  Z1_BN_EC_POINT_read(point, take(bytes, 2 * size), ctx);
  return Z1_BN_bin2bn(point.coord_z, take(bytes, size), ctx);
}

Sticky set_infinity(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx) {
  point.infinity = true;
  point.coord_x.set_zero();
  point.coord_y.set_zero();
  return Z1_BN_set_word(point.coord_z, 1, ctx);
}

}  // namespace velm
