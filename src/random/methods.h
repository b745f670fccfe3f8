// The random methods, and the ids of Z_RAND_CTX_ctrl, _get and _set with the types of their values.
//
// "Itself" means that the pointer is the value. Bytes that are held are not copied; a string of none is absent.
#pragma once

#include "common/random/context.h"

namespace velm {

// Mechanisms.
const Z_RAND_METH* Z_RAND_METH_hmac();
const Z_RAND_METH* Z_RAND_METH_ecdrbg_p256();
const Z_RAND_METH* Z_RAND_METH_ecdrbg_p384();
const Z_RAND_METH* Z_RAND_METH_ecdrbg_p521();
const Z_RAND_METH* Z_RAND_METH_fips186();
const Z_RAND_METH* Z_RAND_METH_hash_df();
const Z_RAND_METH* Z_RAND_METH_md();
const Z_RAND_METH* Z_RAND_METH_dgst();
const Z_RAND_METH* Z_RAND_METH_otp();
const Z_RAND_METH* Z_RAND_METH_callback();

// Filters.
const Z_RAND_METH* Z_RAND_METH_lock();
const Z_RAND_METH* Z_RAND_METH_buf_mem();
const Z_RAND_METH* Z_RAND_METH_passthru();
const Z_RAND_METH* Z_RAND_METH_crngt();
const Z_RAND_METH* Z_RAND_METH_modq();

// The known-answer tests run on contexts of their own. A failure puts the chain under `head` out of service for good.
LayerStatus Z1_RAND_hmac_self_test(Z_RAND_CTX* head);
LayerStatus Z1_RAND_ecdrbg_self_test(Z_RAND_CTX* head);

// Commands that mean the same in every method.
enum : int32_t {
  kRandBufferMode = 0,  // sub: kBufferOn or kBufferBypass. Drops buffered output.
  kRandFlush = 1,       // drops buffered output
  kRandInstantiate = 3,
  kRandReadStrength = 6,   // writes int32_t (HMAC)
  kRandAttachEntropy = 7,  // itself: Z1_ENTR_CTX, not owned
  kRandEnterErrorState = 8,
};
enum : int32_t { kBufferOn = 0, kBufferBypass = 1 };

// Queries and settings that mean the same in every method.
enum : int32_t {
  kRandContinuousTest = 1,        // set: a kTest* in sub; get: uint32_t flag (continuous test filter)
  kRandKeyTest = 2,               // set: a kTest* in sub (FIPS 186-2)
  kRandPredictionResistance = 4,  // set: a flag in sub
  kRandBlockSize = 5,             // set: bytes in sub; get: uint32_t
  kRandName = 6,                  // get: const char*
};
enum : int32_t { kTestOff = 0, kTestOn = 1, kTestForceFailure = 2 };

// The block sizes that can be set.
inline constexpr int32_t kMinRandBlockSize = 20;
inline constexpr int32_t kMaxRandBlockSize = 64;
constexpr bool is_block_size(int32_t size) { return size >= kMinRandBlockSize && size <= kMaxRandBlockSize; }

// Each of these ids names one method, and is followed by its sub-ids. The pad's are in common/random/context.h.
enum : int32_t {
  kRandFips186 = 0x1000,
  kFips186Digest = 0,  // set itself: Z1_DGST_METH
  kFips186Key = 1,     // set: Bytes, copied. There is no output while it is shorter than the block size.

  kRandMd = 0x1001,
  kMdDigest = 0,  // set itself: Z1_DGST_METH

  kRandDgst = 0x1002,
  kDgstDigest = 0,  // set itself: Z1_DGST_METH

  kRandHmac = 0x1010,
  kHmacMethod = 0,           // set itself: Z1_DGST_METH, the HMAC
  kHmacDigest = 1,           // set itself: Z1_DGST_METH, the digest under it
  kHmacMaxStrength = 3,      // set: int32_t, bits
  kHmacNonce = 4,            // set: Bytes, held
  kHmacAdditionalInput = 5,  // set: Bytes, held; an instantiation takes it as the personalisation
  kHmacStrength = 6,         // set: int32_t, bits
  kHmacOutputLength = 10,    // ctrl writes uint32_t
  kHmacKey = 11,             // ctrl writes MutableBytes, lent
  kHmacValue = 12,           // ctrl writes MutableBytes, lent
  kHmacCounter = 13,         // set: uint32_t[2], the low word first

  kRandHashDf = 0x1011,
  kHashDfDigest = 0,      // set itself: Z1_DGST_METH
  kHashDfOutputBits = 1,  // set: uint32_t, for the next request only

  kRandDualEc = 0x1018,
  kDualEcMaxStrength = 1,      // set: int32_t, bits
  kDualEcNonce = 2,            // set: Bytes, held
  kDualEcAdditionalInput = 3,  // set: Bytes, held; an instantiation takes it as the personalisation
  kDualEcDigest = 4,           // set itself: Z1_DGST_METH
  kDualEcStrength = 5,         // set: int32_t, bits
  kDualEcCounter = 0x1000,     // set: uint32_t[2], the high word first
  kDualEcReadState = 0x1005,   // ctrl writes Bytes, lent
  kDualEcWriteState = 0x1006,  // set: Bytes, copied

  kRandTestStatus = 0x1025,
  kTestHasFailed = 1,  // get, set: uint32_t flag

  kRandCallback = 0x1028,
  kCallbackRecord = 1,  // set: RandCallbacks, copied

  kRandModQ = 0x1081,
  kModQModulus = 0,  // set: Bytes, big-endian, copied

  kRandLock = 0x1090,
  kLockRecord = 1,  // set: RandLock, copied

  kRandPassThrough = 0x1091,
  kPassThroughInner = 1,  // set itself: Z_RAND_CTX, which the chain then owns
};

// A request without its function is kRefused, and a count beyond `out` is kFailed.
struct RandCallbacks {
  void* arg;
  LayerStatus (*bytes_fn)(void* arg, MutableBytes out, uint32_t* produced);
  LayerStatus (*seed_fn)(void* arg, Bytes seed);
};

// The lock filter calls the function before and after everything that it hands down.
struct RandLock {
  enum class Operation { kRelease = 0, kTake = 1 };

  void* arg;
  void (*fn)(const RandLock& lock, Operation operation);
};

// The methods' bits of Z_RAND_CTX::flags.
enum : uint32_t {
  kRandFlagHasReference = 0x4,  // the continuous test has a value to compare with
  kRandFlagPredictionResistance = 0x8,
  kRandFlagErrorState = 0x10,
  kRandFlagContinuousTestOff = 0x20,
  kRandFlagContinuousTestFails = 0x40,
  kRandFlagKeyTestOff = 0x80,
  kRandFlagKeyTestFails = 0x100,
  kRandFlagPadMode = 0x200,
  kRandFlagNeedsInstantiation = 0x400,
};

inline bool has_flag(const Z_RAND_CTX& ctx, uint32_t flags) { return (ctx.flags & flags) != 0; }
inline void set_flag(Z_RAND_CTX& ctx, uint32_t flags, bool on) {
  ctx.flags = on ? ctx.flags | flags : ctx.flags & ~flags;
}

}  // namespace velm
