/*
 * Manages the life of a key-wrap context and passes its operations on to the bound method. Header
 * and method state share one block, so binding another method either rebuilds that block in place
 * or moves to a new one. Wrapping, unwrapping and controls on a context first check that it exists
 * and has a method; the method itself has to check keys, IVs and lengths.
 */
#include "symmetric/mode/key_wrap.h"

#include "common/support/secret.h"
#include "common/support/value.h"

namespace velm {
namespace {

constexpr uint32_t size_for(const Z1_KW_METH* meth) {
  return uint32_t{sizeof(Z1_KW_CTX)} + (meth != nullptr ? meth->state_size : 0);
}

// Releases all that the context holds and wipes its block.
void clear(Z1_KW_CTX* ctx) {
  // The method cleans up first, while its state and the header are intact. The size is saved
  // because the destructor ends the header's life before the wipe.
  if (ctx->meth != nullptr) ctx->meth->cleanup(*ctx);
  const uint32_t size = ctx->size;
  ctx->~Z1_KW_CTX();
  wipe(ctx, size);
}

// What was to be replaced must not stay in use.
LayerStatus replace(Buffer& copy, Bytes bytes, Z_DMEM* mem) {
  const LayerStatus status = copy.assign(bytes, mem);
  if (failed(status)) copy.clear();
  return status;
}

LayerStatus check_bound(const Z1_KW_CTX* ctx) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  return ctx->meth != nullptr ? LayerStatus::kOk : LayerStatus::kNoMethod;
}

}  // namespace

LayerStatus Z1_KW_CTX_new_kw(Z1_KW_CTX** ctx, const Z1_KW_METH* meth, Z_DMEM* mem) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  Z1_KW_CTX* old = *ctx;
  if (old != nullptr && meth == nullptr) return LayerStatus::kOk;

  Z1_KW_CTX fresh = {.meth = meth, .mem = mem, .size = size_for(meth), .flags = Z1_KW_CTX::kOnHeap};
  void* block = old;
  // The block is reused if the size it records is enough. What carries over is read before clear()
  // wipes it.
  if (old != nullptr && old->size >= fresh.size) {
    fresh.mem = old->mem;
    fresh.cipher = old->cipher;
    fresh.digest = old->digest;
    clear(old);
  } else {
    if (mem == nullptr && old != nullptr) fresh.mem = old->mem;
    // A failure returns here with *ctx and the old context untouched, which is why the old one is
    // freed only afterwards.
    TRY(Z_DMEM_malloc(&block, fresh.size, fresh.mem, kZeroFill));
    Z1_KW_CTX_free(old);
  }

  *ctx = new (block) Z1_KW_CTX(std::move(fresh));
  // A context without a method is valid, but its operations answer kNoMethod until one is bound.
  if (meth == nullptr) return LayerStatus::kOk;
  (*ctx)->state = *ctx + 1;
  // *ctx is already set, so after a failure here the caller still has to free it, and cleanup must
  // cope with a half-made state.
  return meth->init(**ctx);
}

void Z1_KW_CTX_free(Z1_KW_CTX* ctx) {
  if (ctx == nullptr) return;
  // Both values lie in the block that clear() wipes. A context without kOnHeap is wiped but not
  // released.
  Z_DMEM* mem = ctx->mem;
  const bool on_heap = (ctx->flags & Z1_KW_CTX::kOnHeap) != 0;
  clear(ctx);
  if (on_heap) Z_DMEM_free(ctx, mem);
}

void Z1_KW_CTX_set_cipher(Z1_KW_CTX& ctx, const Z1_CIPH_METH* cipher) {
  ctx.cipher = cipher;
  ctx.reinit = true;
}

void Z1_KW_CTX_set_digest(Z1_KW_CTX& ctx, const Z1_DGST_METH* digest) {
  ctx.digest = digest;
  ctx.reinit = true;
}

LayerStatus Z1_KW_CTX_set_key(Z1_KW_CTX& ctx, Bytes key) { return replace(ctx.key, key, ctx.mem); }
LayerStatus Z1_KW_CTX_set_iv(Z1_KW_CTX& ctx, Bytes iv) { return replace(ctx.iv, iv, ctx.mem); }

LayerStatus Z1_KW_METH_ctrl(const Z1_KW_METH& meth, Z1_KW_CTX* ctx, int32_t id, int32_t value, void* ptr) {
  // The name is answered for any method, even one without a ctrl. A null `ptr` succeeds and writes
  // nothing.
  if (id == kKeyWrapName) return ptr != nullptr ? layer_answer<const char*>(ptr, meth.name) : LayerStatus::kOk;
  return meth.ctrl != nullptr ? meth.ctrl(meth, ctx, id, value, ptr) : LayerStatus::kNotSupported;
}

LayerStatus Z1_KW_CTX_ctrl(Z1_KW_CTX* ctx, int32_t id, int32_t value, void* ptr) {
  TRY(check_bound(ctx));
  return Z1_KW_METH_ctrl(*ctx->meth, ctx, id, value, ptr);
}

LayerStatus Z1_KW_CTX_wrap(Z1_KW_CTX* ctx, MutableBytes out, uint32_t* out_len, Bytes in) {
  TRY(check_bound(ctx));
  return ctx->meth->wrap(*ctx, out, out_len, in);
}

LayerStatus Z1_KW_CTX_unwrap(Z1_KW_CTX* ctx, MutableBytes out, uint32_t* out_len, Bytes in, bool* intact) {
  TRY(check_bound(ctx));
  return ctx->meth->unwrap(*ctx, out, out_len, in, intact);
}

}  // namespace velm
