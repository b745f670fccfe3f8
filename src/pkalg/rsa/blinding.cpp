// Blinding hides the input from the private exponentiation below, whose timing depends on it: the input is multiplied
// by r^e and the output by 1 / r. The base r is drawn once and squared after each use.

#include "bignum/arithmetic.h"
#include "bignum/exponentiation.h"
#include "bignum/random.h"
#include "pkalg/rsa/key.h"

namespace velm {
namespace {

// Without a generator, a base that has no inverse is moved on by this much.
constexpr uint32_t kBaseStep = 17;

// With a true RSA modulus the first base serves. With some others none ever would.
constexpr uint32_t kMaxBases = 256;

struct State {
  explicit State(Z_DMEM* mem) : scratch(mem), factor(mem), inverse(mem), modulus(mem), exponent(mem) {}

  Z_RAND_CTX* random = nullptr;
  bool initialised = false;  // factor and inverse belong together
  bool on = true;
  Z1_BN_CTX scratch;
  Z1_BN factor;  // r^e; until the initialisation, r itself or zero
  Z1_BN inverse;
  Z1_BN modulus;
  Z1_BN exponent;
  bool applied = false;
};

Sticky draw_base(State& state) {
  const auto bits = static_cast<int32_t>(Z1_BN_num_bits(state.modulus) - 1);
  return Z1_BN_rand(state.factor, state.random, bits, TopBits::kTwoSet, BottomBit::kAny, state.scratch);
}

LayerStatus initialise(State& state) {
  Z1_BN_CTX& ctx = state.scratch;
  if (state.exponent.is_zero()) return LayerStatus::kKeyRefused;
  if (state.factor.is_zero()) TRY(draw_base(state));
  for (uint32_t tries = 1; failed(Z1_BN_mod_inverse(state.inverse, state.factor, state.modulus, ctx)); ++tries) {
    if (ctx.error != LayerStatus::kNoInverse || tries == kMaxBases) return ctx.error;
    ctx.error = LayerStatus::kOk;
    TRY(state.random != nullptr ? draw_base(state) : Z1_BN_add_signed_word(state.factor, Sign::kPlus, kBaseStep, ctx));
  }
  TRY(Z1_BN_mod_exp(state.factor, state.factor, state.exponent, state.modulus, ctx));
  state.initialised = true;
  return LayerStatus::kOk;
}

LayerStatus z2_alg_rsa_blinding(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  if ((word & kBlockKindMask) != kNumberBlock) return LayerStatus::kRefused;
  auto& state = state_of<State>(ctx);
  state.applied = state.on && (word & (kOpSign | kOpDecrypt)) != 0;
  if (!state.applied) return call_next(ctx, block, word);

  const auto& io = block_as<Z2_ALG_BN_IO>(block);
  const auto multiply = [&](Z1_BN& x, const Z1_BN& y) { return Z1_BN_mod_mul(x, x, y, state.modulus, state.scratch); };
  state.scratch.error = LayerStatus::kOk;
  TRY(check_representative(*io.in, state.modulus, state.scratch));  // the product below would hide an excess
  if (!state.initialised) TRY(initialise(state));
  TRY(multiply(*io.in, state.factor));
  TRY(call_next(ctx, block, word));
  TRY(multiply(*io.out, state.inverse));

  state.initialised = false;  // until both have been squared
  TRY(multiply(state.factor, state.factor));
  TRY(multiply(state.inverse, state.inverse));
  state.initialised = true;
  return LayerStatus::kOk;
}

Z1_BN* number_of(State& state, AlgItem item) {
  if (item == kItemRsaModulus) return &state.modulus;
  if (item == kItemRsaPublicExponent) return &state.exponent;
  return item == kItemBlindingFactor ? &state.factor : nullptr;
}

LayerStatus z2_alg_rsa_blinding_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  auto& state = state_of<State>(ctx);
  if (Z1_BN* const number = number_of(state, item)) {
    state.initialised = false;
    TRY(load_number(*number, value));
  } else if (item == kItemBlindingMode) {
    state.initialised = false;
    state.on = (value_as<uint32_t>(value) & kBlindingOn) != 0;
  } else if (item == kItemRandom) {
    state.random = object_as<Z_RAND_CTX>(value);
  }
  return z2_alg_set_chain(ctx, item, value);
}

LayerStatus z2_alg_rsa_blinding_get(Z2_ALG_CTX& ctx, AlgItem item, void* out) {
  if (item.type != kAlgBlinding && ctx.next != nullptr) return z2_alg_get_chain(ctx, item, out);
  if (item != kItemBlindingMode) return LayerStatus::kNotSupported;
  if (out == nullptr) return LayerStatus::kOk;
  const auto& state = state_of<State>(ctx);
  return layer_answer<uint32_t>(out, (state.on ? kBlindingOn : 0) | (state.applied ? kBlindingApplied : 0));
}

constexpr Z2_ALG_METH kBlinding = {
    .op = z2_alg_rsa_blinding,
    .ctrl = state_ctrl<State>,
    .set = z2_alg_rsa_blinding_set,
    .get = z2_alg_rsa_blinding_get,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_rsa_blinding() { return &kBlinding; }

}  // namespace velm
