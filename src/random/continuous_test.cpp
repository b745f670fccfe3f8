// The continuous test of FIPS 140-2, 4.9.2, as a filter: a block that repeats the one before stops all output.
#include "random/toolbox.h"

namespace velm {
namespace {

// Draws from the wrapped context a block at a time and compares each with the one before. The
// bytes function serves from the held part and calls draw_block when that runs out, so a block is
// compared before any of it is served. A repeat sets has_failed, which stops later requests too
// until the status is set back to 0. With the test off, requests otherwise go straight to the
// wrapped context.
struct ContinuousTest {
  std::array<uint8_t, kMaxRandBlockSize> storage;
  Bytes block;          // the last one drawn, which is short if a pad ended within it
  Bytes held;           // its part that has not been served
  uint32_t block_size;  // 0 until it is set or asked of the wrapped context
  bool on = true;
  bool has_failed;
};

// Falls back to the largest size if the wrapped context gives none, 0 or more than storage can
// hold.
uint32_t block_size_of(Z_RAND_CTX* generator) {
  uint32_t size = 0;
  const bool known = !failed(Z_RAND_CTX_get(generator, kRandBlockSize, 0, &size)) && size != 0;
  return known && size <= kMaxRandBlockSize ? size : kMaxRandBlockSize;
}

LayerStatus draw_block(Z_RAND_CTX& ctx, ContinuousTest& self) {
  Secret<kMaxRandBlockSize> fresh;
  uint32_t count = 0;
  TRY(Z_RAND_CTX_bytes(ctx.next, {fresh.data(), self.block_size}, &count));
  if (count == 0) return LayerStatus::kFailed;
  // Before the first draw the earlier block is empty, so the first one has nothing to repeat.
  self.has_failed = equal_secrets({fresh.data(), count}, self.block);
  if (self.has_failed) return LayerStatus::kFailed;
  // This overwrites what held points into, so a block may be drawn only when held is empty.
  self.storage = fresh;
  self.held = self.block = {self.storage.data(), count};
  return LayerStatus::kOk;
}

LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<ContinuousTest>(ctx);
  if (self.has_failed || ctx.next == nullptr) return LayerStatus::kFailed;
  if (self.block_size == 0) self.block_size = block_size_of(ctx.next);
  if (!self.on) return Z_RAND_CTX_bytes(ctx.next, out, produced);
  // With blocks of 16, a first request for 20 bytes draws two and holds 12 for the next.
  for (MutableBytes request = out; !request.empty(); serve(self.held, request)) {
    if (self.held.empty()) TRY(draw_block(ctx, self));
  }
  return report_filled(out, produced);
}

// Without a wrapped context the result is kAlone: kOk, except for seeding, which fails.
template <auto kDispatcher, LayerStatus kAlone = LayerStatus::kOk, class... Arguments>
LayerStatus forward_or(Z_RAND_CTX& ctx, Arguments... arguments) {
  return ctx.next != nullptr ? kDispatcher(ctx.next, arguments...) : kAlone;
}

LayerStatus get(Z_RAND_CTX& ctx, int32_t id, int32_t sub, void* out) {
  const auto& self = state_of<ContinuousTest>(ctx);
  switch (id) {
    case kRandContinuousTest: return layer_answer<uint32_t>(out, self.on);
    case kRandTestStatus:
      return sub == kTestHasFailed ? layer_answer<uint32_t>(out, self.has_failed) : LayerStatus::kOk;
    default: return forward_or<Z_RAND_CTX_get>(ctx, id, sub, out);
  }
}

LayerStatus set_block_size(Z_RAND_CTX& ctx, ContinuousTest& self, int32_t size, const void* value) {
  const LayerStatus below = forward_or<Z_RAND_CTX_set>(ctx, int32_t{kRandBlockSize}, size, value);
  if (!is_block_size(size)) return LayerStatus::kBadParameter;
  // What is left of a block of the old size is dropped, while block stays for the next comparison.
  if (std::cmp_not_equal(size, self.block_size)) self.held = {};
  self.block_size = size;
  return below;
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  auto& self = state_of<ContinuousTest>(ctx);
  switch (id) {
    case kRandContinuousTest: self.on = sub != kTestOff; return LayerStatus::kOk;
    case kRandBlockSize: return set_block_size(ctx, self, sub, value);
    case kRandTestStatus:
      // A value other than 0 stops output just as a repeat does.
      if (sub == kTestHasFailed) self.has_failed = value_as<uint32_t>(value) != 0;
      return LayerStatus::kOk;
    case kRandOneTimePad:
      // Only the pad is tested. A generator behind it has a test of its own.
      if (sub == kPadModeOn || sub == kPadModeOff) self.on = sub == kPadModeOn;
      // The rest of the old pad goes, and the item still reaches the wrapped context.
      if (sub == kPadDiscard) self.held = {};
      break;
    default: break;
  }
  return forward_or<Z_RAND_CTX_set>(ctx, id, sub, value);
}

constexpr Z_RAND_METH kMethod = {
    .init = construct_state<ContinuousTest>,
    .bytes = bytes,
    .seed = forward_or<Z_RAND_CTX_seed, LayerStatus::kFailed>,
    .ctrl = forward_or<Z_RAND_CTX_ctrl>,
    .get = get,
    .set = set,
    .state_size = sizeof(ContinuousTest),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_crngt() { return &kMethod; }

}  // namespace velm
