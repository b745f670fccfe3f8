/*
 * Builds, configures, runs and frees chains of layers by calling through each layer's method
 * table. The operations pack their arguments into a block, add a word that tells the block's type
 * and the work asked for, and give both to the head; a layer reaches the one behind it through
 * call_next. A context needs a method, and the state which that method makes, before it can run.
 * Contexts own what is linked behind them, so freeing a chain from its head frees it whole.
 */
#include "pkalg/chain.h"

#include "common/support/owned.h"
#include "pkalg/layer.h"

namespace velm {
namespace {

void destroy_state(Z2_ALG_CTX& ctx) {
  if (ctx.meth != nullptr && ctx.meth->ctrl != nullptr) (void)ctx.meth->ctrl(ctx, AlgCommand::kDestroyState);
}

// The head and the inner layers both come through here. A layer that calls on past the end of the
// chain therefore gets kNullArgument, and one whose neighbour has no method gets kNotSupported.
LayerStatus run(Z2_ALG_CTX* ctx, void* block, uint32_t word) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  if (ctx->meth == nullptr || ctx->meth->op == nullptr) return LayerStatus::kNotSupported;
  return ctx->meth->op(*ctx, block, word);
}

LayerStatus run_on_bytes(Z2_ALG_CTX* head, MutableBytes out, uint32_t* out_len, Bytes in, uint32_t flags,
                         uint32_t operations) {
  // The layers write to this local length, so a failure halfway through the chain cannot disturb
  // the caller's.
  uint32_t length = 0;
  Z2_ALG_IO block = {.out = out, .out_len = &length, .in = in, .flags = flags};
  TRY(run(head, &block, kByteBlock | operations));
  *out_len = length;
  return LayerStatus::kOk;
}

}  // namespace

LayerStatus Z2_ALG_CTX_new(Z2_ALG_CTX** ctx, Z_DMEM* mem) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  TRY(create(ctx, mem));
  (*ctx)->mem = mem;
  (*ctx)->flags = Z2_ALG_CTX::kOnHeap;
  return LayerStatus::kOk;
}

LayerStatus Z2_ALG_CTX_meth(Z2_ALG_CTX* ctx, const Z2_ALG_METH* meth) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  // This must come before the new method is stored, because the old method's ctrl is what knows
  // how to end the old state.
  destroy_state(*ctx);
  ctx->state = nullptr;  // a layer without a record may have kept a plain value there
  ctx->meth = meth;
  // A method without a ctrl slot is refused, and so is a null one. Either way the old state is
  // gone and the context is left without a method.
  const LayerStatus status = meth != nullptr && meth->ctrl != nullptr ? meth->ctrl(*ctx, AlgCommand::kCreateState)
                                                                      : LayerStatus::kNotSupported;
  if (failed(status)) ctx->meth = nullptr;  // its slots must not run without their state
  return status;
}

// `next` must not already be behind `ctx`, since all that was there is freed.
void Z2_ALG_CTX_push(Z2_ALG_CTX* ctx, Z2_ALG_CTX* next) { Z2_ALG_CTX_free_chain(std::exchange(ctx->next, next)); }

LayerStatus Z2_ALG_CTX_new_chain(Z2_ALG_CTX** head, const Z2_ALG_MFUNC* list, Z_DMEM* mem) {
  if (head == nullptr || list == nullptr) return LayerStatus::kNullArgument;
  Owned<Z2_ALG_CTX> chain;
  // `link` is the slot that the next context goes into: first the owner's, then the `next` of the
  // context just made. Each context is thus linked before its method is installed, and a failure
  // at any layer frees all those made so far.
  for (Z2_ALG_CTX** link = chain.out(); *list != nullptr; link = &(*link)->next, ++list) {
    TRY(Z2_ALG_CTX_new(link, mem));
    TRY(Z2_ALG_CTX_meth(*link, (*list)()));
  }
  *head = chain.release();
  return LayerStatus::kOk;
}

