// DSA signatures as r || s (FIPS 186-3, 4.6 and 4.7).

#include "bignum/arithmetic.h"
#include "bignum/exponentiation.h"
#include "pkalg/dsa/dsa.h"
#include "pkalg/dsa/secret_value.h"
#include "pkalg/layer.h"

namespace velm {
namespace {

// No exponentiation context outlives an operation, so there is no method to name.
constexpr AlgMethodName kMethodName = {"bn_me", 4};

// State of both signature layers. Signing reads x and verification reads y, so a key needs only
// the half that its operation uses.
struct DsaKey {
  explicit DsaKey(Z_DMEM* mem) : p(mem), q(mem), g(mem), y(mem), x(mem), ctx(mem) {}

  Z1_BN p, q, g, y, x;  // zero until set
  Z1_BN_CTX ctx;
  Z_RAND_CTX* rand = nullptr;
};

// `value` is the half of the pair that the operation needs.
LayerStatus z2_alg_dsa_init(const DsaKey& key, const Z1_BN& value) {
  if (key.p.is_zero() || key.q.is_zero() || key.g.is_zero()) return LayerStatus::kMissingValue;
  // An error that an earlier operation left in the context stops this one before it computes
  // anything.
  TRY(key.ctx.error);
  return value.is_zero() ? LayerStatus::kMissingValue : LayerStatus::kOk;
}

LayerStatus z2_alg_dsa_sign(Z2_ALG_CTX& layer, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpSign));
  const auto& io = block_as<Z2_ALG_IO>(block);
  auto& key = state_of<DsaKey>(layer);
  Z1_BN_CTX& ctx = key.ctx;
  TRY(z2_alg_dsa_init(key, key.x));
  // q must fill 20 bytes, since r and s are written into fields of that size, and the digest must
  // have exactly 20 bytes too.
  if (byte_length(key.q) != kDsaValueSize || io.in.size() != kDsaValueSize || io.out.size() < kDsaSignatureSize) {
    return LayerStatus::kBadLength;
  }

  Z1_BN m(layer.mem), k(layer.mem), r(layer.mem), s(layer.mem);
  TRY(Z1_BN_bin2bn(m, io.in, ctx));
  if (m.is_zero() || m.is_one()) return LayerStatus::kBadValue;
  // Each signature needs a fresh, secret k: two signatures with the same k would let anyone solve
  // for x. As k lies between 1 and q - 2, it has an inverse modulo the prime q.
  TRY(draw_secret_value(k, key.q, kDsaValueSize, key.rand, ctx));

  // r = (g^k mod p) mod q
  Z1_BN_ME_CTX me(layer.mem);
  // From here on the results go unchecked. An error stays in ctx, and the last write_padded
  // answers it.
  set_modulus(me, key.p, ctx);
  Z1_BN_ME_CTX_mod_exp(me, r, key.g, &k, ctx);
  Z1_BN_mod(r, r, key.q, ctx);

  // s = (m + x r) / k mod q
  Z1_BN_mod_inverse(k, k, key.q, ctx);
  Z1_BN_mod_mul(s, key.x, r, key.q, ctx);
  // The sum may exceed q; the multiplication below reduces it. With q = 11, x = 3, r = 5, m = 9
  // and k = 4: x r = 4, the sum is 13, the inverse of k is 3, and s = 39 mod 11 = 6.
  Z1_BN_add(s, s, m, ctx);
  Z1_BN_mod_mul(s, s, k, key.q, ctx);

