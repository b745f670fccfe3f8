#include <pthread.h>

#include <array>

#include "resources.h"

namespace velm::host {
namespace {

// They are never destroyed: the module takes one while it is being unloaded, which may be at exit.
struct Lock {
  alignas(64) pthread_mutex_t mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;  // a cache line each
};
constinit std::array<Lock, Z_LOCK_COUNT> locks;

}  // namespace

int32_t lock_callback(int32_t operation, int32_t lock, const char* /*file*/, int32_t /*line*/) {
  if (lock < 0 || lock >= Z_LOCK_COUNT) return 0;
  switch (operation) {
    case Z_LOCK_READ:
    case Z_LOCK_WRITE: return pthread_mutex_lock(&locks[lock].mutex) == 0 ? 1 : 0;
    case Z_LOCK_READ_UNLOCK:
    case Z_LOCK_WRITE_UNLOCK: return pthread_mutex_unlock(&locks[lock].mutex) == 0 ? 1 : 0;
    default: return 0;
  }
}

}  // namespace velm::host
