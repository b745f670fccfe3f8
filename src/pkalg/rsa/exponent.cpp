// The bottom of every RSA chain: the exponentiation with the public or the private key (RFC 8017, 5.1).

#include "bignum/arithmetic.h"
#include "bignum/exponentiation.h"
#include "bignum/reciprocal.h"
#include "pkalg/rsa/key.h"

namespace velm {
namespace {

// What the exponentiation contexts have been prepared for. Only a complete preparation is recorded, so one that
// failed is tried again.
enum class Prepared { kNothing, kPublicExponent, kPrivateExponent, kPrimes };

// The context for (n, e) comes first; then one for (n, d), or one for each prime.
constexpr uint32_t kPublicContext = 0;
constexpr uint32_t kPrivateContext = 1;

struct State {
  explicit State(Z_DMEM* mem) : key(mem), contexts(mem), scratch(mem) {}

  RsaKey key;
  Prepared prepared = Prepared::kNothing;
  HeapArray<Z1_BN_ME_CTX> contexts;
  Z1_BN_CTX scratch;
  Z1_BN_LIB* library = nullptr;
  bool discard_after_use = false;
  bool checks_results = false;  // the key has a public exponent, and a private preparation made its context
};

struct Primitive {
  LayerStatus (*apply)(Z1_BN& out, const Z1_BN& in, State& state);
};

void discard_precomputation(State& state) {
  state.prepared = Prepared::kNothing;
  state.contexts.clear();
  Z1_BN_CTX_init(state.scratch, state.scratch.dmem);
}

LayerStatus begin_preparation(State& state) {
  discard_precomputation(state);
  return Z1_BN_CTX_set_bnlib(state.scratch, state.library);
}

Sticky prepare_context(State& state, uint32_t context, uint32_t modulus, uint32_t exponent) {
  set_modulus(state.contexts[context], state.key[modulus], state.scratch);
  return set_exponent(state.contexts[context], state.key[exponent], state.scratch);
}

LayerStatus check_exponent(const Z1_BN& exponent) {
  if (exponent.is_zero()) return LayerStatus::kMissingValue;
  return exponent.is_one() ? LayerStatus::kBadValue : LayerStatus::kOk;
}

LayerStatus prepare_public(State& state) {
  TRY(begin_preparation(state));
  TRY(check_exponent(state.key[RsaKey::kPublicExponent]));
  TRY(state.contexts.allocate(kPublicContext + 1));
  TRY(prepare_context(state, kPublicContext, RsaKey::kModulus, RsaKey::kPublicExponent));
  state.prepared = Prepared::kPublicExponent;
  return LayerStatus::kOk;
}

// With a prime missing the result would be right modulo the others only, and so give away a factor of n.
bool has_all_primes(const RsaKey& key, Z1_BN_CTX& ctx) {
  if (key.prime_count() < 2) return false;
  for (uint32_t i = RsaKey::prime(0); i < key.count(); ++i) {
    if (key[i].is_zero() && i != RsaKey::coefficient(0)) return false;
  }
  ScratchFrame frame(ctx);
  Z1_BN& product = frame.take();
  Z1_BN_set_word(product, 1, ctx);
  for (uint32_t i = 0; i < key.prime_count(); ++i) Z1_BN_mul(product, product, key[RsaKey::prime(i)], ctx);
  return ctx.ok() && Z1_BN_ucmp(product, key[RsaKey::kModulus], ctx) == 0;
}

LayerStatus prepare_private(State& state) {
  TRY(begin_preparation(state));
  const RsaKey& key = state.key;
  const bool by_primes = has_all_primes(key, state.scratch);
  TRY(state.scratch.error);
  if (!by_primes && key[RsaKey::kPrivateExponent].is_zero()) return LayerStatus::kMissingValue;

  TRY(state.contexts.allocate(kPrivateContext + std::max(key.prime_count(), 1U)));
  // The public exponent's context is kept too, so that checking a result costs one short exponentiation.
  state.checks_results = !key[RsaKey::kPublicExponent].is_zero();
  if (state.checks_results) TRY(prepare_context(state, kPublicContext, RsaKey::kModulus, RsaKey::kPublicExponent));
  if (by_primes) {
    for (uint32_t i = 0; i < key.prime_count(); ++i) {
      TRY(prepare_context(state, kPrivateContext + i, RsaKey::prime(i), RsaKey::exponent(i)));
    }
  } else {
    TRY(prepare_context(state, kPrivateContext, RsaKey::kModulus, RsaKey::kPrivateExponent));
  }
  state.prepared = by_primes ? Prepared::kPrimes : Prepared::kPrivateExponent;
  return LayerStatus::kOk;
}

Sticky exponentiate(Z1_BN& out, const Z1_BN& in, State& state, uint32_t context) {
  return Z1_BN_ME_CTX_mod_exp(state.contexts[context], out, in, nullptr, state.scratch);
}

// Garner's method: `out` is right modulo the product of the primes so far, and each step takes in one more.
Sticky exponentiate_by_primes(Z1_BN& out, const Z1_BN& in, State& state) {
  Z1_BN_CTX& ctx = state.scratch;
  const RsaKey& key = state.key;
  ScratchFrame frame(ctx);
  Z1_BN& product = frame.take();
  Z1_BN& h = frame.take();
  exponentiate(out, in, state, kPrivateContext);
  Z1_BN_set_word(product, 1, ctx);
  for (uint32_t i = 1; i < key.prime_count() && ctx.ok(); ++i) {
    const Z1_BN& prime = key[RsaKey::prime(i)];
    Z1_BN_mul(product, product, key[RsaKey::prime(i - 1)], ctx);
    exponentiate(h, in, state, kPrivateContext + i);
    Z1_BN_sub(h, h, out, ctx);
    Z1_BN_mod_mul(h, h, key[RsaKey::coefficient(i)], prime, ctx);
    if (h.negative) Z1_BN_add(h, h, prime, ctx);
    Z1_BN_mul(h, h, product, ctx);
    Z1_BN_add(out, out, h, ctx);
  }
  return ctx.error;
}

LayerStatus z2_alg_rsa_public(Z1_BN& out, const Z1_BN& in, State& state) {
  if (state.prepared == Prepared::kNothing) TRY(prepare_public(state));
  return exponentiate(out, in, state, kPublicContext);
}

// A private result that is right modulo some primes of n and wrong modulo another gives those primes away: their
// product is gcd(x^e - input, n). A wrong CRT part or private exponent, or a fault during the computation, yields such
// a result (Boneh, DeMillo and Lipton 1997). So none leaves this layer unless it lies below n and its public image,
// which `public_image` computes, is the input. A refused result is wiped, with the scratch numbers that hold its
// parts, and the precomputation is made again from the key for the next operation.
template <class PublicImage>
LayerStatus check_result(Z1_BN& out, const Z1_BN& in, State& state, PublicImage public_image) {
  Z1_BN_CTX& ctx = state.scratch;
  bool agrees = false;
  {
    ScratchFrame frame(ctx);
    Z1_BN& image = frame.take();
    agrees = !failed(public_image(image, out)) && Z1_BN_ucmp(out, state.key[RsaKey::kModulus], ctx) < 0 &&
             Z1_BN_cmp(image, in, ctx) == 0;
  }
  if (agrees) return LayerStatus::kOk;
  const LayerStatus status = ctx.ok() ? LayerStatus::kFaultyResult : ctx.error;
  out.clear();
  discard_precomputation(state);
  return status;
}

LayerStatus z2_alg_rsa_private(Z1_BN& out, const Z1_BN& in, State& state) {
  if (state.prepared == Prepared::kNothing) TRY(prepare_private(state));
  TRY(state.prepared == Prepared::kPrimes ? exponentiate_by_primes(out, in, state)
                                          : exponentiate(out, in, state, kPrivateContext));
  if (!state.checks_results) return LayerStatus::kOk;  // without e there is nothing to check against
  return check_result(out, in, state,
                      [&](Z1_BN& image, const Z1_BN& x) { return exponentiate(image, x, state, kPublicContext); });
}

LayerStatus exponentiate_by_reciprocal(Z1_BN& out, const Z1_BN& in, const Z1_BN& exponent, State& state,
                                       Z1_BN_RECP_CTX& reciprocal) {
  TRY(check_exponent(exponent));
  Z1_BN_RECP_CTX_set(reciprocal, state.key[RsaKey::kModulus], state.scratch);
  return Z1_BN_mod_exp_recp_small(out, in, exponent, reciprocal, state.scratch);
}

LayerStatus z2_alg_rsa_public_small(Z1_BN& out, const Z1_BN& in, State& state) {
  Z1_BN_RECP_CTX reciprocal(state.scratch.dmem);
  return exponentiate_by_reciprocal(out, in, state.key[RsaKey::kPublicExponent], state, reciprocal);
}

LayerStatus z2_alg_rsa_private_small(Z1_BN& out, const Z1_BN& in, State& state) {
  const Z1_BN& e = state.key[RsaKey::kPublicExponent];
  Z1_BN_RECP_CTX reciprocal(state.scratch.dmem);
  TRY(exponentiate_by_reciprocal(out, in, state.key[RsaKey::kPrivateExponent], state, reciprocal));
  if (e.is_zero()) return LayerStatus::kOk;
  return check_result(out, in, state, [&](Z1_BN& image, const Z1_BN& x) {
    return Z1_BN_mod_exp_recp_small(image, x, e, reciprocal, state.scratch);
  });
}

LayerStatus z2_alg_rsa_operation(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kNumberBlock, kOpEncrypt | kOpDecrypt));
  const auto& io = block_as<Z2_ALG_BN_IO>(block);
  auto& state = state_of<State>(ctx);
  state.scratch.error = LayerStatus::kOk;  // an earlier operation's failure has harmed nothing that is kept
  TRY(check_representative(*io.in, state.key[RsaKey::kModulus], state.scratch));
  TRY(extra_of<Primitive>(ctx).apply(*io.out, *io.in, state));
  if (state.discard_after_use) discard_precomputation(state);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_rsa_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  auto& state = state_of<State>(ctx);
  if (RsaKey::is_component(item)) {
    state.prepared = Prepared::kNothing;
    return state.key.load(item, value);
  }
  if (item == kItemLibrary) {
    state.prepared = Prepared::kNothing;
    state.library = object_as<Z1_BN_LIB>(value);
  } else if (item == kItemKeepPrecomputation || item == kItemDiscardPrecomputation) {
    state.discard_after_use = item == kItemDiscardPrecomputation;
  }
  return LayerStatus::kOk;
}

