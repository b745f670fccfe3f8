// The bytes that wait between two calls because they do not make a block yet, or are held back for the last call.
#pragma once

#include <algorithm>
#include <utility>

#include "common/support/secret.h"

namespace velm {

constexpr size_t whole_blocks(size_t size, size_t block_size) { return size - size % block_size; }

template <size_t kCapacity>
struct HeldBytes {
  uint8_t data[kCapacity];
  uint32_t size;

  Bytes bytes() const { return {data, size}; }

  // The bytes in the whole blocks that those held make with `more`.
  size_t whole_blocks_with(Bytes more, size_t block_size) const {
    return whole_blocks(more.size(), block_size) + whole_blocks(more.size() % block_size + size, block_size);
  }

  // Copies `count` bytes from `offset` on of those held followed by `more`.
  void copy_range(uint8_t* to, Bytes more, size_t offset, size_t count) const {
    for (size_t i = offset; i < offset + count; ++i) *to++ = i < size ? data[i] : more[i - size];
  }

  void append(Bytes more) {
    copy_bytes(data + size, more);
    size += length_of(more);
  }

  // Hands the first `count` bytes of those held and of `in` to run(blocks), and holds the rest. `count` is a whole
  // number of blocks, and the rest must fit.
  template <class Run>
  void absorb(Bytes in, size_t count, size_t block_size, Run run) {
    if (size != 0 && count != 0) {
      if (count > size) append(take(in, (block_size - size % block_size) % block_size));
      Bytes held = bytes();
      const Bytes blocks = take(held, std::min(count, held.size()));
      run(blocks);
      count -= blocks.size();
      size = 0;
      append(held);
    }
    if (count != 0) run(take(in, count));
    append(in);
  }

  // The same with run(out, blocks), which writes as many bytes as it reads. `out` may be the input itself.
  template <class Run>
  void transform(uint8_t* out, Bytes in, size_t count, size_t block_size, Run run) {
    const auto write = [&](Bytes blocks) { run(std::exchange(out, out + blocks.size()), blocks); };
    if (out != in.data() || size == 0 || count == 0) return absorb(in, count, block_size, write);

    // The output is ahead of the input by the bytes held, and would overwrite what has not been read.
    const Bytes used = take(in, count - std::min<size_t>(count, size));
    Wiped<HeldBytes> rest;
    rest.append(in);
    uint8_t* moved = out + count - used.size();
    copy_bytes(moved, used);
    absorb({moved, used.size()}, count, block_size, write);
    append(rest.bytes());
  }

  // Empties a buffer of one block and answers that block, filled up with zeros.
  Bytes zero_padded() {
    std::fill(data + std::exchange(size, 0), data + kCapacity, 0);
    return data;
  }
};

}  // namespace velm
