// Cipher contexts and the method records that they are bound to. This layer neither buffers nor pads.
#pragma once

#include "common/module/dmem/dmem.h"
#include "common/support/bytes.h"
#include "symmetric/cipher/structure_state.h"

namespace velm {

struct Z1_CIPH_CTX;
struct GcmFunctions;

// Transforms one block in place. The words are those of a Block8 or a Block16.
using BlockFunction = void (*)(uint32_t* words, const void* sched);

struct BlockFunctions {
  BlockFunction encrypt;
  BlockFunction decrypt;  // NULL in the modes that only ever encrypt
};

// `out` may be the input itself.
using StreamFunction = void (*)(void* state, Bytes in, uint8_t* out);

// One algorithm in one mode in one implementation.
struct Z1_CIPH_METH {
  static constexpr uint32_t kExportable = 0x1;
  static constexpr uint32_t kGcm = 0xf00;
  static constexpr uint32_t kUnrolledRounds = 0x8000;
  static constexpr uint32_t kEcb = 0x10000;
  static constexpr uint32_t kCbc = 0x20000;
  static constexpr uint32_t kCtr = 0x40000;

  const char* name;
  Z_ITEM oid;  // in DER, with tag and length
  uint16_t max_key_len;
  uint8_t def_key_len;
  uint8_t min_key_len;  // 0 for a method that needs no key
  uint8_t block_len;    // the unit of the data: 1 but for ECB and CBC
  uint8_t iv_len;
  uint16_t key_area_size;
  uint16_t extra_size;
  uint16_t ctrl14_value = 1;

  // Lays out the key area, takes the IV, checks the context's key_len and builds the schedule. `key` is key_len bytes
  // long, or empty to keep the schedule.
  LayerStatus (*set_key)(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags);

  // The mode driver. It runs on keyed contexts only.
  LayerStatus (*cipher)(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in);

  // Optional: wipes and releases what the method allocated. The key area may still be all zeros.
  void (*cleanup)(Z1_CIPH_CTX& ctx);

  // Optional: serves the ids that the context and the record do not. `ctx` is NULL when the record alone is asked.
  LayerStatus (*ctrl)(const Z1_CIPH_METH& meth, Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr);

  uint32_t flags;
  union {
    const BlockFunctions* pair;
    StreamFunction stream;
    const GcmFunctions* gcm;
  } block_fns;
  const StateWord* state_desc;  // NULL when the state cannot be exported
  Z_DMEM* meth_mem;             // set in a record made at run time, which then ends with its context
};

// The header of one allocation. The key area and the extra area follow it, aligned to 8 bytes and zero after binding.
struct Z1_CIPH_CTX {
  static constexpr uint32_t kOnHeap = 0x1;
  static constexpr uint32_t kKeyed = 0x2;
  static constexpr uint32_t kKeepsKey = 0x100;
  static constexpr uint32_t kSeparateKeyArea = 0x10000;

