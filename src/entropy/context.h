// Entropy contexts. A collector heads a chain of sources, each of which reads one quantity of the system.
#pragma once

#include "common/module/dmem/dmem.h"
#include "common/support/bytes.h"

namespace velm {

struct Z1_ENTR_CTX;

// What a gather delivered, and the entropy that is credited for it.
struct Gathered {
  uint32_t bytes;
  uint32_t bits;
};

struct Z1_ENTR_METH {
  LayerStatus (*init)(Z1_ENTR_CTX& ctx);
  void (*cleanup)(Z1_ENTR_CTX& ctx);
  LayerStatus (*gather)(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got);  // `got` starts at zero
  LayerStatus (*get)(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, void* out);
  LayerStatus (*set)(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, const void* value);
  uint32_t state_size;
};

struct Z1_ENTR_CTX {
  static constexpr uint32_t kOnHeap = 0x1;

  const Z1_ENTR_METH* meth;
  Z1_ENTR_CTX* next;  // a collector's first source, or a source's following one
  Z_DMEM* mem;
  void* state;  // state_size bytes, zero at first and wiped on release
  uint32_t flags;
};

// Makes a context in place of the chain in *ctx, whose memory object serves when `mem` is NULL.
LayerStatus Z1_ENTR_CTX_new_entropy(Z1_ENTR_CTX** ctx, const Z1_ENTR_METH* meth, Z_DMEM* mem);

// Lays a context into the caller's block of *size bytes. *size becomes the size needed; a NULL block only asks.
LayerStatus Z1_ENTR_CTX_init_entropy(Z1_ENTR_CTX** ctx, const Z1_ENTR_METH* meth, void* block, uint32_t* size,
                                     Z_DMEM* mem);

void Z1_ENTR_CTX_free(Z1_ENTR_CTX* ctx);  // with all that stand behind it
inline void dispose(Z1_ENTR_CTX* head) { Z1_ENTR_CTX_free(head); }

// Inserts a source directly behind the head, so the one pushed last is polled first.
void Z1_ENTR_CTX_push(Z1_ENTR_CTX* head, Z1_ENTR_CTX* source);

// A collector fills `out` and credits at least `want_bits`. A source may deliver less, or nothing.
LayerStatus Z1_ENTR_CTX_gather(Z1_ENTR_CTX* ctx, uint32_t want_bits, MutableBytes out, Gathered* got);

// An id travels along the chain until a method serves it. A method without the slot is kNoMethod.
LayerStatus Z1_ENTR_CTX_get(Z1_ENTR_CTX* ctx, int32_t id, int32_t sub, void* out);
LayerStatus Z1_ENTR_CTX_set(Z1_ENTR_CTX* ctx, int32_t id, int32_t sub, const void* value);

}  // namespace velm
