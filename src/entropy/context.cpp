/*
 * Manages the life of entropy contexts and the chain they form, and passes gather, get and set on
 * to the method table of the context, where an empty slot yields kNoMethod.
 */
#include "entropy/context.h"

#include "common/random/life_cycle.h"

namespace velm {

LayerStatus Z1_ENTR_CTX_new_entropy(Z1_ENTR_CTX** ctx, const Z1_ENTR_METH* meth, Z_DMEM* mem) {
  return new_context(ctx, meth, mem, Z1_ENTR_CTX_free);
}

LayerStatus Z1_ENTR_CTX_init_entropy(Z1_ENTR_CTX** ctx, const Z1_ENTR_METH* meth, void* block, uint32_t* size,
                                     Z_DMEM* mem) {
  return lay_context(ctx, meth, block, size, mem);
}

// Recurses to the end of the chain first, so the last source is released before the head. The link
// is cleared before its context ends.
void Z1_ENTR_CTX_free(Z1_ENTR_CTX* ctx) {
  if (ctx == nullptr) return;
  Z1_ENTR_CTX_free(std::exchange(ctx->next, nullptr));
  end_context(ctx);
}

void Z1_ENTR_CTX_push(Z1_ENTR_CTX* head, Z1_ENTR_CTX* source) { source->next = std::exchange(head->next, source); }

LayerStatus Z1_ENTR_CTX_gather(Z1_ENTR_CTX* ctx, uint32_t want_bits, MutableBytes out, Gathered* got) {
  *got = {};
  // The method fills a local result, so after a failure the caller sees zeros and no partial
  // count.
  Gathered delivered{};
  TRY(dispatch<&Z1_ENTR_METH::gather, LayerStatus::kNoMethod>(ctx, want_bits, out, delivered));
  *got = delivered;
  return LayerStatus::kOk;
}

LayerStatus Z1_ENTR_CTX_get(Z1_ENTR_CTX* ctx, int32_t id, int32_t sub, void* out) {
  return dispatch<&Z1_ENTR_METH::get, LayerStatus::kNoMethod>(ctx, id, sub, out);
}

LayerStatus Z1_ENTR_CTX_set(Z1_ENTR_CTX* ctx, int32_t id, int32_t sub, const void* value) {
  return dispatch<&Z1_ENTR_METH::set, LayerStatus::kNoMethod>(ctx, id, sub, value);
}

}  // namespace velm