  Z_DMEM* mem;
  const Z1_CIPH_METH* meth;
  uint8_t* iv;      // as last given; like cur_iv and sched, it is NULL until the first set-up
  uint8_t* cur_iv;  // the chaining, feedback or counter block
  void* key_area;
  void* sched;
  uint16_t direction;  // 1 encrypts, 0 decrypts
  uint16_t position;   // bytes used of the current CFB, OFB or CTR block
  uint32_t size;       // bytes of the allocation that are in use
  uint32_t key_len;    // the method's default after binding, 0 after a failed set-up
  uint32_t key_copy_len;
  uint8_t* key_copy;
  uint8_t* extra;  // CTR's last keystream block
  int32_t param;   // RC2's effective key bits or RC5's rounds, read when a key is set; 0 when unset
  uint32_t flags;
};

// The flags of a key set-up.
inline constexpr uint32_t kCipherDecrypt = 0;
inline constexpr uint32_t kCipherEncrypt = 0x1;
inline constexpr uint32_t kCipherNoSchedule = 0x2;  // only records the key's length and, if asked, its copy
inline constexpr uint32_t kCipherContinue = 0x4;    // keeps the current IV and the position
inline constexpr uint32_t kCipherKeepKey = 0x100;   // keeps a copy of the key, without which there is no export

// The ids that a method record answers, with a number unless a pointer is named.
inline constexpr int32_t kCipherBlockLength = 1;
inline constexpr int32_t kCipherMinKeyLength = 2;
inline constexpr int32_t kCipherMaxKeyLength = 3;
inline constexpr int32_t kCipherKeyLength = 4;  // a record's default, a context's own
inline constexpr int32_t kCipherIvLength = 6;
inline constexpr int32_t kCipherKeyAreaSize = 7;
inline constexpr int32_t kCipherOid = 13;  // const Z_ITEM*
inline constexpr int32_t kCipherCtrl14 = 14;
inline constexpr int32_t kCipherName = 15;  // const char*

// The ids that a context answers.
inline constexpr int32_t kCipherParam = 8;
inline constexpr int32_t kCipherSetParam = 9;    // from *num
inline constexpr int32_t kCipherCurrentIv = 11;  // uint8_t*
inline constexpr int32_t kCipherInitialIv = 12;  // uint8_t*
inline constexpr int32_t kCipherKeyCopy = 16;    // uint8_t*
inline constexpr int32_t kCipherDirection = 21;
inline constexpr int32_t kCipherMethod = 22;  // const Z1_CIPH_METH*

// Binds *ctx to `meth`, making a context if there is none or it is too small. Of an earlier binding only `param`
// remains. Without `mem` the memory object of *ctx serves. A failure leaves *ctx as it was.
LayerStatus Z1_CIPH_CTX_new_cipher(Z1_CIPH_CTX** ctx, const Z1_CIPH_METH* meth, Z_DMEM* mem);

void Z1_CIPH_CTX_free(Z1_CIPH_CTX* ctx);
inline void dispose(Z1_CIPH_CTX* ctx) { Z1_CIPH_CTX_free(ctx); }

// Sets the key, the IV (iv_len bytes) and the direction. An empty key keeps the schedule and a NULL IV the initial
// IV. A set-up that the method refuses leaves the context without a key.
LayerStatus Z1_CIPH_CTX_set_key(Z1_CIPH_CTX* ctx, Bytes key, const uint8_t* iv, uint32_t flags);

// Whether a key has been installed, so that data is accepted.
inline bool is_keyed(const Z1_CIPH_CTX& ctx) { return (ctx.flags & Z1_CIPH_CTX::kKeyed) != 0; }

// Runs `in` to `out`, which may be the same place. ECB and CBC ignore a trailing partial block. Without a key the
// answer is kNotInitialised.
LayerStatus Z1_CIPH_CTX_cipher(Z1_CIPH_CTX* ctx, uint8_t* out, Bytes in);

// The ids above write a number to *num and a pointer to the pointer variable that `ptr` addresses; the one that is
// not the answer becomes zero, and either may be left out. Any other id goes to the method's ctrl, which gives `num`
// and `ptr` its own meaning, or is kNotSupported.
LayerStatus Z1_CIPH_CTX_ctrl(Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr);

inline LayerStatus Z1_CIPH_CTX_get(Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr) {
  return Z1_CIPH_CTX_ctrl(ctx, id, num, ptr);
}

inline LayerStatus Z1_CIPH_CTX_set(Z1_CIPH_CTX* ctx, int32_t id, int32_t value, void* ptr) {
  return Z1_CIPH_CTX_ctrl(ctx, id, &value, ptr);
}

// The same for a record: `meth`, or else the one that `ctx` is bound to.
LayerStatus Z1_CIPH_METH_ctrl(const Z1_CIPH_METH* meth, Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr);

inline LayerStatus Z1_CIPH_METH_get(const Z1_CIPH_METH* meth, Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr) {
  return Z1_CIPH_METH_ctrl(meth, ctx, id, num, ptr);
}

inline uint32_t Z1_CIPH_METH_get_flags(const Z1_CIPH_METH* meth) { return meth->flags; }
inline uint32_t Z1_CIPH_CTX_get_flags(const Z1_CIPH_CTX* ctx) { return ctx->meth->flags; }

// Exports the running state, key included, as Z1_STATE_get does. A method that cannot be exported is kNotSupported,
// and a context that was never set up with kCipherKeepKey is kNotInitialised. So is an RC4 context whose every set-up
// had kCipherNoSchedule: it has no stream yet.
LayerStatus Z1_CIPH_CTX_get_state(const Z1_CIPH_CTX* ctx, MutableBytes out, uint32_t* out_len);

// Imports such a state into a context of the same algorithm and mode, and rebuilds the schedule from the key and the
// `param` in it. A state that is refused leaves the context without a key.
LayerStatus Z1_CIPH_CTX_set_state(Z1_CIPH_CTX* ctx, Bytes in);

}  // namespace velm
