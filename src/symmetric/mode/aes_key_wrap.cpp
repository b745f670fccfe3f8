// The AES key wrap of RFC 3394, which ANSI X9.102 calls AESKW.
#include "common/support/oid.h"
#include "common/support/secret.h"
#include "common/support/value.h"
#include "symmetric/mode/block.h"
#include "symmetric/mode/key_wrap.h"

namespace velm {
namespace {

constexpr uint32_t kSemiblock = 8;
constexpr uint32_t kMinKeyData = 2 * kSemiblock;
constexpr uint32_t kPasses = 6;

// RFC 3394, 2.2.3.1.
constexpr uint8_t kDefaultIv[kSemiblock] = {0xa6, 0xa6, 0xa6, 0xa6, 0xa6, 0xa6, 0xa6, 0xa6};

using State = Z1_CIPH_CTX*;
// The method's state is a single pointer, returned by reference so that prepare() can fill it in.
State& cipher_of(const Z1_KW_CTX& ctx) { return *static_cast<State*>(ctx.state); }

Bytes iv_of(const Z1_KW_CTX& ctx) { return ctx.iv.empty() ? Bytes(kDefaultIv) : Bytes(ctx.iv); }

// The block A | R[i] of RFC 3394.
struct Register : Block16 {
  // Word indices: A is words 0 and 1, R is words 2 and 3.
  static constexpr size_t kA = 0;
  static constexpr size_t kR = 2;

  void read_half(size_t half, const uint8_t* from) {
    (*this)[half] = load<kBig>(from);
    (*this)[half + 1] = load<kBig>(from + sizeof(uint32_t));
  }

  void write_half(size_t half, uint8_t* to) const {
    store<kBig>(to, (*this)[half]);
    store<kBig>(to + sizeof(uint32_t), (*this)[half + 1]);
  }

