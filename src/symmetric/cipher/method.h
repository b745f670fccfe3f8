// What the algorithms' files build their method records from.
#pragma once

#include <utility>

#include "common/support/oid.h"
#include "symmetric/cipher/catalogue.h"
#include "symmetric/cipher/descriptors.h"
#include "symmetric/mode/drivers.h"

namespace velm {

// The key area of a block cipher.
template <class Block, class Schedule>
struct KeyArea {
  uint8_t cur_iv[Block::kSize];
  uint8_t iv[Block::kSize];
  Schedule sched;

  // How every key set-up begins: points the context at its key area and takes the IV.
  static Schedule& lay_out(Z1_CIPH_CTX& ctx, const uint8_t* new_iv, uint32_t flags) {
    auto& area = *static_cast<KeyArea*>(ctx.key_area);
    ctx.cur_iv = area.cur_iv;
    ctx.iv = area.iv;
    ctx.sched = &area.sched;
    if (new_iv != nullptr) copy_bytes(area.iv, {new_iv, ctx.meth->iv_len});
    if ((flags & kCipherContinue) == 0) {
      copy_bytes(area.cur_iv, area.iv);
      ctx.position = 0;
    }
    return area.sched;
  }
};

// Gives the context the direction that a set-up asks for, and tells whether that is a change.
inline bool turn_direction(Z1_CIPH_CTX& ctx, uint32_t flags) {
  const uint16_t wanted = flags & kCipherEncrypt;
  return std::exchange(ctx.direction, wanted) != wanted;
}

// The block function of a driver's Encrypt or Decrypt.
template <class Transform>
void block_function(uint32_t* words, const void* sched) {
  typename Transform::Block block;
  unroll<Transform::Block::kSize / sizeof(uint32_t)>([&](size_t i) VELM_INLINE { block[i] = words[i]; });
  block = Transform(sched)(block);
  unroll<Transform::Block::kSize / sizeof(uint32_t)>([&](size_t i) VELM_INLINE { words[i] = block[i]; });
}

template <class Cipher>
inline constexpr BlockFunctions kBothDirections{block_function<typename Cipher::Encrypt>,
                                                block_function<typename Cipher::Decrypt>};

template <class Cipher>
inline constexpr BlockFunctions kEncryptionOnly{block_function<typename Cipher::Encrypt>, nullptr};

enum class Mode { kEcb, kCbc, kCfb, kOfb, kCtr };

// The record of `Cipher` in a mode. A Cipher is one implementation of an algorithm, and has
//   Encrypt, Decrypt   its block transforms;
//   kRecord            the fields that are the same in every mode, among them the set_key of ECB and CBC;
//   kSetKeyEnc         the set_key of the other modes, which run Encrypt in both directions.
template <class Cipher, Mode kMode>
constexpr Z1_CIPH_METH block_method(const char* name, Bytes identifier) {
  using Encrypt = typename Cipher::Encrypt;
  using Decrypt = typename Cipher::Decrypt;
  constexpr uint8_t kBlockSize = Encrypt::Block::kSize;

  Z1_CIPH_METH meth = Cipher::kRecord;
  meth.name = name;
  meth.oid = item_of(identifier);
  meth.iv_len = kMode == Mode::kEcb ? 0 : kBlockSize;
  meth.flags |= Z1_CIPH_METH::kExportable;
  if constexpr (kMode == Mode::kEcb || kMode == Mode::kCbc) {
    meth.block_len = kBlockSize;
    meth.block_fns.pair = &kBothDirections<Cipher>;
  } else {
    meth.block_len = 1;
    meth.block_fns.pair = &kEncryptionOnly<Cipher>;
    meth.set_key = Cipher::kSetKeyEnc;
  }

  if constexpr (kMode == Mode::kEcb) {
    meth.cipher = z0_cipher_ecb<Encrypt, Decrypt>;
    meth.flags |= Z1_CIPH_METH::kEcb;
    meth.state_desc = Z1_STATE_cipher_ecb;
  } else if constexpr (kMode == Mode::kCbc) {
    meth.cipher = z0_cipher_cbc<Encrypt, Decrypt>;
    meth.flags |= Z1_CIPH_METH::kCbc;
    meth.state_desc = Z1_STATE_cipher_cbc<kBlockSize>;
  } else if constexpr (kMode == Mode::kCtr) {
    meth.cipher = z0_cipher_ctr<Encrypt>;
    meth.extra_size = kBlockSize;
    meth.flags |= Z1_CIPH_METH::kCtr;
    meth.state_desc = Z1_STATE_cipher_ctr<kBlockSize>;
  } else {
    meth.cipher = kMode == Mode::kCfb ? z0_cipher_cfb<Encrypt> : z0_cipher_ofb<Encrypt>;
    meth.state_desc = Z1_STATE_cipher_feedback<kBlockSize>;
  }
  return meth;
}

}  // namespace velm
