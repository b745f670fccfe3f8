// The FIPS 186-2 generator, plain and modulo q. The kernel adds the keying: the first bytes of seed become XKEY.
#include <algorithm>

#include "common/os/lock/lock.h"
#include "kernel/random/entropy.h"
#include "kernel/random/random.h"
#include "kernel/random/seed_file.h"

namespace velm {
namespace {

constexpr int32_t kDefaultKeySize = 40;
// With a 40 byte key of which 10 are present, 30 of these complete the key and the other 10 seed
// the chain. A 64 byte key would take all 40 and still lack 24.
constexpr uint32_t kFips186AdditionSize = 40;  // bytes that Z_CR_INFO_ADD_ENTROPY gathers, whatever the key size

// The default random of a context is one of these, and threads share it. So the slots hold Z_LOCK_RAND_SHAREABLE
// for all that concerns the keying, and the functions that take the record count on that.
struct Fips186State {
  Z_CK_RANDOM_BASE base;  // its block size is the key's length
  // Holds the key only while it is being put together; it is wiped once complete.
  std::array<uint8_t, kMaxRandBlockSize> key;
  // Bytes of the key present so far, from 0 up to the block size. Setting it to 0 is what makes
  // the kernel ask for a new key.
  uint32_t collected;
  int32_t continuous_test = Z_CR_TEST_ON;
  int32_t key_test = Z_CR_TEST_ON;
  bool no_entropy;
  const Z1_DGST_METH* digest;
  Z_ITEM modulus;

