// "Digest Random": the state S is the digest of the seed, and each block is the digest of S, which then steps on.
#include "entropy/derivation.h"
#include "random/toolbox.h"

namespace velm {
namespace {

using Value = std::array<uint8_t, kMaxDigestSize>;

struct DigestRandom {
  Owned<Z1_DGST_CTX> digest;
  Value s;
  Value c;  // the odd step, used from the second seed on
  Value block;
  Bytes held;      // the part of the block that has not been served
  uint32_t seeds;  // counted up to two
  bool absorbing;  // the digest holds seed that is not yet in S

  uint32_t length() const { return digest ? digest->meth->length : 0; }
  MutableBytes used(Value& value) const { return {value.data(), length()}; }
  bool seeded_twice() const { return seeds == 2; }
};

LayerStatus seed(Z_RAND_CTX& ctx, Bytes input) {
  auto& self = state_of<DigestRandom>(ctx);
  if (self.seeds == 0) {
    TRY(Z1_DGST_CTX_final(self.digest.get(), self.c.data()));
    self.used(self.c).back() |= 1;
  }
  if (!self.seeded_twice()) ++self.seeds;
  if (self.seeded_twice() && !self.absorbing) TRY(Z1_DGST_CTX_update(self.digest.get(), self.used(self.s)));
  self.absorbing = true;
  return Z1_DGST_CTX_update(self.digest.get(), input);
}

LayerStatus next_block(DigestRandom& self) {
  TRY(Z1_DGST_CTX_digest(self.digest.get(), self.used(self.s), self.block.data()));
  self.held = self.used(self.block);
  if (self.seeded_twice()) {
    add_big_endian(self.used(self.s), self.used(self.c));
  } else {
    add_big_endian(self.used(self.s), {}, 1);
  }
  return LayerStatus::kOk;
}

LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<DigestRandom>(ctx);
  if (self.absorbing) {
    TRY(Z1_DGST_CTX_final(self.digest.get(), self.s.data()));
    self.absorbing = false;
    self.held = {};
  }
  for (MutableBytes request = out; !request.empty(); serve(self.held, request)) {
    if (self.held.empty()) TRY(next_block(self));
  }
  return report_filled(out, produced);
}

LayerStatus get(Z_RAND_CTX& ctx, int32_t id, int32_t /*sub*/, void* out) {
  return describe(id, out, "Digest Random", state_of<DigestRandom>(ctx).length());
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id != kRandDgst || sub != kDgstDigest) return LayerStatus::kOk;
  return replace_digest(state_of<DigestRandom>(ctx).digest, value, ctx.mem);
}

constexpr Z_RAND_METH kMethod = {
    .init = construct_state<DigestRandom>,
    .cleanup = destroy_state<DigestRandom>,
    .bytes = bytes,
    .seed = seed,
    .get = get,
    .set = set,
    .state_size = sizeof(DigestRandom),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_dgst() { return &kMethod; }

}  // namespace velm
