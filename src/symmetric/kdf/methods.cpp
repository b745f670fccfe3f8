// The two derivation functions. Each is a stream of digests over a counter and the inputs.
#include <algorithm>

#include "common/support/endian.h"
#include "common/support/secret.h"
#include "symmetric/kdf/kdf.h"

namespace velm {
namespace {

// Drops the last `bits` bits of a string, 1 to 7, and lets zeros in at the front.
void shift_right(MutableBytes string, uint32_t bits) {
  // The window carries the bits of the previous byte into the next one. A 12-bit item shifts by 4:
  // ab c0 gives 0a from 0xab >> 4, then bc from the low byte of 0xabc0 >> 4.
  uint32_t window = 0;
  for (uint8_t& byte : string) {
    window = window << 8 | byte;
    byte = static_cast<uint8_t>(window >> bits);
  }
}

// SP 800-90, 10.4.1.
LayerStatus hash_df(Z1_KDF_CTX& ctx, const KdfItem& item) {
  const size_t length = ctx.digest->meth->length;
  const MutableBytes out{item.data, ceil_div(item.length, 8)};
  if (out.size() > UINT8_MAX * length) return LayerStatus::kBadLength;  // the counter would repeat

  uint8_t counter = 1;
  // The length in bits is hashed with the input, so a short item is not the beginning of a longer
  // one.
  uint8_t bits[sizeof item.length];
  store<kBig>(bits, item.length);
  Secret<kMaxDigestSize> block;
  for (MutableBytes rest = out; !rest.empty(); ++counter) {
    TRY(digest_pieces(ctx.digest.get(), {raw_bytes(counter), bits, ctx.input}, block.data()));
    const MutableBytes piece = take(rest, std::min(rest.size(), length));
    copy_bytes(piece.data(), {block.data(), piece.size()});
  }
  if (item.length % 8 != 0) shift_right(out, 8 - item.length % 8);
  return LayerStatus::kOk;
}

LayerStatus hash_df_generate(Z1_KDF_CTX& ctx, std::span<const KdfItem> items) {
  // The counter restarts for each item, so two items of equal length in one call get the same
  // bytes.
  for (const KdfItem& item : items) TRY(hash_df(ctx, item));
  return LayerStatus::kOk;
}

// ANSI X9.63, 5.6.3.
LayerStatus x963_kdf_generate(Z1_KDF_CTX& ctx, std::span<const KdfItem> items) {
  uint32_t counter = 0;
  Secret<kMaxDigestSize> block;
  Bytes unused;  // of the block
  for (const KdfItem& item : items) {
    for (MutableBytes rest{item.data, item.length}; !rest.empty();) {
      // A digest is computed only once the last one is used up, and what an item leaves over
      // begins the next. With a 20-byte digest, items of 16 and 24 bytes take 16 from block 1,
      // then its last 4 and all of block 2.
      if (unused.empty()) {
        const uint32_t number = in_order<kBig>(++counter);
        TRY(digest_pieces(ctx.digest.get(), {ctx.input, raw_bytes(number), ctx.other}, block.data()));
        unused = {block.data(), ctx.digest->meth->length};
      }
      const size_t count = std::min(rest.size(), unused.size());
      copy_bytes(take(rest, count).data(), take(unused, count));
    }
  }
  return LayerStatus::kOk;
}

constexpr Z1_KDF_METH kHashDf = {.name = "Hash DF", .generate = hash_df_generate};
constexpr Z1_KDF_METH kX963 = {.name = "X9.63 KDF", .generate = x963_kdf_generate};

}  // namespace

const Z1_KDF_METH* Z1_KDF_METH_hash_df() { return &kHashDf; }
const Z1_KDF_METH* Z1_KDF_METH_x963_kdf() { return &kX963; }

}  // namespace velm