  // Cannot wrap: a seed adds no more than is missing, and a change of size sets the count back to
  // 0.
  uint32_t missing() const { return base.block_size - collected; }
};

// With a 40 byte key, two seeds of 25 bytes go like this: the first is all key, the second gives
// 15 bytes to complete it, and its last 10 seed the chain.
Status z_ck_random_fips186_seed_internal(Fips186State& state, Bytes seed) {
  if (state.missing() != 0) {
    const Bytes piece = take(seed, std::min(length_of(seed), state.missing()));
    copy_bytes(state.key.data() + state.collected, piece);
    // The mechanism is given the whole key so far, not just the new piece.
    const Bytes key(state.key.data(), state.collected + piece.size());
    TRY(state.base.set(kRandFips186, kFips186Key, &key));
    // Counted only after the chain has accepted the key. After a failure the next seed writes over
    // the same place.
    state.collected = length_of(key);
    if (state.missing() == 0) wipe(state.key);  // the first key would give away all output since
  }
  return seed.empty() ? Z_OK : state.base.seed(seed);
}

Status z_ck_random_fips186_add_entropy(Fips186State& state, int32_t sources, uint32_t length) {
  // Reports success although nothing was gathered, so callers that need a key must look at
  // missing() afterwards.
  if (state.no_entropy) return Z_OK;
  // Comes before the test for length, so the source is in place even when the key is already
  // complete and nothing is gathered.
  TRY(ensure_entropy(state.base, state.digest, sources));
  if (length == 0) return Z_OK;
  Secret<kMaxRandBlockSize> storage;
  // The length must fit the storage. It is either what the key lacks, at most one block, or
  // kFips186AdditionSize.
  MutableBytes entropy(storage.data(), length);
  TRY(gather_entropy(state.base, entropy));
  return z_ck_random_fips186_seed_internal(state, entropy);
}

Status gather_missing_key(Fips186State& state) {
  return state.base.gather_first ? z_ck_random_fips186_add_entropy(state, Z_CR_SOURCES_FAST, state.missing()) : Z_OK;
}

// A file's status record is easy to guess, and all zeros for a missing file. It goes into the key only for a caller
// who has switched the gathering off and named a file that could be read.
Status seed_from_file(Z_CR* object, const char* path) {
  const SeedFile file(path);
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  auto& state = state_of<Fips186State>(object);
  // Gathering goes first, so that where it completes the key, the file only adds seed on top.
  if (state.missing() != 0) TRY(gather_missing_key(state));
  const bool file_may_key = file.readable() && (state.no_entropy || !state.base.gather_first);
  // Refused before any byte of the file is used. This also catches a callback that delivered too
  // little while gathering was on.
  if (state.missing() != 0 && !file_may_key) return Z_ERR_FAILED;
  return file.feed([&](Bytes seed) { return z_ck_random_fips186_seed_internal(state, seed); });
}

Status set_key_size(Fips186State& state, int32_t size) {
  if (!is_block_size(size)) return Z_ERR_BAD_VALUE;
  TRY(state.base.set(kRandBlockSize, size));
  // The mechanism drops its key when its size changes, so the count has to follow. The next seed
  // or generation then starts a new key.
  state.collected = 0;
  state.base.block_size = size;
  return Z_OK;
}

Status set_test(const Fips186State& state, int32_t test, int32_t mode, int32_t& kept) {
  if (!is_test_mode(mode)) return Z_ERR_BAD_VALUE;
  kept = mode;
  return state.base.set(test, mode);
}

Status start(Z_CR* object, ChainList chain) {
  TRY(create_random_state<Fips186State>(object, chain));
  auto& state = state_of<Fips186State>(object);
  state.base.block_size = kDefaultKeySize;
  // Lets an object that was never seeded key itself at its first generation.
  state.base.gather_first = true;
  return z_ck_random_base_set_dgst_meth(object, Z_CR_ID_SHA1, kRandFips186, kFips186Digest, &state.digest);
}

Status z_ck_random_fips186_new(Z_CR* object) { return start(object, std::array{Z_RAND_METH_fips186}); }

Status z_ck_random_fips186_modq_new(Z_CR* object) {
  return start(object, std::array{Z_RAND_METH_fips186, Z_RAND_METH_modq});
}

Status z_ck_random_fips186_seed(Z_CR* object, const uint8_t* seed, uint32_t length) {
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  return z_ck_random_fips186_seed_internal(state_of<Fips186State>(object), {seed, length});
}

// Checking and filling happen under one lock, so two threads that arrive without a key do not both
// build one. If gathering is off or falls short, the result is a failure and not output from part
// of a key.
Status require_key(Z_CR* object) {
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  auto& state = state_of<Fips186State>(object);
  TRY(gather_missing_key(state));
  return state.missing() == 0 ? Z_OK : Z_ERR_FAILED;
}

Status z_ck_random_fips186_gen(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length) {
  *out_length = 0;
  TRY(require_key(object));
  return z_ck_random_base_gen(object, length, out, out_length);
}

Status z_ck_random_fips186_get_info(Z_CR* object, int32_t id, void* out) {
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  const auto& state = state_of<Fips186State>(object);
  switch (id) {
    case Z_CR_INFO_KEY_TEST: return answer<int32_t>(out, state.key_test);
    case Z_CR_INFO_CONTINUOUS_TEST: return answer<int32_t>(out, state.continuous_test);
    default: return z_ck_random_base_get_info(object, id, out);
  }
}

Status z_ck_random_fips186_set_info(Z_CR* object, int32_t id, const void* value) {
  // seed_from_file takes the same lock itself, so it has to be called before the lock below.
  if (id == Z_CR_INFO_SEED_FILE) return seed_from_file(object, object_as<const char>(value));
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  auto& state = state_of<Fips186State>(object);
  switch (id) {
    case Z_CR_INFO_ADD_ENTROPY:
      // Checked here because z_ck_random_fips186_add_entropy would not notice a bad value when
      // gathering is forbidden or a source already exists.
      if (!is_source_set(value_as<int32_t>(value))) return Z_ERR_BAD_VALUE;
      return z_ck_random_fips186_add_entropy(state, value_as<int32_t>(value), kFips186AdditionSize);
    case Z_CR_INFO_RANDOM_BLOCK_SIZE: return set_key_size(state, value_as<int32_t>(value));
    case Z_CR_INFO_GATHER_ENTROPY:
      state.base.gather_first = value_as<uint32_t>(value) != 0;
      // Switching the gathering on fills a missing key at once instead of waiting for the first
      // generation. Switching it off does nothing more.
      return gather_missing_key(state);
    case Z_CR_INFO_KEY_TEST: return set_test(state, kRandKeyTest, value_as<int32_t>(value), state.key_test);
    case Z_CR_INFO_CONTINUOUS_TEST:
      return set_test(state, kRandContinuousTest, value_as<int32_t>(value), state.continuous_test);
    // Only the count is cleared. The old key stays in the mechanism until new bytes replace it,
    // but require_key no longer accepts it.
    case Z_CR_INFO_RANDOM_RESET: state.collected = 0; return Z_OK;
    // Stronger than switching off Z_CR_INFO_GATHER_ENTROPY, as it also turns Z_CR_INFO_ADD_ENTROPY
    // into a success that adds nothing.
    case Z_CR_INFO_NO_ENTROPY: state.no_entropy = value_as<uint32_t>(value) != 0; return Z_OK;
    default: return z_ck_random_base_set_info(object, id, value);
  }
}

Status z_ck_random_fips186_modq_get_info(Z_CR* object, int32_t id, void* out) {
  switch (id) {
    case Z_CR_INFO_RANDOM_MODULUS: return answer<Z_ITEM>(out, state_of<Fips186State>(object).modulus);
    case Z_CR_INFO_METHOD_NAME: return answer<const char*>(out, "FIPS 186-2 SHA-1 Random With Modulus");
    default: return z_ck_random_fips186_get_info(object, id, out);
  }
}

Status z_ck_random_fips186_modq_set_info(Z_CR* object, int32_t id, const void* value) {
  if (id != Z_CR_INFO_RANDOM_MODULUS) return z_ck_random_fips186_set_info(object, id, value);
  return set_modulus(base_of(object), value_as<Z_ITEM>(value), state_of<Fips186State>(object).modulus);
}

// Generation has its own slot, unlike in the DRBG kernels, because the key must be complete before
// the chain is called.
constexpr Z_CK_METH kFips186Kernel = {
    .create = z_ck_random_fips186_new,
    .free = destroy_state<Fips186State>,
    .get_info = z_ck_random_fips186_get_info,
    .set_info = z_ck_random_fips186_set_info,
    .init = {.seed = z_ck_random_fips186_seed},
    .operation = {.random = z_ck_random_fips186_gen},
};

constexpr Z_CK_METH kFips186ModQKernel = {
    .create = z_ck_random_fips186_modq_new,
    .free = destroy_state<Fips186State>,
    .get_info = z_ck_random_fips186_modq_get_info,
    .set_info = z_ck_random_fips186_modq_set_info,
    .init = {.seed = z_ck_random_fips186_seed},
    .operation = {.random = z_ck_random_fips186_gen},
};

}  // namespace

const Z_CK_METH* z_ck_random_fips186_mth() { return &kFips186Kernel; }
const Z_CK_METH* z_ck_random_fips186_modq_mth() { return &kFips186ModQKernel; }

}  // namespace velm
