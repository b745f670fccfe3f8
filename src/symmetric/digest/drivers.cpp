/*
 * Gathers a message of any length into whole blocks for a method's block set, and closes it with
 * the padding of its family. The driver area at ctx.drv holds the partial block and the byte
 * count, while the chaining value lies apart at ctx.alg and is reached through the block set. Init
 * sets up both, update compresses blocks as they fill, and final pads, writes the digest and calls
 * init again. Export and import carry the driver area alone.
 */
#include "symmetric/digest/drivers.h"

#include <algorithm>

#include "common/support/endian.h"

namespace velm {
namespace {

// The padding of the MD4 family: a one bit, zeros, and the message's length in bits.
template <size_t kSize, std::endian kOrder>
struct LengthPadding {
  static constexpr size_t kBlockSize = kSize;
  static constexpr size_t kLengthFieldSize = kSize / 8;

  // An exported state counts bytes with the short blocks and bits with the long ones.
  static constexpr uint64_t kUnitsPerByte = kSize == 64 ? 1 : 8;
  static constexpr bool kCounts = true;

  template <class Compress>
  static void pad(uint8_t* block, size_t used, uint64_t count, Compress compress) {
    block[used++] = 0x80;
    std::memset(block + used, 0, kSize - used);
    // The marker may leave too little room for the length, which then goes into a further block.
    // With 64-byte blocks, 55 buffered bytes make `used` 56 and fit; 56 make it 57 and cost a
    // second block.
    if (used > kSize - kLengthFieldSize) {
      compress();
      std::memset(block, 0, kSize);
    }
    // The count has 64 bits, so with 128-byte blocks the upper half of the 16-byte length field
    // keeps its zeros.
    store<kOrder>(block + kSize - sizeof count, 8 * count);
    compress();
  }
};

// MD2's padding: n bytes of the value n.
struct ValuePadding {
  static constexpr size_t kBlockSize = 16;
  static constexpr uint64_t kUnitsPerByte = 8;
  static constexpr bool kCounts = false;

  template <class Compress>
  static void pad(uint8_t* block, size_t used, uint64_t /*count*/, Compress compress) {
    // The padding is never empty: 13 buffered bytes get three bytes of 3, and an empty buffer
    // becomes a whole block of sixteen 16s.
    std::memset(block + used, static_cast<int>(kBlockSize - used), kBlockSize - used);
    compress();
  }
};

template <class Padding>
struct BlockDriver {
  static constexpr size_t kBlockSize = Padding::kBlockSize;

  uint8_t block[kBlockSize];
  uint32_t buffered;  // always less than a block
  uint64_t count;     // bytes so far

  static BlockDriver& of(const Z1_DGST_CTX& ctx) { return *static_cast<BlockDriver*>(ctx.drv); }
  static void compress(Z1_DGST_CTX& ctx, Bytes blocks) { ctx.meth->block_set->block(ctx.alg, blocks); }

  static LayerStatus init(Z1_DGST_CTX& ctx) {
    of(ctx).buffered = 0;
    of(ctx).count = 0;
    ctx.meth->block_set->init(ctx.alg);
    return LayerStatus::kOk;
  }

  static LayerStatus update(Z1_DGST_CTX& ctx, Bytes data) {
    BlockDriver& self = of(ctx);
    self.count += data.size();
    // A block begun earlier must be completed first, to keep the bytes in order. With 10 bytes
    // held and 150 coming into 64-byte blocks, 54 fill the buffer, 64 are compressed straight from
    // the input and 32 wait.
    if (self.buffered != 0) {
      const Bytes filling = take(data, std::min(data.size(), kBlockSize - self.buffered));
      copy_bytes(self.block + self.buffered, filling);
      self.buffered += length_of(filling);
      if (self.buffered < kBlockSize) return LayerStatus::kOk;
      compress(ctx, self.block);
    }
    if (data.size() >= kBlockSize) compress(ctx, take(data, data.size() - data.size() % kBlockSize));
    copy_bytes(self.block, data);
    self.buffered = length_of(data);
    return LayerStatus::kOk;
  }

  static LayerStatus final(Z1_DGST_CTX& ctx, uint8_t* out) {
    BlockDriver& self = of(ctx);
    Padding::pad(self.block, self.buffered, self.count, [&] { compress(ctx, self.block); });
    ctx.meth->block_set->final(ctx.alg, out);
    return init(ctx);
  }

  // The count in eight bytes, then the buffered bytes, whose number follows from the count.
  static uint32_t export_state(const Z1_DGST_CTX& ctx, uint8_t* out) {
    const BlockDriver& self = of(ctx);
    if (out != nullptr) {
      // A padding that ignores the count exports the buffered number instead, which is all that
      // the import needs.
      store<kBig>(out, (Padding::kCounts ? self.count : self.buffered) * Padding::kUnitsPerByte);
      copy_bytes(out + sizeof count, {self.block, self.buffered});
    }
    return uint32_t{sizeof count} + self.buffered;
  }

  static LayerStatus import_state(Z1_DGST_CTX& ctx, Bytes& in) {
    if (in.size() < sizeof count) return LayerStatus::kBadLength;
    const uint64_t bytes = load<kBig, uint64_t>(take(in, sizeof count).data()) / Padding::kUnitsPerByte;
    // A count of 150 with 64-byte blocks means 22 held bytes. Their presence is checked before the
    // context changes, and what follows them stays in `in` for the caller.
    const auto held = static_cast<uint32_t>(bytes % kBlockSize);
    if (in.size() < held) return LayerStatus::kBadLength;
    BlockDriver& self = of(ctx);
    copy_bytes(self.block, take(in, held));
    self.buffered = held;
    self.count = bytes;
    return LayerStatus::kOk;
  }
};

template <class Padding, class Driver = BlockDriver<Padding>>
constexpr DigestDriver kBlockDriver = {
    .init = Driver::init,
    .update = Driver::update,
    .final = Driver::final,
    .export_state = Driver::export_state,
    .import_state = Driver::import_state,
    .context_size = sizeof(Driver),
};

}  // namespace

constexpr DigestDriver z0_digest_g64b_fast = kBlockDriver<LengthPadding<64, kBig>>;
constexpr DigestDriver z0_digest_g64l_fast = kBlockDriver<LengthPadding<64, kLittle>>;
constexpr DigestDriver z0_digest_g128b_small = kBlockDriver<LengthPadding<128, kBig>>;
constexpr DigestDriver z0_digest_g16_small = kBlockDriver<ValuePadding>;

constexpr DigestDriver z0_digest_gnull = {
    .init = [](Z1_DGST_CTX&) { return LayerStatus::kOk; },
    .update = [](Z1_DGST_CTX&, Bytes) { return LayerStatus::kOk; },
    .final = [](Z1_DGST_CTX&, uint8_t*) { return LayerStatus::kOk; },
    .export_state = [](const Z1_DGST_CTX&, uint8_t*) { return uint32_t{0}; },
    .import_state = [](Z1_DGST_CTX&, Bytes&) { return LayerStatus::kOk; },
};

}  // namespace velm
