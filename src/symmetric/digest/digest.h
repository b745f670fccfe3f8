// Digest contexts. A method record names a driver, which buffers, counts and pads, and a block set, which compresses.
#pragma once

#include <velm/crypto.h>

#include <initializer_list>

#include "common/module/dmem/heap.h"

namespace velm {

inline constexpr uint32_t kMaxDigestSize = Z_CR_MAX_DIGEST_LENGTH;
inline constexpr uint32_t kMaxDigestBlockSize = 128;

struct Z1_DGST_CTX;
struct Z1_DGST_METH;

// The controls. Each says what the call's `number` and `pointer` are.
enum class DigestControl : int32_t {
  kContextSize = 1,     // writes number
  kType = 2,            // writes number
  kOid = 3,             // writes a const Z_ITEM* through pointer: the whole DER encoding
  kBlockSize = 4,       // writes number
  kLength = 5,          // writes number
  kExportState = 6,     // HMAC: into pointer, which may be NULL; number is the room, then the length
  kImportState = 7,     // HMAC: from pointer; number is the length
  kCopyDigestTo = 8,    // HMAC: pointer is another HMAC context
  kName = 9,            // writes a const char* through pointer
  kSetDigest = 16,      // HMAC: pointer is the inner Z1_DGST_METH
  kSetKey = 17,         // HMAC: pointer is the key, number its length
  kAuxiliaryByte = 19,  // HMAC: writes number
};

struct DigestDriver {
  LayerStatus (*init)(Z1_DGST_CTX& ctx);
  LayerStatus (*update)(Z1_DGST_CTX& ctx, Bytes data);
  LayerStatus (*final)(Z1_DGST_CTX& ctx, uint8_t* out);
  void (*cleanup)(Z1_DGST_CTX& ctx);
  // The driver's share of an exported state. The export answers its length, and writes it if `out` is given.
  uint32_t (*export_state)(const Z1_DGST_CTX& ctx, uint8_t* out);
  LayerStatus (*import_state)(Z1_DGST_CTX& ctx, Bytes& in);
  uint32_t context_size;
};

// Where the chaining value lies in a block set's state. Each of `count` cells, `stride` bytes apart, holds a number
// that is exported in `width` bytes, big-endian. So both forms of an algorithm export the same on every machine.
struct WordPacking {
  uint8_t offset;
  uint8_t count;
  uint8_t width;
  uint8_t stride;
};

struct digest_block {
  void (*init)(void* state);
  void (*block)(void* state, Bytes whole_blocks);
  void (*final)(void* state, uint8_t* out);
  uint32_t state_size;
  WordPacking packing;
};

struct Z1_DGST_METH {
  static constexpr uint32_t kTypeOther = 1;
  static constexpr uint32_t kTypeSha = 2;
  static constexpr uint32_t kPlain = 0x1;
  static constexpr uint32_t kKeyed = 0x3000;

  const char* name;
  Z_ITEM oid;
  uint8_t length;  // 0 for HMAC, whose context knows it
  uint8_t auxiliary;
  uint16_t block_size;
  const DigestDriver* driver;
  const digest_block* block_set;
  LayerStatus (*ctrl)(const Z1_DGST_METH& meth, Z1_DGST_CTX* ctx, DigestControl id, uint32_t* number, void* pointer);
  uint32_t type;
  uint32_t flags = kPlain;
};

// The head of one block, in which the driver's area and the block set's state follow.
struct alignas(8) Z1_DGST_CTX {
  static constexpr uint32_t kOnHeap = 0x1;

  Z_DMEM* mem;
  const Z1_DGST_METH* meth;
  void* drv;
  void* alg;
  uint32_t size;
  uint32_t flags;
};

// Lays a context into the caller's aligned block of *size bytes. *size becomes the size needed; a NULL block only asks.
LayerStatus Z1_DGST_CTX_init_digest(Z1_DGST_CTX** ctx, const Z1_DGST_METH* meth, void* block, uint32_t* size,
                                    Z_DMEM* mem);

// Makes a context in place of the one in *ctx, whose memory object serves when `mem` is NULL. It needs an init.
LayerStatus Z1_DGST_CTX_new_digest(Z1_DGST_CTX** ctx, const Z1_DGST_METH* meth, Z_DMEM* mem);

// Makes a context without a method.
LayerStatus Z1_DGST_CTX_new(Z1_DGST_CTX** ctx, Z_DMEM* mem);

// Makes a context, in place of the one in *copy, that goes on where `source` stands. A failure leaves NULL.
LayerStatus Z1_DGST_CTX_copy(Z1_DGST_CTX** copy, Z1_DGST_CTX* source);

void Z1_DGST_CTX_free(Z1_DGST_CTX* ctx);
inline void dispose(Z1_DGST_CTX* ctx) { Z1_DGST_CTX_free(ctx); }

// Final writes the whole digest and leaves the context ready for the next message.
LayerStatus Z1_DGST_CTX_init(Z1_DGST_CTX* ctx);
LayerStatus Z1_DGST_CTX_update(Z1_DGST_CTX* ctx, Bytes data);
LayerStatus Z1_DGST_CTX_final(Z1_DGST_CTX* ctx, uint8_t* out);

// Init, update and final. `out` may be the data.
LayerStatus Z1_DGST_CTX_digest(Z1_DGST_CTX* ctx, Bytes data, uint8_t* out);

// The same for a message that lies in several pieces.
LayerStatus digest_pieces(Z1_DGST_CTX* ctx, std::initializer_list<Bytes> pieces, uint8_t* out);

// The bare compression function, as FIPS 186-2, appendix 3.3 uses it: runs one block from the initial value, without
// padding, and writes the chaining value as a digest. A method without a block set is kUnsuitableDigest.
LayerStatus compress_one_block(Z1_DGST_CTX* ctx, Bytes block, uint8_t* out);

// A NULL method means the context's.
LayerStatus Z1_DGST_METH_ctrl(const Z1_DGST_METH* meth, Z1_DGST_CTX* ctx, DigestControl id, uint32_t* number,
                              void* pointer);
LayerStatus Z1_DGST_CTX_ctrl(Z1_DGST_CTX* ctx, DigestControl id, uint32_t* number, void* pointer);
inline LayerStatus Z1_DGST_CTX_get(Z1_DGST_CTX* ctx, DigestControl id, uint32_t* number) {
  return Z1_DGST_CTX_ctrl(ctx, id, number, nullptr);
}

// HMAC only: first the inner digest, then the key.
LayerStatus set_inner_digest(Z1_DGST_CTX* ctx, const Z1_DGST_METH* inner);
LayerStatus Z1_DGST_CTX_set_key(Z1_DGST_CTX* ctx, Bytes key);

// The running state, for another context of the same algorithm in this process. An `out` without data asks for the
// length. `length` and `used` may be NULL. Only a context on the heap can do this.
LayerStatus Z1_DGST_CTX_get_state(Z1_DGST_CTX* ctx, MutableBytes out, uint32_t* length);
LayerStatus Z1_DGST_CTX_set_state(Z1_DGST_CTX* ctx, Bytes in, uint32_t* used);

// Exports one context's state and imports it into the other.
LayerStatus carry_state(Z1_DGST_CTX* from, Z1_DGST_CTX* to);

// Sets a context to where another stands, by a plain copy. Both have the same method, and it has a block set.
inline void assign_state(Z1_DGST_CTX& to, const Z1_DGST_CTX& from) {
  std::memcpy(to.drv, from.drv, from.size - sizeof(Z1_DGST_CTX));
}

}  // namespace velm
