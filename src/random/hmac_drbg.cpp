// HMAC_DRBG, SP 800-90, 10.1.2, with a continuous test of its output blocks.
#include "random/drbg.h"
#include "random/toolbox.h"
#include "symmetric/digest/digest.h"

namespace velm {
namespace {

// In requests, whatever their length.
constexpr uint64_t kReseedInterval = uint64_t{1} << 48;
constexpr uint32_t kSha224Length = 28;

struct HmacDrbg {
  Owned<Z1_DGST_CTX> hmac;
  // Has to be cleared whenever K, outlen or the `hmac` object changes, or mac goes on with the old
  // key.
  bool keyed;  // whether `hmac` is ready for the present K
  DrbgInputs inputs;
  std::array<uint8_t, kMaxDigestSize> k;
  std::array<uint8_t, kMaxDigestSize> v;
  // The length of the digest in use. Only this many bytes of k and v count.
  uint32_t outlen;
  uint64_t counter;

  MutableBytes key() { return {k.data(), outlen}; }
  MutableBytes value() { return {v.data(), outlen}; }

  LayerStatus mac(std::initializer_list<Bytes> message, uint8_t* out) {
    // The key is set only when K has changed, so the blocks of one request share one key setup.
    if (!keyed) TRY(Z1_DGST_CTX_set_key(hmac.get(), key()));
    keyed = true;
    return digest_pieces(hmac.get(), message, out);
  }

  // V = HMAC(K, V).
  LayerStatus advance_value() { return mac({value()}, v.data()); }