LayerStatus z2_alg_rsa_set_small(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  const bool wanted = RsaKey::is_component(item) && RsaKey::index_of(item) <= RsaKey::kPrivateExponent;
  return wanted ? state_of<State>(ctx).key.load(item, value) : LayerStatus::kOk;
}

constexpr bool asks_for_name(AlgItem item) { return item == kItemMethodName || item == kQueryMethodName; }

const char* method_name(const State& state, uint32_t context) {
  if (context >= state.contexts.size()) return kNoSuchContextName;
  const Z1_BN_ME_METH* const meth = state.contexts[context].meth;
  return meth != nullptr ? meth->name : kNoMethodName;
}

LayerStatus z2_alg_rsa_get(Z2_ALG_CTX& ctx, AlgItem item, void* out) {
  const auto& state = state_of<State>(ctx);
  if (item == kItemMaxOutputLength || item == kItemModulusLength || item == kQueryModulusLength) {
    return layer_answer<uint32_t>(out, byte_length(state.key[RsaKey::kModulus]));
  }
  if (!asks_for_name(item)) return LayerStatus::kNotSupported;
  auto& query = *static_cast<AlgMethodName*>(out);
  query.name = method_name(state, query.index);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_rsa_get_small(Z2_ALG_CTX& ctx, AlgItem item, void* out) {
  if (!asks_for_name(item)) return z2_alg_rsa_get(ctx, item, out);
  static_cast<AlgMethodName*>(out)->name = "recp";
  return LayerStatus::kOk;
}

constexpr Primitive kPublic = {z2_alg_rsa_public};
constexpr Primitive kPrivate = {z2_alg_rsa_private};
constexpr Primitive kPublicSmall = {z2_alg_rsa_public_small};
constexpr Primitive kPrivateSmall = {z2_alg_rsa_private_small};

template <const Primitive& kPrimitive>
constexpr Z2_ALG_METH kMethod = {
    .op = z2_alg_rsa_operation,
    .ctrl = state_ctrl<State>,
    .set = z2_alg_rsa_set,
    .get = z2_alg_rsa_get,
    .extra = &kPrimitive,
};

template <const Primitive& kPrimitive>
constexpr Z2_ALG_METH kSmallMethod = {
    .op = z2_alg_rsa_operation,
    .ctrl = state_ctrl<State>,
    .set = z2_alg_rsa_set_small,
    .get = z2_alg_rsa_get_small,
    .extra = &kPrimitive,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_rsa_public() { return &kMethod<kPublic>; }
const Z2_ALG_METH* Z2_ALG_METH_rsa_private() { return &kMethod<kPrivate>; }
const Z2_ALG_METH* Z2_ALG_METH_rsa_public_small() { return &kSmallMethod<kPublicSmall>; }
const Z2_ALG_METH* Z2_ALG_METH_rsa_private_small() { return &kSmallMethod<kPrivateSmall>; }

}  // namespace velm
