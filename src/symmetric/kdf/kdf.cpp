/*
 * Creates, fills and frees key-derivation contexts, and hands the derivation itself to the method
 * table that the context is bound to. A context lives on the heap or in a block of the caller, and
 * kOnHeap tells the two apart when it is freed. A digest has to be set by control before
 * generating, while the inputs are stored in the context and serve later calls too.
 */
#include "symmetric/kdf/kdf.h"

#include "common/support/secret.h"

namespace velm {
namespace {

LayerStatus check(const Z1_KDF_CTX* ctx) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  return ctx->meth != nullptr ? LayerStatus::kOk : LayerStatus::kNoMethod;
}

}  // namespace

LayerStatus Z1_KDF_CTX_new(Z1_KDF_CTX** ctx, Z_DMEM* mem) {
  *ctx = nullptr;
  return Z1_KDF_CTX_new_meth(ctx, nullptr, mem);
}

LayerStatus Z1_KDF_CTX_new_meth(Z1_KDF_CTX** ctx, const Z1_KDF_METH* meth, Z_DMEM* mem) {
  if (mem == nullptr && *ctx != nullptr) mem = (*ctx)->mem;
  Z1_KDF_CTX* made = nullptr;
  TRY(create(&made, mem));
  *made = {.mem = mem, .meth = meth, .flags = Z1_KDF_CTX::kOnHeap};
  // The new context exists before the old one goes, so a failed creation leaves *ctx as it was.
  Z1_KDF_CTX_free(std::exchange(*ctx, made));
  return LayerStatus::kOk;
}

LayerStatus Z1_KDF_CTX_init_kdf(Z1_KDF_CTX** ctx, const Z1_KDF_METH* meth, void* block, uint32_t* size, Z_DMEM* mem) {
  const uint32_t room = std::exchange(*size, uint32_t{sizeof(Z1_KDF_CTX)});
  if (block == nullptr) return LayerStatus::kOk;
  // *size already holds the size needed, so the caller learns it from a refusal too.
  if (room < *size) return LayerStatus::kBadLength;
  *ctx = new (block) Z1_KDF_CTX{.mem = mem, .meth = meth};
  return LayerStatus::kOk;
}

void Z1_KDF_CTX_free(Z1_KDF_CTX* ctx) {
  if (ctx == nullptr) return;
  if ((ctx->flags & Z1_KDF_CTX::kOnHeap) != 0) {
    destroy(ctx, ctx->mem);
  } else {
    ctx->~Z1_KDF_CTX();
  }
}

LayerStatus Z1_KDF_CTX_ctrl(Z1_KDF_CTX* ctx, KdfControl id, const void* pointer) {
  if (failed(check(ctx))) return LayerStatus::kNoMethod;
  if (id != KdfControl::kSetDigest) return LayerStatus::kOk;
  if (pointer == nullptr) return LayerStatus::kNoMethod;
  return Z1_DGST_CTX_new_digest(ctx->digest.in_out(), static_cast<const Z1_DGST_METH*>(pointer), ctx->mem);
}

LayerStatus Z1_KDF_CTX_init(Z1_KDF_CTX* ctx, Bytes input, Bytes other) {
  TRY(check(ctx));
  if (other.data() != nullptr) TRY(ctx->other.assign(other, ctx->mem));
  if (input.data() != nullptr) TRY(ctx->input.assign(input, ctx->mem));
  return LayerStatus::kOk;
}

LayerStatus Z1_KDF_CTX_generate(Z1_KDF_CTX* ctx, std::span<const KdfItem> items) {
  TRY(check(ctx));
  if (!ctx->digest) return LayerStatus::kNullArgument;
  // A digest length of 0 would keep the X9.63 loop from ever advancing.
  if (ctx->digest->meth->length == 0) return LayerStatus::kUnsuitableDigest;
  return ctx->meth->generate(*ctx, items);
}

}  // namespace velm
