// Seeding from a file that the caller names.
#pragma once

#include <sys/stat.h>

#include "common/support/secret.h"
#include "kernel/kernel.h"

namespace velm {

// What a file has to give: its status record and its first bytes. They are read ahead of the seeding, so that no
// generator's lock is held while a file blocks; but the system random holds Z_LOCK_RAND_SHAREABLE, which guards libc's
// one state, for the whole of its set information, the read included.
class SeedFile {
 public:
  explicit SeedFile(const char* path);

  bool readable() const { return readable_; }

  // Hands the status record, which is zeros for a missing file, and then the content to `Status seed(Bytes)`.
  template <class Seed>
  Status feed(Seed seed) const {
    if (failed(seed(raw_bytes<struct stat>(record_)))) return Z_ERR_FAILED;
    return feed_content(seed);
  }

  template <class Seed>
  Status feed_content(Seed seed) const {
    if (!readable_) return Z_ERR_FAILED;
    return content_.empty() ? Z_OK : seed(content_);
  }

 private:
  bool read(const char* path);

  Wiped<struct stat> record_;
  Buffer buffer_;
  Bytes content_;
  bool readable_;
};

// Feeds a file to the object's own seed slot.
Status z_ck_random_load_file(Z_CR* object, const char* path);

}  // namespace velm
