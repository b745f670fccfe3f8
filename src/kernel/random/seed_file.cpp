#include "kernel/random/seed_file.h"

#include <cstdio>

namespace velm {
namespace {

constexpr size_t kMaxContentSize = 1024;

}  // namespace

SeedFile::SeedFile(const char* path) : readable_(read(path)) {}

bool SeedFile::read(const char* path) {
  if (stat(path, &record_) != 0 || failed(buffer_.allocate(kMaxContentSize))) return false;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  // libc would read ahead, into a buffer that it does not wipe.
  if (std::setvbuf(file, nullptr, _IONBF, 0) != 0) {
    (void)std::fclose(file);
    return false;
  }
  content_ = {buffer_.data(), std::fread(buffer_.data(), 1, buffer_.size(), file)};
  const bool read_well = std::ferror(file) == 0;
  (void)std::fclose(file);  // nothing was written, so closing cannot lose anything
  return read_well;
}

Status z_ck_random_load_file(Z_CR* object, const char* path) {
  return SeedFile(path).feed([&](Bytes seed) { return Z_CR_random_seed(object, seed.data(), length_of(seed)); });
}

}  // namespace velm
