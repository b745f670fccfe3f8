// The generator that answers each request with Hash_df, SP 800-90, 10.4.1, of all that was seeded since the last.
#include "entropy/derivation.h"
#include "random/toolbox.h"

namespace velm {
namespace {

struct HashDf {
  Owned<Z1_KDF_CTX> kdf;
  Buffer input;
  uint32_t out_bits;  // for the next request; 0 means all of it
};

LayerStatus init(Z_RAND_CTX& ctx) {
  TRY(construct_state<HashDf>(ctx));
  return Z1_KDF_CTX_new_meth(state_of<HashDf>(ctx).kdf.out(), Z1_KDF_METH_hash_df(), ctx.mem);
}

LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<HashDf>(ctx);
  const uint64_t bits = self.out_bits != 0 ? std::exchange(self.out_bits, 0) : uint64_t{8} * out.size();
  if (self.input.empty()) return LayerStatus::kFailed;  // anyone could compute the output
  TRY(derive_once(self.kdf.get(), self.input, out, bits));
  self.input.clear();
  wipe(out.subspan(static_cast<size_t>(ceil_div(bits, 8))));
  return report_filled(out, produced);
}

LayerStatus seed(Z_RAND_CTX& ctx, Bytes more) {
  Buffer& input = state_of<HashDf>(ctx).input;
  return more.empty() ? LayerStatus::kOk : concatenate(input, input, more, ctx.mem);
}

LayerStatus get(Z_RAND_CTX& /*ctx*/, int32_t id, int32_t /*sub*/, void* out) {
  return describe(id, out, "Hash Deterministic Function Random");
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  auto& self = state_of<HashDf>(ctx);
  if (id == kRandHashDf && sub == kHashDfDigest) return Z1_KDF_CTX_ctrl(self.kdf.get(), KdfControl::kSetDigest, value);
  if (id == kRandHashDf && sub == kHashDfOutputBits) self.out_bits = value_as<uint32_t>(value);
  return LayerStatus::kOk;
}

constexpr Z_RAND_METH kMethod = {
    .init = init,
    .cleanup = destroy_state<HashDf>,
    .bytes = bytes,
    .seed = seed,
    .get = get,
    .set = set,
    .state_size = sizeof(HashDf),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_hash_df() { return &kMethod; }

}  // namespace velm
