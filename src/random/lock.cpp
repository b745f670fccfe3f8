// The lock filter, which heads every chain and serialises all that passes through it.
#include "random/toolbox.h"

namespace velm {
namespace {

// Wraps each call to the chain in a take and a release of the lock, and passes on the status of
// the wrapped context. The lock is a record in this filter's state, put there by set; while its
// function is null, calls go down unlocked.
template <auto kDispatcher, class... Arguments>
LayerStatus locked(Z_RAND_CTX& ctx, Arguments... arguments) {
  const auto& lock = state_of<RandLock>(ctx);
  if (lock.fn != nullptr) lock.fn(lock, RandLock::Operation::kTake);
  // The status waits in a local, so that a call that fails releases the lock too.
  const LayerStatus status = kDispatcher(ctx.next, arguments...);
  if (lock.fn != nullptr) lock.fn(lock, RandLock::Operation::kRelease);
  return status;
}

template <auto kDispatcher, LayerStatus kAlone, class... Arguments>
LayerStatus locked_or(Z_RAND_CTX& ctx, Arguments... arguments) {
  return ctx.next != nullptr ? locked<kDispatcher>(ctx, arguments...) : kAlone;
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  // Only the filter's own id is answered here, and it works even with nothing below.
  if (id != kRandLock) return locked_or<Z_RAND_CTX_set, LayerStatus::kFailed>(ctx, id, sub, value);
  if (sub != kLockRecord) return LayerStatus::kFailed;
  state_of<RandLock>(ctx) = value_as<RandLock>(value);
  return LayerStatus::kOk;
}

constexpr Z_RAND_METH kMethod = {
    .bytes = locked_or<Z_RAND_CTX_bytes, LayerStatus::kFailed>,
    .seed = locked_or<Z_RAND_CTX_seed, LayerStatus::kNotInitialised>,
    .ctrl = locked_or<Z_RAND_CTX_ctrl, LayerStatus::kFailed>,
    .get = locked<Z_RAND_CTX_get>,
    .set = set,
    .state_size = sizeof(RandLock),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_lock() { return &kMethod; }

}  // namespace velm
