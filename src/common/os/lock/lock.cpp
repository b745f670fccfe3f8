/*
 * Routes locking, locked addition and thread ids to callbacks of the host, with a fallback for
 * each one that is not set. The callbacks are plain globals that are read without a lock, so they
 * have to be in place before threads share the module.
 */
#include "common/os/lock/lock.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace velm {
namespace {

// Installed while the host configures the module, before it is shared between threads.
Z_LOCK_CB locking_cb = nullptr;
Z_LOCKED_ADD_CB add_lock_cb = nullptr;
Z_THREAD_ID_CB id_cb = nullptr;

// clang-format off
constexpr const char* lock_names[Z_LOCK_COUNT] = {
    "<<ERROR>>", "err", "err_hash", "x509", "x509_info", "x509_pkey", "x509_crl", "x509_req", "dsa", "rsa",
    "evp_pkey", "x509_store", "ssl_ctx", "ssl_cert", "ssl_session", "ssl", "rand", "debug_malloc", "BIO",
    "bio_gethostbyname", "<<RESERVED>>", "debug_malloc_mode", "RSA_method", "DH_method", "app_lock", "Z_CACHE_LOCK",
    "GET_MODULE", "Z_CERT_STORE_LOCK", "Z_CERT", "DEVICE", "HW_CTX", "MALLOC_WRAP", "HDW_SESSION_POOL",
    "rand_shareable", "FIPS selftests", "FIPS load module", "FIPS library initialise", "FIPS selftests thread",
    nullptr,
};
// clang-format on

}  // namespace

int32_t Z_lock_ctrl(int32_t operation, int32_t lock, const char* file, int32_t line) {
  return locking_cb != nullptr ? locking_cb(operation, lock, file, line) : 1;
}

int32_t Z_locked_add(int32_t* value, int32_t amount, int32_t lock, const char* file, int32_t line) {
  // A host's own addition replaces the whole sequence below, lock callback included.
  if (add_lock_cb != nullptr) return add_lock_cb(value, amount, lock, file, line);
  if (Z_lock_ctrl(Z_LOCK_WRITE, lock, file, line) == 0) return -1;
  // The sum is kept while the lock is held, because another thread may change *value right after
  // the unlock. With *value at 5 and an amount of -1, both become 4.
  const int32_t sum = *value += amount;
  return Z_lock_ctrl(Z_LOCK_WRITE_UNLOCK, lock, file, line) != 0 ? sum : -1;
}

uint32_t Z_thread_id() {
  if (id_cb != nullptr) return id_cb();
  const long id = syscall(SYS_gettid);
  // The raw system call answers -1 on failure, and then the process id stands in.
  return static_cast<uint32_t>(id != -1 ? id : getpid());
}

int32_t Z_lock_set_cb(Z_LOCK_CB callback) {
  locking_cb = callback;
  return 1;
}

int32_t Z_locked_add_set_cb(Z_LOCKED_ADD_CB callback) {
  add_lock_cb = callback;
  return 1;
}

int32_t Z_thread_id_set_cb(Z_THREAD_ID_CB callback) {
  id_cb = callback;
  return 1;
}

Z_LOCK_CB Z_lock_get_cb() { return locking_cb; }
Z_LOCKED_ADD_CB Z_locked_add_get_cb() { return add_lock_cb; }
Z_THREAD_ID_CB Z_thread_id_get_cb() { return id_cb; }

const char* Z_lock_get_name(int32_t lock) {
  if (lock < 0) return "ERROR";
  // The table ends with a null entry, so an id within range can answer NULL too.
  return lock < Z_LOCK_COUNT ? lock_names[lock] : nullptr;
}

int32_t Z_lock_num() {
  const WriteLock lock(Z_LOCK_APP);
  return Z_LOCK_COUNT;
}

}  // namespace velm
