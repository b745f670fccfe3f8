/*
 * Produces random bytes by scalar multiplication on one of three NIST curves: the state s moves on
 * to x(s * P) before each block, and the block is cut from x(s * Q). Seeds and additional input
 * reach s through derive, which condenses them to seedlen bits with Hash_df. What set stores waits
 * in DualEc until the instantiate command or a generate takes it. The digest has to be set before
 * instantiation, and generate refuses until an instantiation has succeeded.
 */
#include "random/dual_ec.h"

#include <algorithm>
#include <initializer_list>

#include "ec/curves.h"
#include "random/drbg.h"
#include "random/toolbox.h"

namespace velm {
namespace {

constexpr uint64_t kReseedInterval = uint64_t{1} << 32;  // in blocks
constexpr uint32_t kMaxSeedSize = ceil_div(521U, 8);

// A number of seedlen bits, big-endian.
class SeedValue {
 public:
  explicit SeedValue(const DualEcCurve& curve) : size_(curve.seed_size()) {}

  MutableBytes bytes() { return {storage_.data(), size_}; }

 private:
  Secret<kMaxSeedSize> storage_;
  uint32_t size_;
};

// Lives in the memory of ctx.state. `curve` refers to the method's static params, and both
// strengths start at the curve's own. The inputs hold no entropy context until one is attached.
struct DualEc {
  DualEc(const DualEcCurve& params, Z_DMEM* mem)
      : curve(params),
        inputs{.max_strength = params.strength, .strength = params.strength},
        s(params),
        scalar(mem),
        product(mem),
        previous_r(mem) {
    Z1_BN_EC_CTX_init(base_p, mem);
    Z1_BN_EC_CTX_init(base_q, mem);
  }

  const DualEcCurve& curve;
  DrbgInputs inputs;
  const void* digest = nullptr;  // the Z1_DGST_METH of Hash_df
  SeedValue s;
  uint64_t counter = 0;  // blocks since the last seeding

