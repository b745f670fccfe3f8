// The buffering filter: draws whole blocks, always more than a request needs, and keeps the rest for the next.
#include "random/toolbox.h"

namespace velm {
namespace {

struct Buffering {
  Buffer buffer;
  MutableBytes held;    // the part of the buffer that has not been served
  uint32_t block_size;  // of the wrapped context, read at the first request
  bool bypass;

  void drop() { wipe(std::exchange(held, {})); }
};

LayerStatus refill(Z_RAND_CTX& ctx, Buffering& self, size_t size) {
  if (size > self.buffer.size()) TRY(self.buffer.allocate(size, ctx.mem));
  self.held = MutableBytes(self.buffer).first(size);
  const LayerStatus status = fill_from_next(ctx, self.held);
  if (failed(status)) self.drop();
  return status;
}

LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<Buffering>(ctx);
  if (self.bypass) return Z_RAND_CTX_bytes(ctx.next, out, produced);
  if (self.block_size == 0) TRY(Z_RAND_CTX_get(ctx.next, kRandBlockSize, 0, &self.block_size));
  if (self.block_size == 0) return LayerStatus::kFailed;
  const uint64_t refill_size = (uint64_t{length_of(out) / self.block_size} + 1) * self.block_size;
  if (refill_size > INT32_MAX) return LayerStatus::kBadLength;

  MutableBytes request = out;
  serve_and_wipe(self.held, request);
  if (!request.empty()) {
    TRY(refill(ctx, self, static_cast<size_t>(refill_size)));
    serve_and_wipe(self.held, request);
  }
  return report_filled(out, produced);
}

LayerStatus seed(Z_RAND_CTX& ctx, Bytes input) {
  return ctx.next != nullptr ? Z_RAND_CTX_seed(ctx.next, input) : LayerStatus::kNotInitialised;
}

LayerStatus ctrl(Z_RAND_CTX& ctx, int32_t command, int32_t sub, void* argument) {
  auto& self = state_of<Buffering>(ctx);
  if (command == kRandBufferMode) self.bypass = sub == kBufferBypass;
  if (command == kRandBufferMode || command == kRandFlush) {
    self.drop();
    return LayerStatus::kOk;
  }
  // A mechanism that goes out of service takes its earlier output with it.
  const LayerStatus status = Z_RAND_CTX_ctrl(ctx.next, command, sub, argument);
  if (command == kRandEnterErrorState || (command == kRandInstantiate && failed(status))) self.drop();
  return status;
}

constexpr Z_RAND_METH kMethod = {
    .init = construct_state<Buffering>,
    .cleanup = destroy_state<Buffering>,
    .bytes = bytes,
    .seed = seed,
    .ctrl = ctrl,
    .get = forward<Z_RAND_CTX_get>,
    .set = forward<Z_RAND_CTX_set>,
    .state_size = sizeof(Buffering),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_buf_mem() { return &kMethod; }

}  // namespace velm
