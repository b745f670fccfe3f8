// The one-time pad, under the continuous test.
#include <array>

#include "common/os/lock/lock.h"
#include "kernel/random/base.h"
#include "kernel/random/random.h"
#include "kernel/random/seed_file.h"

namespace velm {
namespace {

struct PadState {
  Z_CK_RANDOM_BASE base;
  Z_RAND_CTX* generator;      // lent
  const PadState* pad_below;  // the generator, if that is a pad too
};

using SharedIds = SharedIdsWithout<Z_CR_INFO_ENTROPY_CALLBACK>;

// The prime searches switch the mode through the chain, so only the mechanism knows it.
bool in_pad_mode(const Z_CK_RANDOM_BASE& base) {
  const WriteLock lock(Z_LOCK_RAND);
  const Z_RAND_CTX* mechanism = base.head.get();
  while (mechanism->next != nullptr) mechanism = mechanism->next;
  return has_flag(*mechanism, kRandFlagPadMode);
}

// A pad is served as it stands, so the file's status record, which is easy to guess, stays out of it.
Status seed_from_file(Z_CR* object, const char* path) {
  const Z_CK_RANDOM_BASE& base = base_of(object);
  if (!in_pad_mode(base)) return z_ck_random_load_file(object, path);
  return SeedFile(path).feed_content([&](Bytes content) { return base.seed(content); });
}

// The size would travel on to the generator, and a FIPS 186-2 one would drop its key without its kernel knowing.
Status set_block_size(PadState& state, int32_t size) {
  if (!is_block_size(size)) return Z_ERR_FAILED;
  state.base.block_size = size;
  TRY(state.base.set(kRandOneTimePad, kPadSetGenerator, nullptr));
  TRY(state.base.set(kRandBlockSize, size));
  return state.base.set(kRandOneTimePad, kPadSetGenerator, state.generator);
}

// A failure lasts until the test is switched off or on.
Status set_test_mode(const Z_CK_RANDOM_BASE& base, int32_t mode) {
  if (!is_test_mode(mode)) return Z_ERR_BAD_VALUE;
  const uint32_t has_failed = mode == Z_CR_TEST_FORCE_FAILURE;
  if (has_failed == 0) TRY(base.set(kRandContinuousTest, mode));
  return base.set(kRandTestStatus, kTestHasFailed, &has_failed);
}

Status get_test_mode(const Z_CK_RANDOM_BASE& base, void* out) {
  uint32_t on = 0;
  uint32_t has_failed = 0;
  TRY(base.get(kRandContinuousTest, 0, &on));
  if (on == 0) return answer<int32_t>(out, Z_CR_TEST_OFF);
  TRY(base.get(kRandTestStatus, kTestHasFailed, &has_failed));
  return answer<int32_t>(out, has_failed != 0 ? Z_CR_TEST_FORCE_FAILURE : Z_CR_TEST_ON);
}

// The pad that a random object is, or is a front of; else NULL.
const PadState* pad_behind(Z_CR* random) {
  Z_CR* generator = nullptr;
  if (failed(Z_CR_get_info(random, Z_CR_INFO_RANDOM_OLD, &generator))) return nullptr;
  return generator->kernel == z_ck_random_otp_mth() ? &state_of<PadState>(generator) : nullptr;
}

// All chains share one lock, which the pad's own head has taken by the time the generator is called. So the pad is
// given what lies under the generator's lock filter.
Status set_generator(PadState& state, Z_CR* random) {
  Z_RAND_CTX* head = nullptr;
  TRY(z_ck_get_res_rand(random, &head));
  const PadState* below = pad_behind(random);
  for (const PadState* pad = below; pad != nullptr; pad = pad->pad_below) {
    if (pad == &state) return Z_ERR_BAD_VALUE;
  }
  state.generator = head->meth == Z_RAND_METH_lock() ? head->next : head;
  state.pad_below = below;
  return state.base.set(kRandOneTimePad, kPadSetGenerator, state.generator);
}

Status z_ck_random_otp_new(Z_CR* object) {
  return create_random_state<PadState>(object, std::array{Z_RAND_METH_otp, Z_RAND_METH_crngt});
}

Status z_ck_random_otp_get_info(Z_CR* object, int32_t id, void* out) {
  switch (id) {
    case Z_CR_INFO_CONTINUOUS_TEST: return get_test_mode(base_of(object), out);
    case Z_CR_INFO_PAD_BYTES_SERVED: return base_of(object).get(kRandOneTimePad, kPadBytesServed, out);
    default: return SharedIds::get_info(object, id, out);
  }
}

Status z_ck_random_otp_set_info(Z_CR* object, int32_t id, const void* value) {
  auto& state = state_of<PadState>(object);
  switch (id) {
    case Z_CR_INFO_SEED_FILE: return seed_from_file(object, object_as<const char>(value));
    case Z_CR_INFO_RANDOM_BLOCK_SIZE: return set_block_size(state, value_as<int32_t>(value));
    case Z_CR_INFO_CONTINUOUS_TEST: return set_test_mode(state.base, value_as<int32_t>(value));
    case Z_CR_INFO_RANDOM_RESET: return state.base.set(kRandOneTimePad, kPadDiscard);
    case Z_CR_INFO_PAD_BYPASS:
      return state.base.set(kRandOneTimePad, value_as<uint32_t>(value) != 0 ? kPadModeOff : kPadModeOn);
    case Z_CR_INFO_PAD_GENERATOR: return set_generator(state, object_as<Z_CR>(value));
    default: return SharedIds::set_info(object, id, value);
  }
}

constexpr Z_CK_METH kPadKernel = {
    .create = z_ck_random_otp_new,
    .free = destroy_state<PadState>,
    .get_info = z_ck_random_otp_get_info,
    .set_info = z_ck_random_otp_set_info,
    .init = {.seed = z_ck_random_base_seed},
    .operation = {.random = z_ck_random_base_gen},
};

}  // namespace

const Z_CK_METH* z_ck_random_otp_mth() { return &kPadKernel; }

}  // namespace velm
