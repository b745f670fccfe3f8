// The pass-through filter, a socket in which a chain's mechanism can be exchanged.
#include "random/toolbox.h"

namespace velm {
namespace {

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id != kRandPassThrough) return Z_RAND_CTX_set(ctx.next, id, sub, value);
  if (sub == kPassThroughInner && value != ctx.next) {
    Z_RAND_CTX_free(std::exchange(ctx.next, object_as<Z_RAND_CTX>(value)));
  }
  return LayerStatus::kOk;
}

constexpr Z_RAND_METH kMethod = {
    .bytes = forward<Z_RAND_CTX_bytes>,
    .seed = forward<Z_RAND_CTX_seed>,
    .ctrl = forward<Z_RAND_CTX_ctrl>,
    .get = forward<Z_RAND_CTX_get>,
    .set = set,
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_passthru() { return &kMethod; }

}  // namespace velm
