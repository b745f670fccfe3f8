#include "kernel/cipher/gcm_iv.h"

#include <atomic>

#include "common/module/time/time_object.h"
#include "common/os/lock/lock.h"
#include "common/support/endian.h"

namespace velm {
namespace {

constexpr uint8_t LIB_NAME[] = "VELM-SW";
constexpr int32_t algs[] = {Z_CR_ID_SHA1, Z_CR_ID_SHA256, Z_CR_ID_SHA512};  // in order of preference

constexpr size_t kThreadSize = 3;
constexpr size_t kCounterSize = 5;

// The PowerPC has no atomic word of 40 bits, and the host need not have given any locks, so the counter has its own.
class Counter {
 public:
  // The first call answers its seed, and each later one the number after the last.
  uint64_t next(uint64_t seed) {
    while (busy_.test_and_set(std::memory_order_acquire)) {
    }
    const uint64_t value = value_ = std::exchange(seeded_, true) ? value_ + 1 : seed;
    busy_.clear(std::memory_order_release);
    return value;
  }

 private:
  std::atomic_flag busy_;
  bool seeded_ = false;
  uint64_t value_ = 0;
};

constinit Counter params_cntr;

struct Now {
  uint8_t bytes[Z_TIME_BINARY_SIZE];
  uint32_t length;
};

Status read_clock(const Z_CR* object, Now* now) {
  Owned<Z_TIME_CTX> context;
  Owned<Z_TIME> time;
  TRY(Z_TIME_CTX_new(library_of(object), 0, context.out()));
  TRY(Z_TIME_new(context.get(), time.out()));
  TRY(Z_TIME_time(time.get()));
  TRY(Z_TIME_export(time.get(), Z_TIME_FORM_BINARY, now->bytes, &now->length, sizeof now->bytes));
  return now->length <= sizeof now->bytes ? Z_OK : Z_ERR_BAD_LENGTH;
}

Status new_any_digest(const Z_CR* object, Owned<Z_CR>& digest) {
  for (const int32_t id : algs) {
    if (!failed(new_sibling(object, Z_CR_TYPE_DIGEST, id, Z_CR_SUB_NONE, digest))) return Z_OK;
  }
  return Z_ERR_NOT_FOUND;
}

Status digest_circumstances(const Z_CR* object, const Now& now, uint8_t* out) {
  uint8_t message[sizeof LIB_NAME + sizeof now.bytes + sizeof(uint32_t)];
  uint8_t* address = copy_bytes(copy_bytes(message, LIB_NAME), {now.bytes, now.length});
  store<kBig>(address, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));

  Owned<Z_CR> digest;
  uint32_t length = 0;
  TRY(new_any_digest(object, digest));
  TRY(Z_CR_digest_init(digest.get()));
  return Z_CR_digest(digest.get(), message, length_of({message, address + sizeof(uint32_t)}), out, &length);
}

}  // namespace

Status generate_gcm_iv(const Z_CR* object, uint8_t* iv) {
  Now now{};
  uint8_t digest[Z_CR_MAX_DIGEST_LENGTH];
  TRY(read_clock(object, &now));
  TRY(digest_circumstances(object, now, digest));

  // Each field overwrites the surplus bytes of the one before.
  store<kBig>(iv, Z_thread_id() << 8);
  store<kLittle>(iv + kThreadSize, params_cntr.next(load<kBig, uint64_t>(now.bytes)));
  copy_bytes(iv + kThreadSize + kCounterSize, {digest, kGcmIvSize - kThreadSize - kCounterSize});
  return Z_OK;
}

}  // namespace velm
