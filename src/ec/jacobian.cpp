#include "ec/jacobian.h"

#include "ec/field.h"

namespace velm {
namespace {

// The field of one point operation, so that its formulas read as in the standard, and the temporaries that they use.
class Field {
 public:
  explicit Field(Z1_BN_EC_CTX& ec) : ec_(ec), frame_(ec.bn_ctx) {}

  Z1_BN& temporary() { return frame_.take(); }

  void add(Z1_BN& r, Z1_BN& a, Z1_BN& b) { z1_bn_ec_mod_add(r, a, b, ec_); }
  void sub(Z1_BN& r, Z1_BN& a, Z1_BN& b) { z1_bn_ec_mod_sub(r, a, b, ec_); }
  void twice(Z1_BN& r, Z1_BN& a) { z1_bn_ec_mod_lshift1(r, a, ec_); }
  void four_times(Z1_BN& r, Z1_BN& a) { z1_bn_ec_mod_lshift2(r, a, ec_); }
  void mul(Z1_BN& r, Z1_BN& a, Z1_BN& b) { ec_.meth->field_mul(r, a, b, ec_); }
  void sqr(Z1_BN& r, Z1_BN& a) { ec_.meth->field_sqr(r, a, ec_); }
  void copy(Z1_BN& r, const Z1_BN& a) { Z1_BN_copy(r, a, ec_.bn_ctx); }
  bool is_zero(const Z1_BN& a) const { return z1_bn_ec_mod_is_zero(a, ec_); }

  // r = r * a, by way of `spare`.
  void scale(Z1_BN& r, Z1_BN& a, Z1_BN& spare) {
    mul(spare, r, a);
    copy(r, spare);
  }

  // x = x * z^2 and y = y * z^3.
  void rescale(Z1_BN& x, Z1_BN& y, Z1_BN& z, Z1_BN& power, Z1_BN& spare) {
    if (z.is_one()) return;
    sqr(power, z);
    scale(x, power, spare);
    mul(spare, y, power);
    mul(y, spare, z);
  }

 private:
  Z1_BN_EC_CTX& ec_;
  ScratchFrame frame_;
};

// IEEE 1363, A.10.5, for two finite points. Answers false, with p spoilt, when they turn out to be the same point.
bool add_if_distinct(Z1_BN_EC_POINT& p, Z1_BN_EC_POINT& q, Z1_BN_EC_CTX& ec) {
  Field f(ec);
  Z1_BN& x = p.coord_x;
  Z1_BN& y = p.coord_y;
  Z1_BN& z = p.coord_z;
  Z1_BN& t = f.temporary();
  Z1_BN& m = f.temporary();
  Z1_BN& w = f.temporary();
  Z1_BN& r = f.temporary();
  Z1_BN& a = f.temporary();
  Z1_BN& b = f.temporary();

  // Both points are brought to the denominator Z1 Z2: p as (U1, S1) in (x, y), and q as (U2, S2) in (t, m).
  f.copy(t, q.coord_x);
  f.copy(m, q.coord_y);
  f.rescale(t, m, z, a, b);
  f.rescale(x, y, q.coord_z, a, b);

  f.sub(w, t, x);  // W = U2 - U1
  f.sub(r, m, y);  // R = S2 - S1
  if (f.is_zero(w)) {
    p.infinity = !f.is_zero(r);
    return p.infinity;
  }
  f.add(t, t, x);  // T = U1 + U2
  f.add(m, m, y);  // M = S1 + S2

  f.scale(z, w, a);  // Z3 = Z1 Z2 W
  if (!q.coord_z.is_one()) f.scale(z, q.coord_z, a);
  p.infinity = f.is_zero(z);

  f.sqr(a, w);
  f.mul(b, a, w);  // W^3
  f.mul(w, a, t);  // T W^2
  f.sqr(a, r);
  f.sub(x, a, w);  // X3 = R^2 - T W^2

  f.twice(t, x);
  f.sub(a, w, t);  // V = T W^2 - 2 X3
  f.mul(t, m, b);
  f.mul(m, a, r);
  f.sub(y, m, t);
  z1_bn_ec_mod_halve(y, ec);  // Y3 = (V R - M W^3) / 2
  return true;
}

}  // namespace

Sticky Z1_BN_EC_proj_add(Z1_BN_EC_POINT& p, Z1_BN_EC_POINT& q, Z1_BN_EC_CTX& ec) {
  if (!ec.ok() || q.infinity) return ec.error();
  if (p.infinity) return Z1_BN_EC_POINT_copy(p, q, ec.bn_ctx);
  if (&p != &q && add_if_distinct(p, q, ec)) return ec.error();
  Z1_BN_EC_POINT_copy(p, q, ec.bn_ctx);
  return Z1_BN_EC_proj_double(p, ec);
}

// IEEE 1363, A.10.4.
Sticky Z1_BN_EC_proj_double(Z1_BN_EC_POINT& p, Z1_BN_EC_CTX& ec) {
  if (!ec.ok() || p.infinity) return ec.error();
  Field f(ec);
  Z1_BN& x = p.coord_x;
  Z1_BN& y = p.coord_y;
  Z1_BN& z = p.coord_z;
  Z1_BN& m = f.temporary();
  Z1_BN& s = f.temporary();
  Z1_BN& t = f.temporary();
  Z1_BN& a = f.temporary();
  Z1_BN& b = f.temporary();

  // m = X^2 - Z^4, and Z' = 2 Y Z.
  if (z.is_one()) {
    f.sqr(m, x);
    z1_bn_ec_mod_sub_one(m, ec);
    f.twice(z, y);
  } else {
    f.sqr(t, z);
    f.add(a, x, t);
    f.sub(b, x, t);
    f.mul(m, a, b);
    f.mul(t, y, z);
    f.twice(z, t);
  }
  p.infinity = f.is_zero(z);
  if (p.infinity) return ec.error();

  f.twice(a, m);
  f.add(m, m, a);  // M = 3 (X^2 - Z^4)
  f.sqr(a, y);
  f.mul(s, a, x);
  f.four_times(s, s);  // S = 4 X Y^2
  f.sqr(t, a);
  f.four_times(t, t);
  f.twice(t, t);  // T = 8 Y^4

  f.sqr(a, m);
  f.sub(a, a, s);
  f.sub(x, a, s);  // X' = M^2 - 2 S
  f.sub(a, s, x);
  f.mul(b, m, a);
  f.sub(y, b, t);  // Y' = M (S - X') - T
  return ec.error();
}

Sticky Z1_BN_EC_proj_to_affine(Z1_BN_EC_POINT& p, Z1_BN_EC_CTX& ec) {
  if (p.infinity) return set_infinity(p, ec.bn_ctx);
  Field f(ec);
  Z1_BN& inverse = f.temporary();
  Z1_BN& a = f.temporary();
  Z1_BN& b = f.temporary();

  ec.meth->field_inv(inverse, p.coord_z, ec.prime, ec.bn_ctx);
  f.rescale(p.coord_x, p.coord_y, inverse, a, b);
  z1_bn_ec_mod_finish(p.coord_x, ec);
  z1_bn_ec_mod_finish(p.coord_y, ec);
  return Z1_BN_set_word(p.coord_z, 1, ec.bn_ctx);
}

}  // namespace velm