  Z1_BN_EC_CTX base_p;
  Z1_BN_EC_CTX base_q;
  Z1_BN scalar;  // s while it is multiplied
  Z1_BN_EC_POINT product;
  Z1_BN previous_r;  // for the continuous test
};

// value = Hash_df(the parts in a row, seedlen); a failure leaves it as it was. Each derivation has a context of its
// own, so that no seed material outlives it or finds its way into the next.
LayerStatus derive(Z_RAND_CTX& ctx, SeedValue& value, std::initializer_list<Bytes> parts) {
  const DualEc& state = state_of<DualEc>(ctx);
  // The digest has no default, so an instantiation without one ends here.
  if (state.digest == nullptr) return LayerStatus::kNoDigest;
  Owned<Z_RAND_CTX> hash_df;
  TRY(Z_RAND_CTX_new_random(hash_df.out(), Z_RAND_METH_hash_df(), ctx.mem));
  TRY(Z_RAND_CTX_set(hash_df.get(), kRandHashDf, kHashDfDigest, state.digest));
  // The Hash_df generator forgets this length after one request, which is enough since its context
  // serves just this derivation.
  TRY(Z_RAND_CTX_set(hash_df.get(), kRandHashDf, kHashDfOutputBits, &state.curve.seedlen));
  for (const Bytes part : parts) {
    // Absent parts add nothing. If every part is empty, the draw below fails, because Hash_df
    // refuses to answer without input.
    if (!part.empty()) TRY(Z_RAND_CTX_seed(hash_df.get(), part));
  }
  SeedValue derived(state.curve);
  TRY(draw_exactly(hash_df.get(), derived.bytes()));
  copy_bytes(value.bytes().data(), derived.bytes());
  return LayerStatus::kOk;
}

// Leaves x(s * B) in product.coord_x, for the fixed point B of `base`.
LayerStatus multiply(DualEc& state, Z1_BN_EC_CTX& base) {
  // The scalar keeps a copy of s after this returns. advance wipes it.
  TRY(Z1_BN_bin2bn(state.scalar, state.s.bytes(), base.bn_ctx));
  return Z1_BN_EC_CTX_scalar_mult(state.product, state.scalar, nullptr, base);
}

// s = x(s * P). The old s, from which earlier output follows, does not stay behind in the scalar.
LayerStatus advance(DualEc& state) {
  TRY(multiply(state, state.base_p));
  // Covers the whole capacity, not only the words in use, and comes before the number is set to
  // zero.
  wipe(state.scalar.words, state.scalar.capacity * sizeof *state.scalar.words);
  state.scalar.set_zero();
  return write_padded(state.s.bytes(), state.product.coord_x, state.base_p.bn_ctx);
}

// Fills at most one block from the rightmost outlen bits of r = x(s * Q).
LayerStatus next_block(DualEc& state, MutableBytes out) {
  // `out` must not be longer than a block. The state moves first, so the s that gives this block
  // is not the one that the previous call left.
  TRY(advance(state));
  TRY(multiply(state, state.base_q));
  ++state.counter;

  // A reference into `product`, which the next multiplication overwrites. Hence the copy into
  // previous_r.
  const Z1_BN& r = state.product.coord_x;
  Z1_BN_CTX& numbers = state.base_q.bn_ctx;
  // Compares all of r, not just the bits handed out, and does so before `out` is touched.
  if (Z1_BN_ucmp(r, state.previous_r, numbers) == 0) return LayerStatus::kFailed;
  TRY(Z1_BN_copy(state.previous_r, r, numbers));

  SeedValue written(state.curve);
  TRY(write_padded(written.bytes(), r, numbers));
  // On P-256, r is written as 32 bytes, the first 2 are dropped and 30 remain. On P-521, 63 of 66
  // remain. A shorter last piece takes the start of the block.
  copy_bytes(out.data(), written.bytes().last(state.curve.block_size()).first(out.size()));
  return LayerStatus::kOk;
}

// 10.3.1.2.
LayerStatus instantiate(Z_RAND_CTX& ctx) {
  DualEc& state = state_of<DualEc>(ctx);
  InstantiationInputs taken;
  TRY(state.inputs.gather_for_instantiation(taken));
  // A failure here or anywhere else in this function makes drbg_ctrl mark the context as needing
  // instantiation.
  if (state.inputs.addin.size() > kDualEcMaxInput) return LayerStatus::kBadLength;
  TRY(derive(ctx, state.s, {taken.entropy.bytes(), taken.nonce, state.inputs.addin}));
  state.counter = 0;

  // A block that is never handed out starts the continuous test.
  TRY(multiply(state, state.base_q));
  return Z1_BN_copy(state.previous_r, state.product.coord_x, state.base_q.bn_ctx);
}

// The standard's pad8: the bits of s moved up to the start of its first byte.
void pad8(MutableBytes padded, Bytes s, uint32_t spare_bits) {
  for (size_t i = 0; i < s.size(); ++i) {
    // The last byte has no successor and is filled up with zero bits.
    const uint32_t next = i + 1 < s.size() ? s[i + 1] : 0;
    // With the 7 spare bits of P-521, the bytes 01 80 begin the result with 80 | 40 = C0. With no
    // spare bits, next >> 8 is 0 and the bytes are copied unchanged.
    padded[i] = static_cast<uint8_t>(uint32_t{s[i]} << spare_bits | next >> (8 - spare_bits));
  }
}

// 10.3.1.3.
LayerStatus reseed(Z_RAND_CTX& ctx, Bytes addin) {
  DualEc& state = state_of<DualEc>(ctx);
  // Both refusals come before any entropy is drawn.
  if (out_of_service(ctx) || addin.size() > kDualEcMaxInput) return LayerStatus::kFailed;
  SeedInput entropy;
  TRY(state.inputs.gather_entropy_input(entropy));
  SeedValue padded(state.curve);
  pad8(padded.bytes(), state.s.bytes(), state.curve.spare_bits());
  // The old s is hashed in along with the fresh entropy. `padded` is a copy, so s can be the
  // target, and if this fails both s and the counter stay as they were. previous_r is kept too, so
  // the continuous test spans a reseed.
  TRY(derive(ctx, state.s, {padded.bytes(), entropy.bytes(), addin}));
  state.counter = 0;
  return LayerStatus::kOk;
}

// s = s xor Hash_df(addin, seedlen).
LayerStatus mix_in(Z_RAND_CTX& ctx, Bytes addin) {
  DualEc& state = state_of<DualEc>(ctx);
  SeedValue t(state.curve);
  // Derived into t and not into s, which is still needed for the xor.
  TRY(derive(ctx, t, {addin}));
  const MutableBytes s = state.s.bytes();
  xor_bytes(s.data(), s.data(), t.bytes().data(), s.size());
  return LayerStatus::kOk;
}

// 10.3.1.4.
LayerStatus generate(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  DualEc& state = state_of<DualEc>(ctx);
  if (out_of_service(ctx)) return LayerStatus::kFailed;
  // A reference, so that clearing it below clears the stored input.
  Bytes& addin = state.inputs.addin;
  if (addin.size() > kDualEcMaxInput) return LayerStatus::kBadLength;

  const size_t block_size = state.curve.block_size();
  // Looks ahead over the whole request. On P-256, 64 bytes need 3 blocks of 30, so a counter of
  // 2^32 - 3 may still serve them and ends at exactly 2^32, while one more forces a reseed first.
  const bool exhausted = state.counter > kReseedInterval - ceil_div(out.size(), block_size);
  if (exhausted || has_flag(ctx, kRandFlagPredictionResistance)) {
    // The additional input enters the state once, either through the reseed or through mix_in.
    TRY(reseed(ctx, addin));
  } else if (!addin.empty()) {
    TRY(mix_in(ctx, addin));
  }
  // Used up by this request. If the reseed or mix_in fails, it stays for the next one.
  addin = {};

  // The 64 bytes on P-256 are served as 30, 30 and 4.
  for (MutableBytes rest = out; !rest.empty();) TRY(next_block(state, take(rest, std::min(block_size, rest.size()))));
  // One more step after the last block, so that the s left behind is not the one that block was
  // computed from.
  TRY(advance(state));
  return report_filled(out, produced);
}

// Replaces s directly, without Hash_df, and leaves the counter and the flags alone. The value must
// have the full seed size and its spare bits clear: on P-521 a first byte of 01 passes and 02 is
// kBadValue.
LayerStatus write_state(DualEc& state, Bytes s) {
  if (s.data() == nullptr || s.size() != state.curve.seed_size()) return LayerStatus::kBadLength;
  if (s.front() >> (8 - state.curve.spare_bits()) != 0) return LayerStatus::kBadValue;
  copy_bytes(state.s.bytes().data(), s);
  return LayerStatus::kOk;
}

// The first word is the high one: {0, 5} gives 5.
uint64_t counter_of(const uint32_t (&words)[2]) { return uint64_t{words[0]} << kWordBits | words[1]; }

// The nonce and the additional input are kept as views, so the caller's bytes must live until they
// are used. The digest is the pointer itself. An unknown `sub` is ignored and answers kOk.
LayerStatus set_own(DualEc& state, int32_t sub, const void* value) {
  switch (sub) {
    case kDualEcMaxStrength: return state.inputs.set_max_strength(value_as<int32_t>(value), state.curve.strength);
    case kDualEcStrength: return state.inputs.set_strength(value_as<int32_t>(value));
    case kDualEcWriteState: return write_state(state, value_as<Bytes>(value));
    case kDualEcNonce: state.inputs.nonce = value_as<Bytes>(value); break;
    case kDualEcAdditionalInput: state.inputs.addin = value_as<Bytes>(value); break;
    case kDualEcDigest: state.digest = value; break;
    case kDualEcCounter: state.counter = counter_of(value_as<uint32_t[2]>(value)); break;
    default: break;
  }
  return LayerStatus::kOk;
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id == kRandDualEc) return set_own(state_of<DualEc>(ctx), sub, value);
  // The switch travels in `sub`; `value` is not read.
  if (id == kRandPredictionResistance) set_flag(ctx, kRandFlagPredictionResistance, sub != 0);
  return LayerStatus::kOk;
}

LayerStatus get(Z_RAND_CTX& ctx, int32_t id, int32_t /*sub*/, void* out) {
  return describe(id, out, "Elliptic Curve Random", state_of<DualEc>(ctx).curve.block_size());
}

LayerStatus ctrl(Z_RAND_CTX& ctx, int32_t command, int32_t sub, void* argument) {
  DualEc& state = state_of<DualEc>(ctx);
  // Answers with a view of the live state, which changes with the next request.
  if (command == kRandDualEc && sub == kDualEcReadState) return layer_answer<Bytes>(argument, state.s.bytes());
  return drbg_ctrl(ctx, state.inputs, instantiate, command, argument);
}

LayerStatus init(Z_RAND_CTX& ctx) {
  // The state is constructed in place, in the state_size bytes that the method record asks for.
  DualEc& state = *new (ctx.state) DualEc(value_as<DualEcCurve>(ctx.meth->params), ctx.mem);
  set_flag(ctx, kRandFlagNeedsInstantiation, true);  // anyone can tell what follows from s = 0
  TRY(state.curve.set_base_p(state.base_p));
  return state.curve.set_base_q(state.base_q);
}

// Table 4 of the standard.
constexpr DualEcCurve kP256 = {128, Z1_BN_EC_CTX_set_p256_base_fast, Z1_BN_EC_CTX_set_p256_base_q_fast, 256, 240, 31};
constexpr DualEcCurve kP384 = {192, Z1_BN_EC_CTX_set_p384_base_fast, Z1_BN_EC_CTX_set_p384_base_q_fast, 384, 368, 30};
// The only curve whose seedlen is not a whole number of bytes: 521 bits take 66 bytes and leave 7
// spare bits.
constexpr DualEcCurve kP521 = {256, Z1_BN_EC_CTX_set_p521_base_fast, Z1_BN_EC_CTX_set_p521_base_q_fast, 521, 504, 28};

// One record for each curve. They differ only in `params`, through which init finds its curve.
template <const DualEcCurve& kCurve>
constexpr Z_RAND_METH kMethod = {
    .init = init,
    .cleanup = destroy_state<DualEc>,
    .bytes = generate,
    .seed = reseed,
    .ctrl = ctrl,
    .get = get,
    .set = set,
    .params = &kCurve,
    .state_size = sizeof(DualEc),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_ecdrbg_p256() { return &kMethod<kP256>; }
const Z_RAND_METH* Z_RAND_METH_ecdrbg_p384() { return &kMethod<kP384>; }
const Z_RAND_METH* Z_RAND_METH_ecdrbg_p521() { return &kMethod<kP521>; }

}  // namespace velm
