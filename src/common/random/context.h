// Random contexts. A generator is a chain of them: filters over a mechanism, called through the head.
//
// Paddings and prime searches draw from a chain while some mechanisms need big numbers, so the record and its
// dispatchers stand here, below both, and the methods in src/random.
#pragma once

#include "common/module/dmem/dmem.h"
#include "common/support/bytes.h"

namespace velm {

struct Z_RAND_CTX;

struct Z_RAND_METH {
  LayerStatus (*init)(Z_RAND_CTX& ctx);
  void (*cleanup)(Z_RAND_CTX& ctx);
  LayerStatus (*bytes)(Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced);
  LayerStatus (*seed)(Z_RAND_CTX& ctx, Bytes seed);
  LayerStatus (*ctrl)(Z_RAND_CTX& ctx, int32_t command, int32_t sub, void* argument);
  LayerStatus (*get)(Z_RAND_CTX& ctx, int32_t id, int32_t sub, void* out);
  LayerStatus (*set)(Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* value);
  const void* params;
  uint32_t state_size;
};

struct Z_RAND_CTX {
  static constexpr uint32_t kOnHeap = 0x1;  // the other flags are the methods' own

  const Z_RAND_METH* meth;
  Z_DMEM* mem;
  Z_RAND_CTX* next;  // the context that this one wraps
  void* state;       // state_size bytes, zero at first and wiped on release
  uint32_t flags;
};

// Makes a context in place of the one in *ctx, whose memory object serves when `mem` is NULL.
LayerStatus Z_RAND_CTX_new_random(Z_RAND_CTX** ctx, const Z_RAND_METH* meth, Z_DMEM* mem);

// Lays a context into the caller's block of *size bytes. *size becomes the size needed; a NULL block only asks.
LayerStatus Z_RAND_CTX_init_random(Z_RAND_CTX** ctx, const Z_RAND_METH* meth, void* block, uint32_t* size, Z_DMEM* mem);

void Z_RAND_CTX_free(Z_RAND_CTX* ctx);        // this context alone
void Z_RAND_CTX_free_chain(Z_RAND_CTX* ctx);  // with all that it wraps
inline void dispose(Z_RAND_CTX* head) { Z_RAND_CTX_free_chain(head); }

inline void Z_RAND_CTX_push(Z_RAND_CTX* ctx, Z_RAND_CTX* next) { ctx->next = next; }

// A generator may succeed with fewer bytes than asked for.
LayerStatus Z_RAND_CTX_bytes(Z_RAND_CTX* ctx, MutableBytes out, uint32_t* produced);
LayerStatus Z_RAND_CTX_seed(Z_RAND_CTX* ctx, Bytes seed);

// An id travels down the chain until a method serves it. One that nobody serves succeeds without effect.
LayerStatus Z_RAND_CTX_ctrl(Z_RAND_CTX* ctx, int32_t command, int32_t sub, void* argument);
LayerStatus Z_RAND_CTX_get(Z_RAND_CTX* ctx, int32_t id, int32_t sub, void* out);
LayerStatus Z_RAND_CTX_set(Z_RAND_CTX* ctx, int32_t id, int32_t sub, const void* value);

// For callers that use every byte they ask for: a short delivery is kRefused.
LayerStatus draw_exactly(Z_RAND_CTX* ctx, MutableBytes out);

// The id and sub-ids of the one-time-pad filter. The prime searches switch its pad mode too.
inline constexpr int32_t kRandOneTimePad = 0x1020;
inline constexpr int32_t kPadSetGenerator = 2;
inline constexpr int32_t kPadModeOff = 3;
inline constexpr int32_t kPadModeOn = 4;
inline constexpr int32_t kPadDiscard = 5;
inline constexpr int32_t kPadBytesServed = 6;

}  // namespace velm
