// The buffered cipher context, which takes a message in pieces of any length and pads its end.
#pragma once

#include "symmetric/mode/held_bytes.h"
#include "symmetric/mode/padding.h"

namespace velm {

// Ciphertext stealing holds back the most: one block and one byte.
inline constexpr uint32_t kMaxHoldBack = kMaxCipherBlockSize + 1;

struct Z2_CIPH_CTX {
  static constexpr uint32_t kBuffers = 0x2;
  static constexpr uint32_t kPads = 0x4;

  Z1_CIPH_CTX* inner;  // owned
  uint32_t key_flags;  // of the last set-up, as the caller gave them
  uint32_t flags;
  Z_DMEM* mem;
  HeldBytes<kMaxCipherBlockSize - 1 + kMaxHoldBack> held;
  uint32_t block_size;  // 0 while buffering is off
  uint32_t limit;       // up to this many bytes are held without running any
  uint32_t hold_back;   // bytes that an update keeps for the last call
  PaddingFunction* hook;
  Z_RAND_CTX* hook_argument;  // lent
};

// The ids of this layer. While bytes are held, a set of the first two and switching padding off are kFailed.
inline constexpr int32_t kCipherBuffering = 32;  // 0 or 1; after any set, data runs unbuffered until a hold-back is set
inline constexpr int32_t kCipherHoldBack = 34;   // at most kMaxHoldBack; a set starts buffering
inline constexpr int32_t kCipherPadding = 35;    // 0 or 1: whether the hook runs; 0 also clears the hold-back
inline constexpr int32_t kCipherHook = 33;       // set: a PaddingFunction
inline constexpr int32_t kCipherHookArgument = 36;  // Z_RAND_CTX*

// The flag of the update that ends a message.
inline constexpr uint32_t kCipherLastPiece = 0x2;

// Binds *ctx to `meth`, making a context if there is none. Without `mem` the memory object of *ctx serves.
LayerStatus Z2_CIPH_CTX_new_cipher(Z2_CIPH_CTX** ctx, const Z1_CIPH_METH* meth, Z_DMEM* mem);

void Z2_CIPH_CTX_free(Z2_CIPH_CTX* ctx);
inline void dispose(Z2_CIPH_CTX* ctx) { Z2_CIPH_CTX_free(ctx); }

// Drops the bytes held and sets the inner context up with `flags | extra_flags`.
LayerStatus Z2_CIPH_CTX_set_key_flags(Z2_CIPH_CTX* ctx, Bytes key, const uint8_t* iv, uint32_t flags,
                                      uint32_t extra_flags);

// Starts a message. A copy of the key is kept, so that the state can be exported.
inline LayerStatus Z2_CIPH_CTX_set_key(Z2_CIPH_CTX* ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  return Z2_CIPH_CTX_set_key_flags(ctx, key, iv, flags, kCipherKeepKey);
}

// `out` is the room, which must hold both the input and what the call writes; it may begin where the input does. If
// the hook or the inner context fails, the message must be started again.
LayerStatus Z2_CIPH_CTX_update(Z2_CIPH_CTX* ctx, MutableBytes out, uint32_t* out_len, Bytes in, uint32_t flags);

// Other ids than those above go to the inner context.
LayerStatus Z2_CIPH_CTX_get(Z2_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr);
LayerStatus Z2_CIPH_CTX_set(Z2_CIPH_CTX* ctx, int32_t id, int32_t value, void* ptr);

// The settings and the bytes held, then the inner context's state if it has been keyed. `out` without data only asks
// for the size. The state holds pointers, so it is for this process alone.
LayerStatus Z2_CIPH_CTX_state_get(const Z2_CIPH_CTX* ctx, MutableBytes out, uint32_t* out_len);
LayerStatus Z2_CIPH_CTX_state_set(Z2_CIPH_CTX* ctx, Bytes in);

// Makes `to`, a context of the same algorithm and mode, go on from where `from` stands.
LayerStatus carry_state(const Z2_CIPH_CTX* from, Z2_CIPH_CTX* to);

}  // namespace velm
