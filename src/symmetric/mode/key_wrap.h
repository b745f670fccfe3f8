// Key-wrap contexts and their one method, the AES key wrap of RFC 3394 and ANSI X9.102.
#pragma once

#include "common/module/dmem/heap.h"
#include "symmetric/cipher/context.h"

namespace velm {

struct Z1_DGST_METH;
struct Z1_KW_CTX;

struct Z1_KW_METH {
  static constexpr uint32_t kOverAes = 0x200;
  static constexpr uint32_t kNeedsCipher = 0x100 | kOverAes;  // either bit

  const char* name;
  Z_ITEM oid;  // in DER, with tag and length
  LayerStatus (*init)(Z1_KW_CTX& ctx);
  LayerStatus (*wrap)(Z1_KW_CTX& ctx, MutableBytes out, uint32_t* out_len, Bytes in);
  LayerStatus (*unwrap)(Z1_KW_CTX& ctx, MutableBytes out, uint32_t* out_len, Bytes in, bool* intact);
  LayerStatus (*ctrl)(const Z1_KW_METH& meth, Z1_KW_CTX* ctx, int32_t id, int32_t value, void* ptr);
  void (*cleanup)(Z1_KW_CTX& ctx);
  uint32_t block_size;
  uint32_t state_size;
  uint32_t flags;
  const Z1_CIPH_METH* (*default_cipher)();  // NULL when the caller has to choose
};

// The header of one allocation, which the method's state follows.
struct Z1_KW_CTX {
  static constexpr uint32_t kOnHeap = 0x1;

  const Z1_KW_METH* meth;
  Z_DMEM* mem;
  bool reinit;  // the cipher or the digest has changed since the last operation
  const Z1_CIPH_METH* cipher;
  const Z1_DGST_METH* digest;
  Buffer key;
  Buffer iv;  // empty for the method's default
  void* state;
  uint32_t size;  // bytes of the allocation that are in use
  uint32_t flags;
};

// Takes a cipher in ECB mode with 16-byte blocks, and an IV of 8 bytes or none.
const Z1_KW_METH* Z1_KW_METH_x9_102_aeskw();

inline uint32_t Z1_KW_METH_get_flags(const Z1_KW_METH* meth) { return meth->flags; }

// Binds *ctx to `meth`, making a context if there is none or it is too small. Of an earlier binding only the choice of
// cipher and digest remains. Without `mem` the memory object of *ctx serves.
LayerStatus Z1_KW_CTX_new_kw(Z1_KW_CTX** ctx, const Z1_KW_METH* meth, Z_DMEM* mem);

void Z1_KW_CTX_free(Z1_KW_CTX* ctx);
inline void dispose(Z1_KW_CTX* ctx) { Z1_KW_CTX_free(ctx); }

void Z1_KW_CTX_set_cipher(Z1_KW_CTX& ctx, const Z1_CIPH_METH* cipher);
void Z1_KW_CTX_set_digest(Z1_KW_CTX& ctx, const Z1_DGST_METH* digest);

// These keep a copy, which is not checked until it is used. A failure leaves none.
LayerStatus Z1_KW_CTX_set_key(Z1_KW_CTX& ctx, Bytes key);
LayerStatus Z1_KW_CTX_set_iv(Z1_KW_CTX& ctx, Bytes iv);

// Writes the method's name to the `const char*` that `ptr` addresses. Every other id goes to the method.
inline constexpr int32_t kKeyWrapName = 16;

LayerStatus Z1_KW_METH_ctrl(const Z1_KW_METH& meth, Z1_KW_CTX* ctx, int32_t id, int32_t value, void* ptr);
LayerStatus Z1_KW_CTX_ctrl(Z1_KW_CTX* ctx, int32_t id, int32_t value, void* ptr);

inline LayerStatus Z1_KW_CTX_get(Z1_KW_CTX* ctx, int32_t id, int32_t value, void* ptr) {
  return Z1_KW_CTX_ctrl(ctx, id, value, ptr);
}

// Wraps at least 16 bytes, in steps of 8, into 8 bytes more. `out` may overlap `in`; without data it only asks for
// *out_len. The failures are
//   kBadLength         input of another length;
//   kBufferTooSmall    too little room;
//   kNotInitialised    no cipher, and kUnsuitableCipher the wrong kind;
//   kBadParameter      an IV of the wrong length;
//   kKeyRefused        no key, or one that the cipher does not take.
LayerStatus Z1_KW_CTX_wrap(Z1_KW_CTX* ctx, MutableBytes out, uint32_t* out_len, Bytes in);

// The reverse. A failed integrity check is no status: *intact is false, and the caller must discard the output.
LayerStatus Z1_KW_CTX_unwrap(Z1_KW_CTX* ctx, MutableBytes out, uint32_t* out_len, Bytes in, bool* intact);

}  // namespace velm
