// The filter that makes numbers below q: each is twice q's length of random bytes, reduced, and is tested against the
// one before. Until it has a modulus it lets everything through.
#include "bignum/arithmetic.h"
#include "random/toolbox.h"

namespace velm {
namespace {

struct ModQ {
  explicit ModQ(Z_DMEM* mem) : bn(mem), q(mem), a(mem), r(mem), previous(mem) {}

  // An allocation that failed once must not fail every later request.
  LayerStatus take_error() { return std::exchange(bn.error, LayerStatus::kOk); }

  Z1_BN_CTX bn;
  Z1_BN q;
  Z1_BN a;
  Z1_BN r;
  Z1_BN previous;
  Buffer draw;
};

LayerStatus init(Z_RAND_CTX& ctx) {
  new (ctx.state) ModQ(ctx.mem);
  return LayerStatus::kOk;
}

LayerStatus draw_number(Z_RAND_CTX& ctx, ModQ& self, Z1_BN& number) {
  TRY(fill_from_next(ctx, self.draw));
  Z1_BN_bin2bn(self.a, self.draw, self.bn);
  Z1_BN_mod(number, self.a, self.q, self.bn);
  wipe(self.draw);
  return self.take_error();
}

// The number stands at the end of the whole request, though the length reported is that of q.
LayerStatus bytes(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
  auto& self = state_of<ModQ>(ctx);
  if (self.q.is_zero()) return Z_RAND_CTX_bytes(ctx.next, out, produced);
  if (out.size() < byte_length(self.q)) return LayerStatus::kFailed;

  const bool tested = !has_flag(ctx, kRandFlagContinuousTestOff);
  if (tested && !has_flag(ctx, kRandFlagHasReference)) {
    TRY(draw_number(ctx, self, self.previous));
    set_flag(ctx, kRandFlagHasReference, true);
  }
  TRY(draw_number(ctx, self, self.r));
  if (has_flag(ctx, kRandFlagContinuousTestFails)) return LayerStatus::kFailed;
  if (tested && Z1_BN_cmp(self.r, self.previous, self.bn) == 0) return LayerStatus::kFailed;

  write_padded(out, self.r, self.bn);
  TRY(self.take_error());
  if (tested) self.previous.swap(self.r);
  *produced = byte_length(self.q);
  return LayerStatus::kOk;
}

// A failure leaves the former modulus in place.
LayerStatus set_modulus(ModQ& self, Bytes modulus, Z_DMEM* mem) {
  if (modulus.size() > UINT32_MAX / (2 * 8)) return LayerStatus::kBadLength;  // a draw's bits are counted in a word
  Z1_BN q(mem);
  Z1_BN_bin2bn(q, modulus, self.bn);
  TRY(self.take_error());
  TRY(self.draw.allocate(2 * size_t{byte_length(q)}, mem));
  self.q.swap(q);
  return LayerStatus::kOk;
}

LayerStatus set(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id == kRandModQ) {
    return sub == kModQModulus ? set_modulus(state_of<ModQ>(ctx), value_as<Bytes>(value), ctx.mem) : LayerStatus::kOk;
  }
  if (id == kRandContinuousTest) {
    set_test_mode(ctx, sub, kRandFlagContinuousTestOff, kRandFlagContinuousTestFails);
    if (sub == kTestForceFailure) return LayerStatus::kOk;  // it is this filter's test that is to be seen failing
  }
  return Z_RAND_CTX_set(ctx.next, id, sub, value);
}

constexpr Z_RAND_METH kMethod = {
    .init = init,
    .cleanup = destroy_state<ModQ>,
    .bytes = bytes,
    .seed = forward<Z_RAND_CTX_seed>,
    .ctrl = forward<Z_RAND_CTX_ctrl>,
    .get = forward<Z_RAND_CTX_get>,
    .set = set,
    .state_size = sizeof(ModQ),
};

}  // namespace

const Z_RAND_METH* Z_RAND_METH_modq() { return &kMethod; }

}  // namespace velm
