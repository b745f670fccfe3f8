// Cipher blocks as the words that block functions work on.
#pragma once

#include <array>

#include "common/support/endian.h"
#include "common/support/unroll.h"
#include "symmetric/cipher/context.h"

namespace velm {

template <size_t kWords, std::endian kOrder>
struct WordBlock : std::array<uint32_t, kWords> {
  static constexpr uint32_t kSize = kWords * sizeof(uint32_t);

  VELM_INLINE static WordBlock read(const uint8_t* from) {
    WordBlock block;
    unroll<kWords>([&](size_t i) VELM_INLINE { block[i] = load<kOrder>(from + i * sizeof(uint32_t)); });
    return block;
  }

  VELM_INLINE void write(uint8_t* to) const {
    unroll<kWords>([&](size_t i) VELM_INLINE { store<kOrder>(to + i * sizeof(uint32_t), (*this)[i]); });
  }

  VELM_INLINE friend WordBlock operator^(const WordBlock& a, const WordBlock& b) {
    WordBlock sum;
    unroll<kWords>([&](size_t i) VELM_INLINE { sum[i] = a[i] ^ b[i]; });
    return sum;
  }
};

using Block8 = WordBlock<2, kLittle>;  // DES, RC2 and RC5
using Block16 = WordBlock<4, kBig>;    // AES

// The bare block cipher of a context, for the modes that are built on one. Nothing is checked: the context is bound to
// a method with blocks of this size and keyed for that direction.
template <size_t kWords, std::endian kOrder>
void encrypt_block(const Z1_CIPH_CTX& ctx, WordBlock<kWords, kOrder>& block) {
  ctx.meth->block_fns.pair->encrypt(block.data(), ctx.sched);
}

template <size_t kWords, std::endian kOrder>
void decrypt_block(const Z1_CIPH_CTX& ctx, WordBlock<kWords, kOrder>& block) {
  ctx.meth->block_fns.pair->decrypt(block.data(), ctx.sched);
}

}  // namespace velm
