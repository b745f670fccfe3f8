// The generator of FIPS 186-2, appendix 3.1, as its change notice 1 gives it for general use: without "mod q".
#include "random/fips186.h"

#include "entropy/derivation.h"
#include "random/toolbox.h"

namespace velm {
namespace {

constexpr size_t kUnitSize = 2 * kFips186ValueSize;  // x = w0 || w1

using Block = std::array<uint8_t, kFips186BlockSize>;

struct Generator {
  Owned<Z1_DGST_CTX> digest;
  Block installed_key;  // what XSEED must differ from
  Block xkey;           // b bytes, then zeros
  uint32_t b;
  Block xseed;
  uint32_t xseed_size;
  std::array<uint8_t, kUnitSize> unit;  // the last one made
  Bytes held;                           // its part that has not been served
  uint32_t block_size = kUnitSize;

  // The key arrives in pieces, and a part of one could be guessed.
  bool has_whole_key() const { return b >= block_size; }

  Bytes seed() const { return {xseed.data(), xseed_size}; }

  // w = G(XKEY + XSEED), then XKEY = 1 + XKEY + w.
  LayerStatus step(std::span<uint8_t, kFips186ValueSize> w) {
    Wiped<Block> xval(xkey);
    if (xseed_size != 0) add_big_endian({xval.data(), b}, seed());
    TRY(Z1_FIPS186_sha1_G(digest.get(), xval, w));
    add_big_endian({xkey.data(), b}, w, 1);
    return LayerStatus::kOk;
  }

  // Uses XSEED up, and drops what was made before it.
  LayerStatus make_unit(std::span<uint8_t, kUnitSize> x) {
    held = {};
    TRY(step(x.first<kFips186ValueSize>()));
    TRY(step(x.last<kFips186ValueSize>()));
    wipe(xseed.data(), std::exchange(xseed_size, 0));
    return LayerStatus::kOk;
  }
};

// FIPS 140-2, 4.7.1: the seed and the seed key must not have the same value.
LayerStatus check_key(const Z_RAND_CTX& ctx, const Generator& self) {
  if (!self.has_whole_key()) return LayerStatus::kRefused;
  if (has_flag(ctx, kRandFlagKeyTestOff)) return LayerStatus::kOk;
  const bool same = equal_secrets(self.seed(), {self.installed_key.data(), self.b});
  return same || has_flag(ctx, kRandFlagKeyTestFails) ? LayerStatus::kFailed : LayerStatus::kOk;
}

// FIPS 140-2, 4.9.2. A unit that fails is never served.
LayerStatus next_unit(const Z_RAND_CTX& ctx, Generator& self) {
  const Secret<kUnitSize> previous(self.unit);
  TRY(self.make_unit(self.unit));
  if (has_flag(ctx, kRandFlagContinuousTestFails)) return LayerStatus::kFailed;
  if (!has_flag(ctx, kRandFlagContinuousTestOff) && equal_secrets(self.unit, previous)) return LayerStatus::kFailed;
  self.held = self.unit;
  return LayerStatus::kOk;
}

LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<Generator>(ctx);
  TRY(check_key(ctx, self));
  if (!has_flag(ctx, kRandFlagContinuousTestOff | kRandFlagHasReference)) {
    TRY(self.make_unit(self.unit));
    self.held = self.unit;
    set_flag(ctx, kRandFlagHasReference, true);
  }
  for (MutableBytes request = out; !request.empty(); serve(self.held, request)) {
    if (self.held.empty()) TRY(next_unit(ctx, self));
  }
  return report_filled(out, produced);
}

// XSEED holds b bytes. To make room for more, a full one is worked into XKEY by a unit that nobody sees.
LayerStatus seed(Z_RAND_CTX& ctx, Bytes input) {
  auto& self = state_of<Generator>(ctx);
  while (!input.empty()) {
    if (self.xseed_size == self.b) {
      Secret<kUnitSize> discarded;
      TRY(check_key(ctx, self));
      TRY(self.make_unit(discarded));
    }
    const Bytes piece = take(input, std::min<size_t>(input.size(), self.b - self.xseed_size));
    copy_bytes(self.xseed.data() + self.xseed_size, piece);
    self.xseed_size += length_of(piece);
  }
  return LayerStatus::kOk;
}

LayerStatus get(Z_RAND_CTX& ctx, int32_t id, int32_t /*sub*/, void* out) {
  return describe(id, out, "FIPS 186-2 SHA-1 Random", state_of<Generator>(ctx).block_size);
}

LayerStatus set_key(Generator& self, Bytes key) {
  if (key.size() > self.xkey.size()) return LayerStatus::kBadLength;
  self.xkey = {};
  copy_bytes(self.xkey.data(), key);
  self.installed_key = self.xkey;
  self.b = length_of(key);
  self.xseed_size = std::min(self.xseed_size, self.b);
  return LayerStatus::kOk;
}

LayerStatus set_block_size(Generator& self, int32_t size) {
  if (!is_block_size(size)) return LayerStatus::kBadParameter;
  self.block_size = size;
  self.held = {};
  self.xseed = {};
  return set_key(self, {});
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  auto& self = state_of<Generator>(ctx);
  if (id == kRandFips186 && sub == kFips186Digest) return replace_digest(self.digest, value, ctx.mem);
  if (id == kRandFips186 && sub == kFips186Key) return set_key(self, value_as<Bytes>(value));
  if (id == kRandBlockSize) return set_block_size(self, sub);
  if (id == kRandContinuousTest) set_test_mode(ctx, sub, kRandFlagContinuousTestOff, kRandFlagContinuousTestFails);
  if (id == kRandKeyTest) set_test_mode(ctx, sub, kRandFlagKeyTestOff, kRandFlagKeyTestFails);
  return LayerStatus::kOk;
}

constexpr Z_RAND_METH kMethod = {
    .init = construct_state<Generator>,
    .cleanup = destroy_state<Generator>,
    .bytes = bytes,
    .seed = seed,
    .get = get,
    .set = set,
    .state_size = sizeof(Generator),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_fips186() { return &kMethod; }

LayerStatus Z1_FIPS186_sha1_G(Z1_DGST_CTX* digest, std::span<const uint8_t, kFips186BlockSize> block,
                              std::span<uint8_t, kFips186ValueSize> out) {
  if (digest == nullptr) return LayerStatus::kNullArgument;
  if (digest->meth == nullptr || digest->meth->length != out.size()) return LayerStatus::kUnsuitableDigest;
  return compress_one_block(digest, block, out.data());
}

}  // namespace velm
