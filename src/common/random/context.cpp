/*
 * Gives random contexts their life cycle and calls their methods through the shared templates. A
 * null context or method is an error there, but an empty slot answers kOk without doing anything.
 */
#include "common/random/context.h"

#include "common/random/life_cycle.h"

namespace velm {

LayerStatus Z_RAND_CTX_new_random(Z_RAND_CTX** ctx, const Z_RAND_METH* meth, Z_DMEM* mem) {
  return new_context(ctx, meth, mem, Z_RAND_CTX_free);
}

LayerStatus Z_RAND_CTX_init_random(Z_RAND_CTX** ctx, const Z_RAND_METH* meth, void* block, uint32_t* size,
                                   Z_DMEM* mem) {
  return lay_context(ctx, meth, block, size, mem);
}

void Z_RAND_CTX_free(Z_RAND_CTX* ctx) { end_context(ctx); }

void Z_RAND_CTX_free_chain(Z_RAND_CTX* ctx) {
  while (ctx != nullptr) {
    // The link is taken out first, since freeing a heap context also releases the memory that
    // holds it.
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
  // With 32 bytes asked for and 20 produced, the answer is kRefused. An empty bytes slot leaves
  // `produced` at its initial 0, so that is refused too unless `out` is empty.
  return produced == out.size() ? LayerStatus::kOk : LayerStatus::kRefused;
}

}  // namespace velm
