// The fixture of the random objects' tests.
#pragma once

#include <unistd.h>
#include <velm/random_info.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include "support/api_test.h"

namespace velm::test {

inline Z_STATUS seed(const Object& random, const Data& bytes) {
  return Z_CR_random_seed(random.get(), bytes.data(), size32(bytes));
}

// Cuts the result to the length reported, so a caller can see a short answer. A failing status
// goes to must.
inline Data draw(const Object& random, uint32_t length) {
  Data out = pattern(length);
  must(Z_CR_random_bytes(random.get(), length, out.data(), &length));
  out.resize(length);
  return out;
}

inline Z_STATUS try_draw(const Object& random, uint32_t length = 20) {
  Data out(length);
  return Z_CR_random_bytes(random.get(), length, out.data(), &length);
}

// The range is half-open, so slice(b, 4, 69) has 65 bytes. Nothing checks that from <= to <= the
// size.
inline Data slice(const Data& bytes, size_t from, size_t to) { return {bytes.begin() + from, bytes.begin() + to}; }

// An entropy callback that hands out one piece a call, and fails when none is left.
struct ScriptedEntropy {
  // The callback record carries this object's address, so the object must stay in place while the
  // generator may still call it.
  explicit ScriptedEntropy(const Object& random, std::deque<Data> script = {}) : pieces(std::move(script)) {
    must(set(random, Z_CR_INFO_ENTROPY_CALLBACK, callback));
  }

  // A piece that is too long is claimed in full, but not written.
  static int32_t deliver(void* self, uint8_t* out, uint32_t /*wanted*/, uint32_t room, uint32_t* length,
                         uint32_t* bits) {
    auto& script = static_cast<ScriptedEntropy*>(self)->pieces;
    if (script.empty()) return 1;
    *length = size32(script.front());
    *bits = 8 * *length;
    // With a room of 40, a piece of 41 bytes writes 40 and claims 41, so the generator has to
    // notice the excess itself.
    std::copy_n(script.front().begin(), std::min(*length, room), out);
    script.pop_front();
    return 0;
  }

  std::deque<Data> pieces;
  const Z_CR_ENTROPY_CALLBACK callback = {deliver, this};
};

class TemporaryFile {
 public:
  explicit TemporaryFile(const Data& content) {
    // mkstemp fills in the X's of path_ in place and creates the file. Its descriptor is closed at
    // once, since the content is written by name.
    close(mkstemp(path_.data()));
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(content.data()), content.size());
  }
  ~TemporaryFile() { std::filesystem::remove(path_); }

  // Valid as long as the object, and the same pointer on each call, which lets a test compare
  // paths by address.
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_ = std::filesystem::temp_directory_path() / "velm-seed-XXXXXX";
};

constexpr const char* kMissingFile = "/nonexistent/seed";

inline Z_STATUS seed_from(const Object& random, const char* path) {
  return Z_CR_set_info(random.get(), Z_CR_INFO_SEED_FILE, path);
}

inline std::string name_of(const Object& random) { return get<const char*>(random, Z_CR_INFO_METHOD_NAME); }

class RandomTest : public ApiTest {
 protected:
  Object generator(int32_t id) const { return make(Z_CR_TYPE_RANDOM, id); }
};

}  // namespace velm::test
