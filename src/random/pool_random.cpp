// "SHA-1 Random": digests of a counter and two pools, one the context's own and one shared by the whole process.
#include "common/support/endian.h"
#include "entropy/derivation.h"
#include "random/toolbox.h"

namespace velm {
namespace {

constexpr uint32_t kPoolSize = 24;

using Pool = std::array<uint8_t, kPoolSize>;
using Digest = Secret<kMaxDigestSize>;

// Every chain of the kernel's runs under the same lock, and that is what guards this.
constinit Pool md_global_state{};

struct PoolRandom {
  Owned<Z1_DGST_CTX> digest;
  Pool pool;
  uint32_t count;

  uint32_t length() const { return digest ? digest->meth->length : 0; }

  LayerStatus hash(Bytes before, Bytes after, Digest& out) const {
    const uint32_t counter = in_order<kLittle>(count);
    return digest_pieces(digest.get(), {before, pool, md_global_state, raw_bytes(counter), after}, out.data());
  }

  LayerStatus hash_and_count(Bytes input, Digest& out) {
    TRY(hash(input, {}, out));
    ++count;
    return LayerStatus::kOk;
  }

  // Each pool takes half of a digest, at a place that moves with the counter.
  void stir(const Digest& noise) {
    const uint32_t half = length() / 2;
    const uint32_t start = count * half % kPoolSize;
    for (uint32_t i = 0; i < half; ++i) {
      pool[(start + i) % kPoolSize] ^= noise[i];
      md_global_state[(start + half + i) % kPoolSize] ^= noise[half + i];
    }
  }
};

LayerStatus seed(Z_RAND_CTX& ctx, Bytes input) {
  auto& self = state_of<PoolRandom>(ctx);
  Digest noise;
  TRY(self.hash_and_count(input, noise));
  self.stir(noise);
  return LayerStatus::kOk;
}

LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<PoolRandom>(ctx);
  wipe(out);
  TRY(seed(ctx, out));  // so the output depends on the length of the request
  Digest digest;
  Digest noise;
  for (MutableBytes request = out; !request.empty();) {
    TRY(self.hash_and_count({}, digest));
    const Bytes block = {digest.data(), self.length()};
    const MutableBytes piece = take(request, std::min(request.size(), block.size()));
    std::copy_n(block.rbegin(), piece.size(), piece.begin());
    TRY(self.hash({}, block, noise));
    self.stir(noise);
  }
  return report_filled(out, produced);
}

LayerStatus get(Z_RAND_CTX& ctx, int32_t id, int32_t /*sub*/, void* out) {
  return describe(id, out, "SHA-1 Random", state_of<PoolRandom>(ctx).length());
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id != kRandMd || sub != kMdDigest) return LayerStatus::kOk;
  return replace_digest(state_of<PoolRandom>(ctx).digest, value, ctx.mem);
}

constexpr Z_RAND_METH kMethod = {
    .init = construct_state<PoolRandom>,
    .cleanup = destroy_state<PoolRandom>,
    .bytes = bytes,
    .seed = seed,
    .get = get,
    .set = set,
    .state_size = sizeof(PoolRandom),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_md() { return &kMethod; }

}  // namespace velm