void Z2_ALG_CTX_free(Z2_ALG_CTX* ctx) {
  if (ctx == nullptr) return;
  destroy_state(*ctx);
  // A context without the flag has its state ended, but its memory stays with whoever provided it.
  if ((ctx->flags & Z2_ALG_CTX::kOnHeap) != 0) destroy(ctx, ctx->mem);
}

void Z2_ALG_CTX_free_chain(Z2_ALG_CTX* head) {
  while (head != nullptr) {
    // The link is taken out first, as the context may be gone after the call.
    Z2_ALG_CTX* const next = std::exchange(head->next, nullptr);
    Z2_ALG_CTX_free(std::exchange(head, next));
  }
}

LayerStatus Z2_ALG_CTX_set(Z2_ALG_CTX* head, AlgItem item, const void* value) {
  if (head == nullptr) return LayerStatus::kNullArgument;
  if (head->meth == nullptr || head->meth->set == nullptr) return LayerStatus::kNotSupported;
  // Only the head is called; passing the item down is the work of the layers' own set slots.
  return head->meth->set(*head, item, value);
}

LayerStatus Z2_ALG_CTX_get(Z2_ALG_CTX* head, AlgItem item, void* out) {
  if (head == nullptr) return LayerStatus::kNullArgument;
  for (Z2_ALG_CTX* ctx = head; ctx != nullptr; ctx = ctx->next) {
    // Layers without a get slot are skipped. The first that has one settles the answer, even if it
    // is a refusal.
    if (ctx->meth != nullptr && ctx->meth->get != nullptr) return ctx->meth->get(*ctx, item, out);
  }
  return LayerStatus::kNotSupported;
}

LayerStatus Z2_ALG_sign(Z2_ALG_CTX* head, MutableBytes out, uint32_t* out_len, Bytes in, uint32_t flags) {
  return run_on_bytes(head, out, out_len, in, flags, kOpSign | kOpEncrypt);
}

LayerStatus Z2_ALG_cipher(Z2_ALG_CTX* head, MutableBytes out, uint32_t* out_len, Bytes in, uint32_t flags,
                          AlgDirection direction) {
  return run_on_bytes(head, out, out_len, in, flags, direction == AlgDirection::kEncrypt ? kOpEncrypt : kOpDecrypt);
}

LayerStatus Z2_ALG_verify(Z2_ALG_CTX* head, bool* verified, Bytes signature, Bytes data, uint32_t flags) {
  Z2_ALG_VERIFY_IO block = {.sig = signature, .data = data, .result = verified, .flags = flags};
  const LayerStatus status = run(head, &block, kVerifyBlock | kOpVerify);
  // Only these two failures speak of the signature. Others, such as kNoMemory, go back as they
  // are, so the caller must look at the status before the verdict.
  if (status != LayerStatus::kBadData && status != LayerStatus::kBadLength) return status;
  block.report(false);
  return LayerStatus::kOk;
}

LayerStatus Z2_ALG_keygen(Z2_ALG_CTX* head) { return run(head, nullptr, kNoBlock | kOpGenerateKey); }

LayerStatus Z2_ALG_pgen(Z2_ALG_CTX* head, uint32_t argument) {
  // The block is the address of a parameter, so a layer must not keep it after the call.
  return run(head, &argument, kWordBlock | kOpGenerateParameters);
}

LayerStatus Z2_ALG_phase1(Z2_ALG_CTX* head, uint32_t argument) { return run(head, &argument, kWordBlock | kOpPhase1); }

LayerStatus Z2_ALG_phase2(Z2_ALG_CTX* head, MutableBytes out, uint32_t* out_len, Bytes peer, uint32_t flags) {
  return run_on_bytes(head, out, out_len, peer, flags, kOpPhase2);
}

LayerStatus call_next(Z2_ALG_CTX& ctx, void* block, uint32_t word) { return run(ctx.next, block, word); }

}  // namespace velm
