// Key-derivation contexts: Hash_df of SP 800-90 and the function of ANSI X9.63.
//
// A context is given its digest, then its inputs, and then generates any number of times.
#pragma once

#include "common/support/owned.h"
#include "symmetric/digest/digest.h"

namespace velm {

struct Z1_KDF_CTX;

// One piece of output. The length is in bits for Hash_df, which aligns them to the right, and in bytes for X9.63.
struct KdfItem {
  uint8_t* data;
  uint32_t length;
};

enum class KdfControl : int32_t {
  kSetDigest = 1,  // pointer is a Z1_DGST_METH
};

struct Z1_KDF_METH {
  const char* name;
  LayerStatus (*generate)(Z1_KDF_CTX& ctx, std::span<const KdfItem> items);
};

// Each item is derived afresh from the input, and is at most 255 digests long.
const Z1_KDF_METH* Z1_KDF_METH_hash_df();

// The items of one call are cut from one stream. The input is the shared secret, the other input SharedInfo.
const Z1_KDF_METH* Z1_KDF_METH_x963_kdf();

// Both methods need the same state, a digest context, so it is a member here.
struct Z1_KDF_CTX {
  static constexpr uint32_t kOnHeap = 0x1;

  Z_DMEM* mem;
  const Z1_KDF_METH* meth;
  Owned<Z1_DGST_CTX> digest;
  Buffer other;
  Buffer input;
  uint32_t flags;
};

// Makes a context without a method.
LayerStatus Z1_KDF_CTX_new(Z1_KDF_CTX** ctx, Z_DMEM* mem);

// Makes a context in place of the one in *ctx, whose memory object serves when `mem` is NULL. Nothing is carried over.
LayerStatus Z1_KDF_CTX_new_meth(Z1_KDF_CTX** ctx, const Z1_KDF_METH* meth, Z_DMEM* mem);

// Lays a context into the caller's aligned block of *size bytes. *size becomes the size needed; a NULL block only asks.
LayerStatus Z1_KDF_CTX_init_kdf(Z1_KDF_CTX** ctx, const Z1_KDF_METH* meth, void* block, uint32_t* size, Z_DMEM* mem);

void Z1_KDF_CTX_free(Z1_KDF_CTX* ctx);
inline void dispose(Z1_KDF_CTX* ctx) { Z1_KDF_CTX_free(ctx); }

// An unknown control does nothing.
LayerStatus Z1_KDF_CTX_ctrl(Z1_KDF_CTX* ctx, KdfControl id, const void* pointer);

// Copies the inputs. One without data leaves the former in place.
LayerStatus Z1_KDF_CTX_init(Z1_KDF_CTX* ctx, Bytes input, Bytes other = {});

// Fills the items in order. Without a digest this is kNullArgument, with the null digest kUnsuitableDigest.
LayerStatus Z1_KDF_CTX_generate(Z1_KDF_CTX* ctx, std::span<const KdfItem> items);
inline LayerStatus Z1_KDF_CTX_generate(Z1_KDF_CTX* ctx, KdfItem item) { return Z1_KDF_CTX_generate(ctx, {&item, 1}); }

}  // namespace velm
