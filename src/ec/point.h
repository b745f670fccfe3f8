// Points of a curve in Jacobian coordinates: (X, Y, Z) stands for the affine point (X / Z^2, Y / Z^3).
#pragma once

#include "bignum/number.h"

namespace velm {

// Like a number, a point allocates nothing until it is written, and its destructor wipes and frees what it holds.
struct Z1_BN_EC_POINT {
  Z1_BN_EC_POINT() = default;
  explicit Z1_BN_EC_POINT(Z_DMEM* mem) : coord_x(mem), coord_y(mem), coord_z(mem) {}

  Z1_BN coord_x;
  Z1_BN coord_y;
  Z1_BN coord_z;
  bool infinity = false;  // the coordinates then mean nothing
};

inline void Z1_BN_EC_POINT_init(Z1_BN_EC_POINT& point, Z_DMEM* dmem) { point = Z1_BN_EC_POINT(dmem); }

Sticky Z1_BN_EC_POINT_copy(Z1_BN_EC_POINT& dst, const Z1_BN_EC_POINT& src, Z1_BN_CTX& ctx);

// A finite point from big-endian fields of equal length: X and Y with Z = 1, or X, Y and Z. Nothing is validated.
Sticky Z1_BN_EC_POINT_read(Z1_BN_EC_POINT& point, Bytes bytes, Z1_BN_CTX& ctx);
Sticky Z1_BN_EC_POINT_proj_read(Z1_BN_EC_POINT& point, Bytes bytes, Z1_BN_CTX& ctx);

// The point at infinity in the form that is handed out, (0, 0, 1).
Sticky set_infinity(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);

}  // namespace velm