  // Six passes over a 32-bit length take fewer than 2^32 steps.
  void add_step(uint32_t t) { (*this)[kA + 1] ^= t; }
};

LayerStatus prepare(Z1_KW_CTX& ctx, uint32_t direction) {
  if (ctx.cipher == nullptr) return LayerStatus::kNotInitialised;
  // The cipher context is kept between calls, and bound again only when `reinit` is set.
  if (ctx.reinit || cipher_of(ctx) == nullptr) {
    // encrypt_block() and decrypt_block() check nothing, so a cipher that is not ECB or has
    // another block size must be stopped here.
    if ((ctx.cipher->flags & Z1_CIPH_METH::kEcb) == 0 || ctx.cipher->block_len != Block16::kSize) {
      return LayerStatus::kUnsuitableCipher;
    }
    TRY(Z1_CIPH_CTX_new_cipher(&cipher_of(ctx), ctx.cipher, ctx.mem));
    ctx.reinit = false;
  }

  if (iv_of(ctx).size() != kSemiblock) return LayerStatus::kBadParameter;
  if (ctx.key.size() < ctx.cipher->min_key_len) return LayerStatus::kKeyRefused;
  // The key is set on every call, because wrapping and unwrapping need opposite directions of the
  // same context.
  const LayerStatus status = Z1_CIPH_CTX_set_key(cipher_of(ctx), ctx.key, nullptr, direction);
  return status == LayerStatus::kBadLength ? LayerStatus::kKeyRefused : status;
}

LayerStatus z0_x9_102_aeskw_init(Z1_KW_CTX& ctx) {
  // prepare() takes a null pointer to mean that no cipher context has been made yet.
  cipher_of(ctx) = nullptr;
  if (ctx.meth->default_cipher != nullptr) ctx.cipher = ctx.meth->default_cipher();
  return LayerStatus::kOk;
}

void z0_x9_102_aeskw_cleanup(Z1_KW_CTX& ctx) { Z1_CIPH_CTX_free(cipher_of(ctx)); }

// RFC 3394, 2.2.1.
LayerStatus z0_x9_102_aeskw_wrap(Z1_KW_CTX& ctx, MutableBytes out, uint32_t* out_len, Bytes in) {
  // The upper bound keeps the length with its extra semiblock within 32 bits.
  if (in.size() % kSemiblock != 0 || in.size() < kMinKeyData || in.size() > UINT32_MAX - kSemiblock) {
    return LayerStatus::kBadLength;
  }
  const uint32_t length = length_of(in) + kSemiblock;
  // A size query is answered before prepare(), so it needs neither a cipher nor a key.
  if (out.data() == nullptr) return out_len != nullptr ? report(out_len, length) : LayerStatus::kNullArgument;
  if (out.size() < length) return LayerStatus::kBufferTooSmall;
  TRY(prepare(ctx, kCipherEncrypt));

  Wiped<Register> block;
  block.read_half(Register::kA, iv_of(ctx).data());
  uint8_t* r = &out[kSemiblock];
  copy_bytes(r, in);
  const uint32_t n = length_of(in) / kSemiblock;
  // Step t works on semiblock (t - 1) % n, so one count runs through all passes. A 16-byte key has
  // n = 2 and takes 12 steps: t = 3 is back at the first semiblock, in the second pass.
  for (uint32_t t = 1; t <= kPasses * n; ++t) {
    uint8_t* semiblock = r + size_t{(t - 1) % n} * kSemiblock;
    block.read_half(Register::kR, semiblock);
    encrypt_block(*cipher_of(ctx), block);
    block.add_step(t);
    block.write_half(Register::kR, semiblock);
  }
  block.write_half(Register::kA, out.data());
  return report(out_len, length);
}

// RFC 3394, 2.2.2.
LayerStatus z0_x9_102_aeskw_unwrap(Z1_KW_CTX& ctx, MutableBytes out, uint32_t* out_len, Bytes in, bool* intact) {
  if (in.size() % kSemiblock != 0 || in.size() < kMinKeyData + kSemiblock) return LayerStatus::kBadLength;
  const uint32_t length = length_of(in) - kSemiblock;
  if (out.data() == nullptr) return report(out_len, length);
  if (out.size() < length) return LayerStatus::kBufferTooSmall;
  if (intact == nullptr) return LayerStatus::kNullArgument;
  TRY(prepare(ctx, kCipherDecrypt));

  Wiped<Register> block;
  // take() moves `in` past A, so the copy below gets only the wrapped semiblocks and fits the
  // output.
  block.read_half(Register::kA, take(in, kSemiblock).data());
  copy_bytes(out.data(), in);
  const uint32_t n = length / kSemiblock;
  // The steps of the wrap in reverse: t counts down from 6n and is mixed into A before the block
  // is decrypted, since wrapping mixed it in after encrypting.
  for (uint32_t t = kPasses * n; t >= 1; --t) {
    uint8_t* semiblock = &out[size_t{(t - 1) % n} * kSemiblock];
    block.add_step(t);
    block.read_half(Register::kR, semiblock);
    decrypt_block(*cipher_of(ctx), block);
    block.write_half(Register::kR, semiblock);
  }

  // The recovered A must equal the IV. The answer goes into *intact and not into the status, and
  // the output is already written by then, so a caller has to look at *intact before using it.
  Secret<kSemiblock> a;
  block.write_half(Register::kA, a.data());
  *intact = equal_secrets(a, iv_of(ctx));
  return report(out_len, length);
}

LayerStatus z0_x9_102_aeskw_ctrl(const Z1_KW_METH& /*meth*/, Z1_KW_CTX* /*ctx*/, int32_t /*id*/, int32_t /*value*/,
                                 void* /*ptr*/) {
  // Every control is accepted and ignored.
  return LayerStatus::kOk;
}

constexpr auto kOid = oid<2, 16, 840, 1, 101, 3, 4, 1, 5>;

constexpr Z1_KW_METH kAesKeyWrap = {
    .name = "x9 102 aeskw",
    .oid = item_of(kOid),
    .init = z0_x9_102_aeskw_init,
    .wrap = z0_x9_102_aeskw_wrap,
    .unwrap = z0_x9_102_aeskw_unwrap,
    .ctrl = z0_x9_102_aeskw_ctrl,
    .cleanup = z0_x9_102_aeskw_cleanup,
    .block_size = Block16::kSize,
    .state_size = sizeof(State),  // NOLINT(bugprone-sizeof-expression): the state is the pointer itself
    .flags = Z1_KW_METH::kOverAes,
};

}  // namespace

const Z1_KW_METH* Z1_KW_METH_x9_102_aeskw() { return &kAesKeyWrap; }

}  // namespace velm
