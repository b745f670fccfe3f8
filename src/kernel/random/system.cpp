// The random object over libc's random and srandom. All such objects share libc's one state, and so one lock.
#include <velm/random_info.h>

#include <algorithm>
#include <cstdlib>

#include "common/os/lock/lock.h"
#include "common/support/endian.h"
#include "kernel/random/random.h"
#include "kernel/random/seed_file.h"

namespace velm {
namespace {

constexpr const char* sys_impl_name = "System Random";
constexpr uint32_t kEntropySize = 16;

// Only the callback belongs to one object. The generator's state is libc's, so seeding through one
// object changes what the others draw.
struct SystemState {
  Z_CR_SYSTEM_ENTROPY_FUNC entropy;
};

// srandom forgets all that went before, so each value also carries a word of the state that it replaces.
Status seed_under_lock(Bytes seed) {
  // The rotation brings the word's high byte down to where the seed byte is mixed in: 0x12345678
  // becomes 0x34567812, and a seed byte of 0xff makes it 0x345678ed. An empty seed leaves the
  // state alone.
  for (const uint8_t byte : seed) srandom(std::rotl(static_cast<uint32_t>(random()), 8) ^ byte);
  return Z_OK;
}

// The caller must hold the lock, and the callback runs under it. Without a callback the sixteen
// steps of reseeding still take place.
Status add_entropy(const SystemState& state) {
  Secret<kEntropySize> seed;
  if (state.entropy != nullptr) state.entropy(seed.data(), kEntropySize);
  return seed_under_lock(seed);
}

Status z_ck_random_sys_seed(Z_CR* /*object*/, const uint8_t* seed, uint32_t length) {
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  // A null seed counts as success and changes nothing.
  return seed != nullptr ? seed_under_lock({seed, length}) : Z_OK;
}

Status z_ck_random_sys_gen(Z_CR* /*object*/, uint32_t length, uint8_t* out, uint32_t* out_length) {
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  // One lock covers the whole output, so draws by other objects cannot fall between its words. A
  // length of 10 takes pieces of 4, 4 and 2 bytes; the last holds the high-order bytes of its
  // word, and the rest of that word is dropped.
  for (MutableBytes rest(out, length); !rest.empty();) {
    Secret<sizeof(uint32_t)> word;
    store<kBig>(word.data(), static_cast<uint32_t>(random()));
    const MutableBytes piece = take(rest, std::min(rest.size(), word.size()));
    copy_bytes(piece.data(), Bytes(word).first(piece.size()));
  }
  *out_length = length;
  return Z_OK;
}

Status z_ck_random_sys_get_info(Z_CR* object, int32_t id, void* out) {
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  // state_of needs the record that create_state makes, so this test comes before any use of it.
  if (object->implementation == nullptr) return Z_ERR_INVALID_STATE;
  switch (id) {
    case Z_CR_INFO_SYSTEM_ENTROPY: return answer<Z_CR_SYSTEM_ENTROPY_FUNC>(out, state_of<SystemState>(object).entropy);
    case Z_CR_INFO_RANDOM_OLD: return answer<Z_CR*>(out, object);
    case Z_CR_INFO_METHOD_NAME: return answer<const char*>(out, sys_impl_name);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_ck_random_sys_set_info(Z_CR* object, int32_t id, const void* value) {
  const WriteLock lock(Z_LOCK_RAND_SHAREABLE);
  if (object->implementation == nullptr) return Z_ERR_INVALID_STATE;
  auto& state = state_of<SystemState>(object);
  switch (id) {
    case Z_CR_INFO_ADD_ENTROPY: return add_entropy(state);
    // The lock is already held, so the bytes go to seed_under_lock and not to the seed slot, which
    // would take it again. The status record goes in first, so a file that cannot be read still
    // changes the state before the call fails.
    case Z_CR_INFO_SEED_FILE: return SeedFile(object_as<const char>(value)).feed(seed_under_lock);
    case Z_CR_INFO_SYSTEM_ENTROPY: state.entropy = function_as<Z_CR_SYSTEM_ENTROPY_FUNC>(value); return Z_OK;
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

constexpr Z_CK_METH kSystemKernel = {
    .create = create_state<SystemState>,
    .free = destroy_state<SystemState>,
    .get_info = z_ck_random_sys_get_info,
    .set_info = z_ck_random_sys_set_info,
    .init = {.seed = z_ck_random_sys_seed},
    .operation = {.random = z_ck_random_sys_gen},
};

}  // namespace

const Z_CK_METH* z_ck_random_sys_mth() { return &kSystemKernel; }

}  // namespace velm
