// The generator that is two functions of the caller's.
#include "random/toolbox.h"

namespace velm {
namespace {

// Passes requests for bytes and seed on to the caller's functions, kept as a record in the state,
// and refuses if the one needed is not set.
LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  const auto& callbacks = state_of<RandCallbacks>(ctx);
  if (callbacks.bytes_fn == nullptr) return LayerStatus::kRefused;
  // A function that succeeds without setting the count is taken to have filled nothing.
  uint32_t count = 0;
  TRY(callbacks.bytes_fn(callbacks.arg, out, &count));
  // The comparison comes before first(count), which needs a count within out.
  return count <= out.size() ? report_filled(out.first(count), produced) : LayerStatus::kFailed;
}

LayerStatus seed(Z_RAND_CTX& ctx, Bytes input) {
  const auto& callbacks = state_of<RandCallbacks>(ctx);
  return callbacks.seed_fn != nullptr ? callbacks.seed_fn(callbacks.arg, input) : LayerStatus::kRefused;
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id == kRandCallback && sub == kCallbackRecord) state_of<RandCallbacks>(ctx) = value_as<RandCallbacks>(value);
  return LayerStatus::kOk;
}

constexpr Z_RAND_METH kMethod = {.bytes = bytes, .seed = seed, .set = set, .state_size = sizeof(RandCallbacks)};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_callback() { return &kMethod; }

}  // namespace velm
