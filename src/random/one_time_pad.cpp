// The one-time pad: serves each byte that was seeded once. With pad mode off it is a window onto another generator.
#include "random/toolbox.h"

namespace velm {
namespace {

// Seeding appends to a buffer, and requests eat it from the front, wiping what they take, while a
// view marks the part not yet served. A flag in the context, on from the start, selects the pad;
// with it off, requests and seeds go to the attached generator instead.
struct Pad {
  Buffer buffer;
  MutableBytes unused;    // the end of the buffer
  uint32_t served;        // from the pad and the generator alike
  Z_RAND_CTX* generator;  // not owned
};

LayerStatus init(Z_RAND_CTX& ctx) {
  set_flag(ctx, kRandFlagPadMode, true);
  return construct_state<Pad>(ctx);
}

LayerStatus serve_pad(Pad& self, MutableBytes out, uint32_t* produced) {
  MutableBytes request = out;
  // A short pad serves what it has: with 4 bytes left, a request for 10 reports 4 and succeeds.
  // The next one finds nothing and fails.
  serve_and_wipe(self.unused, request);
  *produced = length_of(out) - length_of(request);
  return *produced != 0 ? LayerStatus::kOk : LayerStatus::kFailed;
}

LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<Pad>(ctx);
  TRY(has_flag(ctx, kRandFlagPadMode) ? serve_pad(self, out, produced)
                                      : Z_RAND_CTX_bytes(self.generator, out, produced));
  self.served += *produced;
  return LayerStatus::kOk;
}

LayerStatus seed(Z_RAND_CTX& ctx, Bytes input) {
  auto& self = state_of<Pad>(ctx);
  if (!has_flag(ctx, kRandFlagPadMode)) return Z_RAND_CTX_seed(self.generator, input);
  if (input.empty()) return LayerStatus::kOk;
  // Only the unserved bytes move to the new buffer: 3 left and 5 seeded make 8. The view must then
  // be set anew, as it pointed into the old buffer; on failure both stay valid.
  TRY(concatenate(self.buffer, self.unused, input, ctx.mem));
  self.unused = self.buffer;
  return LayerStatus::kOk;
}

LayerStatus get(Z_RAND_CTX& ctx, int32_t id, int32_t sub, void* out) {
  if (id == kRandOneTimePad && sub == kPadBytesServed) return layer_answer<uint32_t>(out, state_of<Pad>(ctx).served);
  return describe(id, out, "One-Time-Pad Random");
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  auto& self = state_of<Pad>(ctx);
  if (id != kRandOneTimePad) {
    return self.generator != nullptr ? Z_RAND_CTX_set(self.generator, id, sub, value) : LayerStatus::kOk;
  }
  if (sub == kPadModeOn || sub == kPadModeOff) set_flag(ctx, kRandFlagPadMode, sub == kPadModeOn);
  if (sub == kPadSetGenerator) self.generator = object_as<Z_RAND_CTX>(value);
  // This also sets the count of served bytes back to zero, but keeps the generator.
  if (sub == kPadDiscard && !self.buffer.empty()) self = {.generator = self.generator};
  return LayerStatus::kOk;
}

constexpr Z_RAND_METH kMethod = {
    .init = init,
    .cleanup = destroy_state<Pad>,
    .bytes = bytes,
    .seed = seed,
    .get = get,
    .set = set,
    .state_size = sizeof(Pad),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_otp() { return &kMethod; }

}  // namespace velm
