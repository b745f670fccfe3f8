// The host's numbered locks and thread ids. Without a lock callback nothing is guarded and every operation succeeds.
#pragma once

#include <velm/lock.h>

namespace velm {

int32_t Z_lock_ctrl(int32_t operation, int32_t lock, const char* file, int32_t line);

// Answers the new value, or -1 when the lock failed.
int32_t Z_locked_add(int32_t* value, int32_t amount, int32_t lock, const char* file = __builtin_FILE(),
                     int32_t line = __builtin_LINE());

uint32_t Z_thread_id();

// NULL removes a callback. The setters answer 1.
int32_t Z_lock_set_cb(Z_LOCK_CB callback);
int32_t Z_locked_add_set_cb(Z_LOCKED_ADD_CB callback);
int32_t Z_thread_id_set_cb(Z_THREAD_ID_CB callback);
Z_LOCK_CB Z_lock_get_cb();
Z_LOCKED_ADD_CB Z_locked_add_get_cb();
Z_THREAD_ID_CB Z_thread_id_get_cb();

// "ERROR" for a negative id, NULL for one without a name.
const char* Z_lock_get_name(int32_t lock);
int32_t Z_lock_num();

// The module has no dynamic lock ids.
inline int32_t Z_lockid_new() { return 0; }
inline int32_t Z_lockids_free(int32_t lock) { return lock; }

// Holds a lock for a scope.
template <int32_t kLock, int32_t kUnlock>
class HeldLock {
 public:
  explicit HeldLock(int32_t lock, const char* file = __builtin_FILE(), int32_t line = __builtin_LINE())
      : lock_(lock), line_(line), file_(file) {
    Z_lock_ctrl(kLock, lock_, file_, line_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { Z_lock_ctrl(kUnlock, lock_, file_, line_); }

 private:
  int32_t lock_;
  int32_t line_;
  const char* file_;
};

using ReadLock = HeldLock<Z_LOCK_READ, Z_LOCK_READ_UNLOCK>;
using WriteLock = HeldLock<Z_LOCK_WRITE, Z_LOCK_WRITE_UNLOCK>;

}  // namespace velm
