// What the layers of a chain say to each other, and the pieces that they share.
#pragma once

#include "bignum/number.h"
#include "common/module/dmem/heap.h"
#include "common/support/value.h"
#include "pkalg/chain.h"

namespace velm {

// An operation word is the sum of operation bits ...
inline constexpr uint32_t kOpEncrypt = 0x001;  // or: add padding
inline constexpr uint32_t kOpDecrypt = 0x002;  // or: check padding
inline constexpr uint32_t kOpSign = 0x010;
inline constexpr uint32_t kOpVerify = 0x020;
inline constexpr uint32_t kOpGenerateKey = 0x040;
inline constexpr uint32_t kOpPhase1 = kOpGenerateKey;
inline constexpr uint32_t kOpPhase2 = 0x080;
inline constexpr uint32_t kOpGenerateParameters = 0x100;

// ... and the kind of its block.
inline constexpr uint32_t kByteBlock = 0x4000;     // Z2_ALG_IO
inline constexpr uint32_t kVerifyBlock = 0x6000;   // Z2_ALG_VERIFY_IO
inline constexpr uint32_t kNoBlock = 0x7000;       // NULL
inline constexpr uint32_t kWordBlock = 0x8000;     // uint32_t
inline constexpr uint32_t kNumberBlock = 0x10000;  // Z2_ALG_BN_IO
inline constexpr uint32_t kBlockKindMask = 0xff000;

struct Z2_ALG_IO {
  MutableBytes out;
  uint32_t* out_len;
  Bytes in;
  uint32_t flags;
};

struct Z2_ALG_VERIFY_IO {
  Bytes sig;
  Bytes data;
  bool* result;  // may be NULL
  uint32_t flags;

  void report(bool verified) const {
    if (result != nullptr) *result = verified;
  }
};

struct Z2_ALG_BN_IO {
  Z1_BN_CTX* ctx;
  Z1_BN* in;  // a layer may change it
  Z1_BN* out;
  uint32_t flags;
};

// The handshake with which every op begins: the block is of this kind, and one of these operation bits is set.
constexpr bool is_operation(uint32_t word, uint32_t kind, uint32_t operations) {
  return (word & kBlockKindMask) == kind && (word & operations) != 0;
}
constexpr LayerStatus accept(uint32_t word, uint32_t kind, uint32_t operations) {
  return is_operation(word, kind, operations) ? LayerStatus::kOk : LayerStatus::kRefused;
}

// The block, once its kind has been accepted.
template <class Block>
Block& block_as(void* block) {
  return *static_cast<Block*>(block);
}

// Runs the next layer's op. Without one it is kNullArgument.
LayerStatus call_next(Z2_ALG_CTX& ctx, void* block, uint32_t word);

// Makes a number block of the next two scratch numbers, which are not given back, and reads `in` into the first.
LayerStatus z0_alg_set_bignum(Z2_ALG_BN_IO& block, Bytes in, Z1_BN_CTX& scratch, uint32_t flags);

// Slots for a layer without a state, and the way on for the items of any layer. The end of the chain answers kOk.
LayerStatus z2_alg_ctrl_chain(Z2_ALG_CTX& ctx, AlgCommand command);
LayerStatus z2_alg_set_chain(Z2_ALG_CTX& ctx, AlgItem item, const void* value);
LayerStatus z2_alg_get_chain(Z2_ALG_CTX& ctx, AlgItem item, void* out);

template <class State>
State& state_of(const Z2_ALG_CTX& ctx) {
  return *static_cast<State*>(ctx.state);
}

template <class Record>
const Record& extra_of(const Z2_ALG_CTX& ctx) {
  return value_as<Record>(ctx.meth->extra);
}

// The ctrl slot of a layer with a state. A State that has a constructor from Z_DMEM* is given the memory object.
template <class State>
LayerStatus state_ctrl(Z2_ALG_CTX& ctx, AlgCommand command) {
  if (command == AlgCommand::kCreateState) {
    TRY(Z_DMEM_malloc(&ctx.state, sizeof(State), ctx.mem, 0));
    if constexpr (std::is_aggregate_v<State>) {
      new (ctx.state) State();
    } else {
      new (ctx.state) State(ctx.mem);
    }
  } else if (command == AlgCommand::kDestroyState) {
    destroy(static_cast<State*>(std::exchange(ctx.state, nullptr)), ctx.mem);
  }
  return LayerStatus::kOk;
}

// The bytes of an item whose value is AlgBytes.
inline Bytes item_bytes(const void* value) { return bytes_of(value_as<AlgBytes>(value)); }

// These three leave no error in any scratch context, so that a call that failed can be repeated.
LayerStatus load_number(Z1_BN& number, const void* value);                           // a set of AlgBytes
LayerStatus answer_number(void* out, const Z1_BN& number);                           // a get of AlgBytes
LayerStatus write_number(MutableBytes out, uint32_t* out_len, const Z1_BN& number);  // without leading zeros

}  // namespace velm
