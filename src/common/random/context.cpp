#include "common/random/context.h"

#include <new>
#include <utility>

#include "common/module/dmem/heap.h"

namespace velm {
namespace {

template <auto kSlot, class... Arguments>
LayerStatus dispatch(Z_RAND_CTX* ctx, Arguments... arguments) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  if (ctx->meth == nullptr) return LayerStatus::kNoMethod;
  const auto slot = ctx->meth->*kSlot;
  return slot != nullptr ? slot(*ctx, arguments...) : LayerStatus::kOk;
}

LayerStatus start(Z_RAND_CTX& ctx) {
  if (ctx.meth->state_size != 0) TRY(Z_DMEM_malloc(&ctx.state, ctx.meth->state_size, ctx.mem, kZeroFill));
  return dispatch<&Z_RAND_METH::init>(&ctx);
}

}  // namespace

LayerStatus Z_RAND_CTX_new_random(Z_RAND_CTX** ctx, const Z_RAND_METH* meth, Z_DMEM* mem) {
  if (mem == nullptr && *ctx != nullptr) mem = (*ctx)->mem;
  Z_RAND_CTX* block = nullptr;
  TRY(create(&block, mem));
  Z_RAND_CTX_free(std::exchange(*ctx, nullptr));
  uint32_t size = sizeof *block;
  const LayerStatus status = Z_RAND_CTX_init_random(ctx, meth, block, &size, mem);
  if (failed(status)) {
    destroy(block, mem);
  } else {
    block->flags |= Z_RAND_CTX::kOnHeap;
  }
  return status;
}

LayerStatus Z_RAND_CTX_init_random(Z_RAND_CTX** ctx, const Z_RAND_METH* meth, void* block, uint32_t* size,
                                   Z_DMEM* mem) {
  const uint32_t room = std::exchange(*size, uint32_t{sizeof(Z_RAND_CTX)});
  if (block == nullptr) return LayerStatus::kOk;
  if (room < *size) return LayerStatus::kBadLength;
  auto* made = new (block) Z_RAND_CTX{.meth = meth, .mem = mem};
  const LayerStatus status = start(*made);
  if (failed(status)) {
    Z_RAND_CTX_free(made);
  } else {
    *ctx = made;
  }
  return status;
}

void Z_RAND_CTX_free(Z_RAND_CTX* ctx) {
  if (ctx == nullptr) return;
  if (ctx->meth != nullptr && ctx->state != nullptr) {
    if (ctx->meth->cleanup != nullptr) ctx->meth->cleanup(*ctx);
    Z_DMEM_zfree(std::exchange(ctx->state, nullptr), ctx->meth->state_size, ctx->mem);
  }
  if ((ctx->flags & Z_RAND_CTX::kOnHeap) != 0) destroy(ctx, ctx->mem);
}

void Z_RAND_CTX_free_chain(Z_RAND_CTX* ctx) {
  while (ctx != nullptr) {
    Z_RAND_CTX* next = std::exchange(ctx->next, nullptr);
    Z_RAND_CTX_free(ctx);
    ctx = next;
  }
}

LayerStatus Z_RAND_CTX_bytes(Z_RAND_CTX* ctx, MutableBytes out, uint32_t* produced) {
  return dispatch<&Z_RAND_METH::bytes>(ctx, out, produced);
}

LayerStatus Z_RAND_CTX_seed(Z_RAND_CTX* ctx, Bytes seed) { return dispatch<&Z_RAND_METH::seed>(ctx, seed); }

LayerStatus Z_RAND_CTX_ctrl(Z_RAND_CTX* ctx, int32_t command, int32_t sub, void* argument) {
  return dispatch<&Z_RAND_METH::ctrl>(ctx, command, sub, argument);
}

LayerStatus Z_RAND_CTX_get(Z_RAND_CTX* ctx, int32_t id, int32_t sub, void* out) {
  return dispatch<&Z_RAND_METH::get>(ctx, id, sub, out);
}

LayerStatus Z_RAND_CTX_set(Z_RAND_CTX* ctx, int32_t id, int32_t sub, const void* value) {
  return dispatch<&Z_RAND_METH::set>(ctx, id, sub, value);
}

LayerStatus draw_exactly(Z_RAND_CTX* ctx, MutableBytes out) {
  uint32_t produced = 0;
  TRY(Z_RAND_CTX_bytes(ctx, out, &produced));
  return produced == out.size() ? LayerStatus::kOk : LayerStatus::kRefused;
}

}  // namespace velm
