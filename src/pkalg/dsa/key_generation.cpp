// DSA key pairs on given domain parameters (FIPS 186-3, B.1.2).

#include "pkalg/dsa/dsa.h"
#include "pkalg/dsa/secret_value.h"
#include "pkalg/key_pair.h"

namespace velm {
namespace {

constexpr uint32_t kContextIndex = 1;  // by which a query names the exponentiation context

// The layer's state between calls. The pair holds p, g, x and y, and q is kept beside it because
// the pair has no field for it.
struct KeyGenerator {
  explicit KeyGenerator(Z_DMEM* mem) : pair(mem), q(mem) {}

  KeyPair pair;
  Z1_BN q;
  // Size of a drawn x. Setting q overwrites it with the bit length of q, so another size has to be
  // set after q.
  uint32_t private_bits = 0;
};

LayerStatus z2_alg_dsagen(Z2_ALG_CTX& layer, void* /*block*/, uint32_t word) {
  TRY(accept(word, kNoBlock, kOpGenerateKey));
  auto& state = state_of<KeyGenerator>(layer);
  KeyPair& pair = state.pair;
  if (pair.prime().is_zero() || state.q.is_zero() || pair.generator().is_zero()) return LayerStatus::kMissingValue;
  // The draw runs only while the pair holds no x, so a repeated run keeps the first x until a
  // parameter changes. Bits round up to whole bytes: 160 give 20, 161 give 21. A size of 0, or of
  // more bytes than q has, fails in draw_secret_value.
  return pair.complete(
      [&](Z1_BN& x) { return draw_secret_value(x, state.q, ceil_div(state.private_bits, 8), pair.rand, pair.ctx); });
}

LayerStatus z2_alg_dsagen_set(Z2_ALG_CTX& layer, AlgItem item, const void* value) {
  auto& state = state_of<KeyGenerator>(layer);
  if (item == kItemDsaGivenP) return state.pair.set_prime(value);
  if (item == kItemDsaGivenG) return state.pair.set_generator(value);
  if (item == kItemDsaGivenPublic) return state.pair.set_public(value);
  if (item == kItemDsaGivenPrivate) return state.pair.set_private(value);
  if (item == kItemDsaGivenQ) {
    // Going through set_parameter makes a changed q drop an x that was drawn for the old one. A
    // failed load returns before private_bits is touched.
    TRY(state.pair.set_parameter(state.q, value));
    state.private_bits = Z1_BN_num_bits(state.q);
  }
  if (item == kItemDsaPrivateBits) state.private_bits = value_as<uint32_t>(value);
  state.pair.set_generic(item, value);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsagen_get(Z2_ALG_CTX& layer, AlgItem item, void* out) {
  const KeyPair& pair = state_of<KeyGenerator>(layer).pair;
  if (item == kItemDsaPublic) return answer_number(out, pair.public_value());
  if (item == kItemDsaPrivate) return answer_number(out, pair.private_value());
  if (item == kQueryMethodName) return pair.answer_method_name(out, kContextIndex);
  return LayerStatus::kNotSupported;
}

constexpr Z2_ALG_METH kKeyGeneration = {
    .op = z2_alg_dsagen,
    .ctrl = state_ctrl<KeyGenerator>,
    .set = z2_alg_dsagen_set,
    .get = z2_alg_dsagen_get,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_dsagen() { return &kKeyGeneration; }

}  // namespace velm
