// Random and entropy contexts are made and ended alike: a record {meth, mem, state, flags} and its method's state.
#pragma once

#include "common/module/dmem/heap.h"

namespace velm {

// Ends one context, whatever it is linked to.
template <class Context>
void end_context(Context* ctx) {
  if (ctx == nullptr) return;
  if (ctx->meth != nullptr && ctx->state != nullptr) {
    if (ctx->meth->cleanup != nullptr) ctx->meth->cleanup(*ctx);
    Z_DMEM_zfree(std::exchange(ctx->state, nullptr), ctx->meth->state_size, ctx->mem);
  }
  if ((ctx->flags & Context::kOnHeap) != 0) destroy(ctx, ctx->mem);
}

template <class Context, class Method>
LayerStatus lay_context(Context** ctx, const Method* meth, void* block, uint32_t* size, Z_DMEM* mem) {
  const uint32_t room = std::exchange(*size, uint32_t{sizeof(Context)});
  if (block == nullptr) return LayerStatus::kOk;
  if (room < *size) return LayerStatus::kBadLength;
  auto* made = new (block) Context{.meth = meth, .mem = mem};
  if (meth->state_size != 0) TRY(Z_DMEM_malloc(&made->state, meth->state_size, mem, kZeroFill));
  const LayerStatus status = meth->init != nullptr ? meth->init(*made) : LayerStatus::kOk;
  if (failed(status)) {
    end_context(made);
  } else {
    *ctx = made;
  }
  return status;
}

// The context in *ctx goes to `free_old` once there is room for the new one.
template <class Context, class Method>
LayerStatus new_context(Context** ctx, const Method* meth, Z_DMEM* mem, void (*free_old)(Context*)) {
  if (mem == nullptr && *ctx != nullptr) mem = (*ctx)->mem;
  Context* block = nullptr;
  TRY(create(&block, mem));
  free_old(std::exchange(*ctx, nullptr));
  uint32_t size = sizeof *block;
  const LayerStatus status = lay_context(ctx, meth, block, &size, mem);
  if (failed(status)) {
    destroy(block, mem);
  } else {
    block->flags |= Context::kOnHeap;
  }
  return status;
}

// Calls a slot of the context's method, or answers kEmpty when there is none.
template <auto kSlot, LayerStatus kEmpty = LayerStatus::kOk, class Context, class... Arguments>
LayerStatus dispatch(Context* ctx, Arguments&&... arguments) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  if (ctx->meth == nullptr) return LayerStatus::kNoMethod;
  const auto slot = ctx->meth->*kSlot;
  return slot != nullptr ? slot(*ctx, arguments...) : kEmpty;
}

}  // namespace velm
