// The sources that read a file: /dev/urandom and the entropy file. Either may be missing.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "common/module/dmem/heap.h"
#include "entropy/source.h"

namespace velm {
namespace {

class InputFile {
 public:
  // A failed open leaves -1, which read_into and the destructor test for. O_CLOEXEC keeps the
  // descriptor from programs the process executes, and O_NOCTTY keeps a terminal at this path from
  // becoming the controlling one.
  explicit InputFile(const char* path) : descriptor_(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY)) {}
  // Two owners would close one number twice, and the second close could hit a file opened in
  // between.
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (descriptor_ >= 0) close(descriptor_);
  }

  // What one read brings; nothing if the file is not open or the read fails.
  Bytes read_into(MutableBytes buffer) const {
    const ssize_t count = descriptor_ >= 0 ? read(descriptor_, buffer.data(), buffer.size()) : 0;
    // A failed read gives -1 and the end of the file 0; both become an empty view. A short read is
    // not repeated.
    return buffer.first(count > 0 ? count : 0);
  }

 private:
  int descriptor_;
};

constexpr SourceIdentity kDevice = {kEntropyDevUrandom, "/dev/urandom"};
constexpr size_t kDeviceSampleSize = 8;
constexpr BitsPerByte kDeviceRate = {6};

struct Device {
  InputFile file{kDevice.name};
  LastSample<kDeviceSampleSize> last;
};

LayerStatus gather_device(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got) {
  auto& self = state_of<Device>(ctx);
  Secret<kDeviceSampleSize> buffer;
  const Bytes sample = self.file.read_into(buffer);
  if (sample.empty()) return LayerStatus::kOk;
  if (!self.last.advance(sample)) return LayerStatus::kRefused;
  // Eight bytes at 6 bits are worth 48. With room for them, a request for 20 bits takes ceil(20 /
  // 6) = 4 bytes and is credited 20; one for 100 takes all eight for 48.
  got = deliver(sample, kDeviceRate, want_bits, out);
  return LayerStatus::kOk;
}

constexpr SourceIdentity kFile = {kEntropyFile, "File"};
constexpr size_t kFileSampleSize = 64;
constexpr BitsPerByte kFileRate = {7};

struct File {
  Buffer name;  // with its NUL
};

// The file does not change, so its content is credited once in a process.
constinit std::atomic_flag file_was_read;

LayerStatus gather_file(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got) {
  const Buffer& name = state_of<File>(ctx).name;
  // The test and the set are one atomic step, so of several threads one goes on to the read.
  if (file_was_read.test_and_set() || name.empty()) return LayerStatus::kOk;
  Secret<kFileSampleSize> buffer;
  // The temporary closes the file at the end of this statement; the sample stays valid because it
  // views the buffer. An unreadable file gives an empty sample, for which deliver credits nothing.
  const Bytes sample = InputFile(reinterpret_cast<const char*>(name.data())).read_into(buffer);
  got = deliver(sample, kFileRate, want_bits, out);
  return LayerStatus::kOk;
}

LayerStatus set_file(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id != kEntropyFile || sub != kEntropyFileName) return source_set<kFile>(ctx, id, sub, value);
  // The NUL is counted in, because gather_file hands the stored bytes to open as a C string.
  const size_t size = std::strlen(object_as<const char>(value)) + 1;
  return state_of<File>(ctx).name.assign({object_as<const uint8_t>(value), size}, ctx.mem);
}

constexpr Z1_ENTR_METH kDeviceMethod = {
    .init = construct_state<Device>,
    .cleanup = destroy_state<Device>,
    .gather = gather_device,
    .get = source_get<kDevice>,
    .set = source_set<kDevice>,
    .state_size = sizeof(Device),
};

constexpr Z1_ENTR_METH kFileMethod = {
    .init = construct_state<File>,
    .cleanup = destroy_state<File>,
    .gather = gather_file,
    .get = source_get<kFile>,
    .set = set_file,
    .state_size = sizeof(File),
};

}  // namespace

const Z1_ENTR_METH* Z1_ENTR_METH_dev_urandom() { return &kDeviceMethod; }
const Z1_ENTR_METH* Z1_ENTR_METH_file() { return &kFileMethod; }

}  // namespace velm
