// Reads a fuzzer's input as a stream of choices. Past the end every read answers zeros, so each input is a whole run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace velm::fuzz {

using Data = std::vector<uint8_t>;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(data, size) {}

  bool empty() const { return rest_.empty(); }

  uint8_t byte() {
    if (rest_.empty()) return 0;
    const uint8_t value = rest_.front();
    rest_ = rest_.subspan(1);
    return value;
  }

  uint32_t word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return value;
  }

  // A number below `bound`, which must not be 0.
  uint32_t below(uint32_t bound) { return (bound <= 256 ? byte() : word()) % bound; }

  // Up to `most` bytes, as long as a byte before them says. The result is a copy of exactly that size, so that the
  // sanitizers see a read past its end.
  Data bytes(size_t most) {
    size_t count = byte();
    if (most > 255) count = count << 8 | byte();
    return take(std::min(count, most));
  }

  Data take(size_t count) {
    count = std::min(count, rest_.size());
    Data out(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(count));
    rest_ = rest_.subspan(count);
    return out;
  }

  Data remainder() { return take(rest_.size()); }

 private:
  std::span<const uint8_t> rest_;
};

// Stops the run at a result that can only come from a fault.
[[noreturn]] inline void fault(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  __builtin_trap();
}

inline void check(bool holds, const char* what) {
  if (!holds) fault(what);
}

}  // namespace velm::fuzz