  // 10.1.2.2. The provided data is first || second || third.
  LayerStatus update(Bytes first, Bytes second = {}, Bytes third = {}) {
    // Only `first` decides on the second round, so a caller must put the part that is never empty
    // there. Instantiation and reseeding pass the entropy input, which cannot be empty once it has
    // been gathered.
    const uint8_t rounds = first.empty() ? 1 : 2;
    for (uint8_t round = 0; round < rounds; ++round) {
      // The byte between V and the data is the round number, 0 and then 1, which keeps the two
      // computations of K apart.
      TRY(mac({value(), raw_bytes(round), first, second, third}, k.data()));
      // V must be advanced under the new K, so the key is set again before the next line's HMAC.
      keyed = false;
      TRY(advance_value());
    }
    return LayerStatus::kOk;
  }
};

// 10.1.2.3.
LayerStatus instantiate(Z_RAND_CTX& ctx) {
  auto& self = state_of<HmacDrbg>(ctx);
  InstantiationInputs taken;
  // Comes before K and V are reset, so a failure to gather leaves them as they were.
  TRY(self.inputs.gather_for_instantiation(taken));
  self.k.fill(0x00);
  self.v.fill(0x01);
  self.keyed = false;
  // Counts the request about to be served, not those already served.
  self.counter = 1;
  return self.update(taken.entropy.bytes(), taken.nonce, self.inputs.addin);
}

// 10.1.2.4.
LayerStatus reseed(Z_RAND_CTX& ctx, Bytes additional_input) {
  auto& self = state_of<HmacDrbg>(ctx);
  if (out_of_service(ctx)) return LayerStatus::kFailed;
  SeedInput entropy;
  TRY(self.inputs.gather_entropy_input(entropy));
  TRY(self.update(entropy.bytes(), additional_input));
  // Restarts only once the fresh entropy has been worked in.
  self.counter = 1;
  return LayerStatus::kOk;
}

// 10.1.2.5.
LayerStatus generate(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<HmacDrbg>(ctx);
  Bytes& addin = self.inputs.addin;
  *produced = 0;
  if (out_of_service(ctx) || out.size() > kMaxHmacDrbgRequest) return LayerStatus::kFailed;
  // The first request after a seeding has counter 1, so 2^48 - 1 requests are served before this
  // forces a reseed.
  if (self.counter >= kReseedInterval || has_flag(ctx, kRandFlagPredictionResistance)) {
    TRY(reseed(ctx, addin));
    // The reseed has absorbed the input. Emptying it here skips the update below and leaves the
    // last one with a single round.
    addin = {};
  }

  // Starts from the present V, so that even the first block of a request has something to be
  // compared with.
  Secret<kMaxDigestSize> previous(self.v);
  if (!addin.empty()) TRY(self.update(addin));
  for (MutableBytes request = out; !request.empty();) {
    TRY(self.advance_value());
    Bytes block = self.value();
    if (equal_secrets(block, {previous.data(), block.size()})) return LayerStatus::kFailed;
    copy_bytes(previous.data(), block);
    // Takes what the request still needs. With SHA-256, 50 bytes are served as 32 and 18, and the
    // rest of the second block is dropped. The count is brought up to date after each block, so it
    // is right even if a later one fails.
    serve(block, request);
    *produced = length_of(out) - length_of(request);
  }
  ++self.counter;
  // Replaces K and V even without additional input, so that the state left behind does not give
  // back the blocks just served.
  return self.update(addin);
}

LayerStatus ctrl(Z_RAND_CTX& ctx, int32_t command, int32_t sub, void* argument) {
  auto& self = state_of<HmacDrbg>(ctx);
  if (command == kRandReadStrength) return layer_answer<int32_t>(argument, self.inputs.strength);
  if (command != kRandHmac) return drbg_ctrl(ctx, self.inputs, instantiate, command, argument);
  switch (sub) {
    case kHmacOutputLength: return layer_answer<uint32_t>(argument, self.outlen);
    // This and the key are answered as writable views of the live state.
    case kHmacValue: return layer_answer<MutableBytes>(argument, self.value());
    case kHmacKey:
      self.keyed = false;  // the known-answer test writes to it
      return layer_answer<MutableBytes>(argument, self.key());
    default: return LayerStatus::kOk;
  }
}

LayerStatus get(Z_RAND_CTX& ctx, int32_t id, int32_t /*sub*/, void* out) {
  return describe(id, out, "HMAC Random", state_of<HmacDrbg>(ctx).outlen);
}

// SP 800-57, table 3.
constexpr int32_t strength_limit(uint32_t outlen) {
  // The limit follows the digest's length: 128 for 20 bytes, 192 for 28, and 256 for any other.
  if (outlen == kSha1Length) return 128;
  if (outlen == kSha224Length) return 192;
  return kMaxDrbgStrength;
}

LayerStatus set_method(HmacDrbg& self, const Z1_DGST_METH* meth, Z_DMEM* mem) {
  TRY(Z1_DGST_CTX_new_digest(self.hmac.in_out(), meth, mem));
  // K has not been set on the new object yet.
  self.keyed = false;
  return LayerStatus::kOk;
}

LayerStatus set_digest(HmacDrbg& self, const Z1_DGST_METH* meth) {
  if (meth == nullptr) return LayerStatus::kNoMethod;
  if (meth->length == 0) return LayerStatus::kBadParameter;
  // The output must have at least as many bits as the maximum strength: 20 bytes are 160 bits,
  // enough for 128 but not for 192.
  if (8 * meth->length < self.inputs.max_strength) return LayerStatus::kStrengthRefused;
  TRY(set_inner_digest(self.hmac.get(), meth));
  self.outlen = meth->length;
  self.keyed = false;
  return LayerStatus::kOk;
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  auto& self = state_of<HmacDrbg>(ctx);
  if (id == kRandPredictionResistance) set_flag(ctx, kRandFlagPredictionResistance, sub != 0);
  if (id != kRandHmac) return LayerStatus::kOk;
  switch (sub) {
    case kHmacMethod: return set_method(self, object_as<const Z1_DGST_METH>(value), ctx.mem);
    case kHmacDigest: return set_digest(self, object_as<const Z1_DGST_METH>(value));
    // The limit depends on outlen, so the digest has to be chosen before the maximum strength.
    case kHmacMaxStrength: return self.inputs.set_max_strength(value_as<int32_t>(value), strength_limit(self.outlen));
    case kHmacStrength: return self.inputs.set_strength(value_as<int32_t>(value));
    // This and the additional input are kept as views, so the caller's bytes must stay alive until
    // they are used.
    case kHmacNonce: self.inputs.nonce = value_as<Bytes>(value); break;
    case kHmacAdditionalInput: self.inputs.addin = value_as<Bytes>(value); break;
    case kHmacCounter: {
      // The low word comes first: {0, 65536} is 2^48 and makes the next request reseed.
      const auto& [low, high] = value_as<uint32_t[2]>(value);
      self.counter = uint64_t{high} << 32 | low;
      break;
    }
    default: break;
  }
  return LayerStatus::kOk;
}

constexpr Z_RAND_METH kMethod = {
    .init = construct_state<HmacDrbg>,
    .cleanup = destroy_state<HmacDrbg>,
    .bytes = generate,
    .seed = reseed,
    .ctrl = ctrl,
    .get = get,
    .set = set,
    .state_size = sizeof(HmacDrbg),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_hmac() { return &kMethod; }

}  // namespace velm