  write_padded(io.out.first(kDsaValueSize), r, ctx);
  // An error anywhere in the computation returns here, before out_len is set.
  TRY(write_padded(io.out.subspan(kDsaValueSize, kDsaValueSize), s, ctx));
  *io.out_len = kDsaSignatureSize;
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsa_verify(Z2_ALG_CTX& layer, void* block, uint32_t word) {
  TRY(accept(word, kVerifyBlock, kOpVerify));
  const auto& io = block_as<Z2_ALG_VERIFY_IO>(block);
  auto& key = state_of<DsaKey>(layer);
  Z1_BN_CTX& ctx = key.ctx;
  // The verdict is separate from the status. It starts as false, so an early return cannot leave a
  // true one behind.
  io.report(false);
  TRY(z2_alg_dsa_init(key, key.y));
  if (io.sig.size() != kDsaSignatureSize) return LayerStatus::kBadLength;

  Z1_BN m(layer.mem), r(layer.mem), s(layer.mem);
  Z1_BN_bin2bn(m, io.data, ctx);
  Z1_BN_bin2bn(r, io.sig.first(kDsaValueSize), ctx);
  TRY(Z1_BN_bin2bn(s, io.sig.last(kDsaValueSize), ctx));
  const auto in_range = [&](const Z1_BN& value) { return !value.is_zero() && Z1_BN_cmp(value, key.q, ctx) < 0; };
  // A value outside 1 to q - 1 makes the signature invalid, which is a verdict and no error, hence
  // kOk. It also keeps a zero s away from the inversion.
  if (!in_range(r) || !in_range(s)) return LayerStatus::kOk;

  Z1_BN w(layer.mem), u1(layer.mem), u2(layer.mem), v(layer.mem);
  Z1_BN_mod_inverse(w, s, key.q, ctx);
  Z1_BN_mod_mul(u1, m, w, key.q, ctx);
  Z1_BN_mod_mul(u2, r, w, key.q, ctx);
  // For a genuine signature u1 + x u2 = k mod q, so v comes out as r. With the numbers used for
  // signing, w = 2, u1 = 7, u2 = 10, and 7 + 3 * 10 = 37 = 4 mod 11, which is k.
  Z1_BN_mod_exp2_mont(v, key.g, u1, key.y, u2, key.p, ctx);
  // The status is checked before the comparison, so that numbers from a failed computation never
  // decide the verdict.
  TRY(Z1_BN_mod(v, v, key.q, ctx));
  io.report(Z1_BN_cmp(v, r, ctx) == 0);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsa_set(Z2_ALG_CTX& layer, AlgItem item, const void* value) {
  auto& key = state_of<DsaKey>(layer);
  if (item == kItemDsaP) return load_number(key.p, value);
  if (item == kItemDsaQ) return load_number(key.q, value);
  if (item == kItemDsaG) return load_number(key.g, value);
  if (item == kItemDsaPublic) return load_number(key.y, value);
  if (item == kItemDsaPrivate) return load_number(key.x, value);
  // Refuses the items of this type that only parameter generation answers, such as the counter
  // with id 9. Items of other types that are not used here pass with kOk.
  if (item.type == kAlgDsaKey && item.id > kItemDsaPrivate.id) return LayerStatus::kBadParameter;
  if (item == kItemRandom) key.rand = object_as<Z_RAND_CTX>(value);
  if (item == kItemLibrary) key.ctx.lib = object_as<Z1_BN_LIB>(value);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsa_get(Z2_ALG_CTX& layer, AlgItem item, void* out) {
  if (item == kItemMaxOutputLength) return layer_answer<uint32_t>(out, kDsaSignatureSize);
  if (item == kQueryModulusLength) return layer_answer<uint32_t>(out, byte_length(state_of<DsaKey>(layer).p));
  if (item == kQueryMethodName) return layer_answer<AlgMethodName>(out, kMethodName);
  return LayerStatus::kNotSupported;
}

constexpr Z2_ALG_METH kSign = {
    .op = z2_alg_dsa_sign,
    .ctrl = state_ctrl<DsaKey>,
    .set = z2_alg_dsa_set,
    .get = z2_alg_dsa_get,
};

constexpr Z2_ALG_METH kVerify = {
    .op = z2_alg_dsa_verify,
    .ctrl = state_ctrl<DsaKey>,
    .set = z2_alg_dsa_set,
    .get = z2_alg_dsa_get,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_dsa_sign() { return &kSign; }
const Z2_ALG_METH* Z2_ALG_METH_dsa_verify() { return &kVerify; }

}  // namespace velm
