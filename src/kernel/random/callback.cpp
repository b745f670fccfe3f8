// The random object that calls the caller's own functions.
#include <array>

#include "kernel/random/base.h"
#include "kernel/random/random.h"

namespace velm {
namespace {

constexpr int32_t kCallbackFailed = -1;

// Adds nothing to the shared record, but create_random_state needs a type whose first member is
// `base`.
struct CallbackState {
  Z_CK_RANDOM_BASE base;
};

// The mechanism refuses a count beyond the request.
LayerStatus z_ck_random_old_bytes(void* record, MutableBytes out, uint32_t* produced) {
  auto* callbacks = static_cast<Z_CR_RANDOM_CALLBACKS*>(record);
  if (callbacks == nullptr || callbacks->bytes == nullptr) return LayerStatus::kRefused;
  // A return of 16 gives 16 produced bytes and kOk, 0 is a success without bytes, and -1 gives 0
  // and kFailed.
  const int32_t count = callbacks->bytes(callbacks, out.data(), length_of(out));
  *produced = count >= 0 ? count : 0;
  return count >= 0 ? LayerStatus::kOk : LayerStatus::kFailed;
}

LayerStatus z_ck_random_old_seed(void* record, Bytes seed) {
  auto* callbacks = static_cast<Z_CR_RANDOM_CALLBACKS*>(record);
  if (callbacks == nullptr || callbacks->seed == nullptr) return LayerStatus::kRefused;
  const int32_t result = callbacks->seed(callbacks, seed.data(), length_of(seed));
  // Only -1 counts as a failure here, while the bytes adapter fails on every negative number.
  return result != kCallbackFailed ? LayerStatus::kOk : LayerStatus::kFailed;
}

Status z_ck_random_old_new(Z_CR* object) {
  return create_random_state<CallbackState>(object, std::array{Z_RAND_METH_callback});
}

Status z_ck_random_old_set_info(Z_CR* object, int32_t id, const void* value) {
  if (id != Z_CR_INFO_RANDOM_OLD) return IdsWithoutEntropy::set_info(object, id, value);
  // The caller's record travels as an untyped pointer and comes back to the adapters as `record`,
  // so it must stay alive for as long as the chain may call them.
  const RandCallbacks adapters = {object_as<void>(value), z_ck_random_old_bytes, z_ck_random_old_seed};
  return base_of(object).set(kRandCallback, kCallbackRecord, &adapters);
}

constexpr Z_CK_METH kCallbackKernel = {
    .create = z_ck_random_old_new,
    .free = destroy_state<CallbackState>,
    .get_info = IdsWithoutEntropy::get_info,
    .set_info = z_ck_random_old_set_info,
    .init = {.seed = z_ck_random_base_seed},
    .operation = {.random = z_ck_random_base_gen},
};

}  // namespace

const Z_CK_METH* z_ck_random_old_mth() { return &kCallbackKernel; }

}  // namespace velm
