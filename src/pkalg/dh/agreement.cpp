// Diffie-Hellman key agreement (PKCS #3). Phase 1 makes the own pair, phase 2 a secret shared with a peer.

#include <algorithm>

#include "bignum/arithmetic.h"
#include "bignum/random.h"
#include "pkalg/dh/dh.h"
#include "pkalg/key_pair.h"

namespace velm {
namespace {

constexpr uint32_t kContextIndex = 0;  // by which a query names the exponentiation context

struct Agreement {
  explicit Agreement(Z_DMEM* mem) : pair(mem), order(mem) {}

  KeyPair pair;
  Z1_BN order;  // q, or zero where the parameters lack it
  uint32_t private_bits = 0;
};

// SP 800-56A, 5.6.1.1.4: x = c + 1 for the first c of `bits` random bits that is at most M - 2, M = min(2^bits, q).
// So x lies in [1, q - 1]. Bits beyond those of q would only make candidates to throw away.
LayerStatus draw_below_order(Z1_BN& x, const Z1_BN& order, uint32_t bits, KeyPair& pair) {
  Z1_BN_CTX& ctx = pair.ctx;
  const uint32_t order_bits = Z1_BN_num_bits(order);
  bits = std::min(bits, order_bits);
  Z1_BN greatest(ctx.dmem);  // M - 1
  TRY(bits < order_bits ? Z1_BN_set_bit(greatest, bits, ctx) : Z1_BN_copy(greatest, order, ctx));
  TRY(Z1_BN_sub(greatest, greatest, Z1_BN_value_one(), ctx));
  if (Z1_BN_cmp(greatest, Z1_BN_value_one(), ctx) < 0) return LayerStatus::kBadParameter;  // no x at all
  do {
    TRY(Z1_BN_rand(x, pair.rand, static_cast<int32_t>(bits), TopBits::kAny, BottomBit::kAny, ctx));
    TRY(Z1_BN_add_signed_word(x, Sign::kPlus, 1, ctx));
  } while (Z1_BN_cmp(x, greatest, ctx) > 0);
  return LayerStatus::kOk;
}

LayerStatus phase_1(Agreement& state) {
  KeyPair& pair = state.pair;
  if (!state.order.is_zero()) {
    return pair.complete([&](Z1_BN& x) { return draw_below_order(x, state.order, state.private_bits, pair); });
  }
  const auto bits = static_cast<int32_t>(state.private_bits);  // one that turns negative is refused by the draw
  return pair.complete(
      [&](Z1_BN& x) { return Z1_BN_rand(x, pair.rand, bits, TopBits::kAny, BottomBit::kAny, pair.ctx); });
}

LayerStatus phase_2(KeyPair& pair, const Z2_ALG_IO& io) {
  if (!pair.is_complete()) return LayerStatus::kRefused;
  Z1_BN_CTX& ctx = pair.ctx;
  Z1_BN peer(ctx.dmem), minus_one(ctx.dmem), secret(ctx.dmem);
  Z1_BN_bin2bn(peer, io.in, ctx);
  TRY(Z1_BN_sub(minus_one, pair.prime(), Z1_BN_value_one(), ctx));

  // With 0, 1 or p - 1 the peer would dictate the secret. The order of the group is not known here.
  if (peer.is_zero() || peer.is_one() || Z1_BN_cmp(peer, minus_one, ctx) >= 0) return LayerStatus::kBadData;
  TRY(pair.raise(secret, peer));
  return write_number(io.out, io.out_len, secret);
}

LayerStatus z2_alg_dh(Z2_ALG_CTX& layer, void* block, uint32_t word) {
  const bool is_phase_1 = is_operation(word, kWordBlock, kOpPhase1);
  if (!is_phase_1) TRY(accept(word, kByteBlock, kOpPhase2));
  auto& state = state_of<Agreement>(layer);
  TRY(state.pair.prepare());
  return is_phase_1 ? phase_1(state) : phase_2(state.pair, block_as<Z2_ALG_IO>(block));
}

LayerStatus z2_alg_dh_set(Z2_ALG_CTX& layer, AlgItem item, const void* value) {
  auto& state = state_of<Agreement>(layer);
  if (item == kItemDhGenerator) return state.pair.set_generator(value);
  if (item == kItemDhPublic) return state.pair.set_public(value);
  if (item == kItemDhPrivate) return state.pair.set_private(value);
  if (item == kItemDhOrder) return state.pair.set_parameter(state.order, value);
  if (item == kItemDhPrime) {
    TRY(state.pair.set_prime(value));
    state.private_bits = Z1_BN_num_bits(state.pair.prime());
  }
  if (item == kItemDhPrivateBits) state.private_bits = value_as<uint32_t>(value);
  state.pair.set_generic(item, value);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dh_get(Z2_ALG_CTX& layer, AlgItem item, void* out) {
  const KeyPair& pair = state_of<Agreement>(layer).pair;
  if (item == kItemDhPublic) return answer_number(out, pair.public_value());
  if (item == kItemDhPrivate) return answer_number(out, pair.private_value());
  if (item == kItemMaxOutputLength || item == kItemModulusLength || item == kQueryModulusLength) {
    return layer_answer<uint32_t>(out, byte_length(pair.prime()));
  }
  if (item == kItemMethodName || item == kQueryMethodName) return pair.answer_method_name(out, kContextIndex);
  return LayerStatus::kNotSupported;
}

constexpr Z2_ALG_METH kAgreement = {
    .op = z2_alg_dh,
    .ctrl = state_ctrl<Agreement>,
    .set = z2_alg_dh_set,
    .get = z2_alg_dh_get,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_dh() { return &kAgreement; }

}  // namespace velm
