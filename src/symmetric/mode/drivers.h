// The modes of SP 800-38A. Each driver is instantiated on its block function, so the rounds can run inside its loop.
//
// An `Encrypt` or `Decrypt` is made from a context's schedule and maps one Block to the next. Every driver reads its
// input before it writes the same place of the output, so the two may be one buffer.
#pragma once

#include <algorithm>

#include "symmetric/mode/block.h"

namespace velm {

// Replaces each whole block of `in` by step(block), and leaves `out` and `in` behind them.
template <class Block, class Step>
VELM_INLINE inline void map_blocks(uint8_t*& out, Bytes& in, Step step) {
  const Bytes blocks = take(in, in.size() - in.size() % Block::kSize);
  for (const uint8_t* from = blocks.data(); from != blocks.data() + blocks.size(); from += Block::kSize) {
    step(Block::read(from)).write(out);
    out += Block::kSize;
  }
}

// The same with step(block, chain), where `chain` is the context's current IV.
template <class Block, class Step>
VELM_INLINE inline void chain_blocks(Z1_CIPH_CTX& ctx, uint8_t*& out, Bytes& in, Step step) {
  Block chain = Block::read(ctx.cur_iv);
  map_blocks<Block>(out, in, [&](const Block& block) VELM_INLINE { return step(block, chain); });
  chain.write(ctx.cur_iv);
}

// What CFB, OFB and CTR share. A keystream block may be left half used for the next call, so the data falls in three:
// the bytes that use up the open block, whole blocks for `run_blocks`, and a rest that opens another.
template <class Block, bool kCiphertextFeedback, class RunBlocks>
VELM_INLINE inline void run_keystream(Z1_CIPH_CTX& ctx, uint8_t* keystream, uint8_t* out, Bytes in,
                                      RunBlocks run_blocks) {
  const auto run_bytes = [&](Bytes bytes) {
    for (const uint8_t byte : bytes) {
      const uint8_t result = byte ^ keystream[ctx.position];
      if (kCiphertextFeedback) keystream[ctx.position] = ctx.direction != 0 ? result : byte;
      ctx.position = (ctx.position + 1U) % Block::kSize;
      *out++ = result;
    }
  };

  if (ctx.position != 0) run_bytes(take(in, std::min<size_t>(in.size(), Block::kSize - ctx.position)));
  if (in.size() >= Block::kSize) run_blocks(out, in);
  if (in.empty()) return;

  Block block = Block::read(ctx.cur_iv);
  encrypt_block(ctx, block);
  block.write(keystream);
  run_bytes(in);
}

template <class Encrypt, class Decrypt, class Block = typename Encrypt::Block>
LayerStatus z0_cipher_ecb(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  if (std::is_same_v<Encrypt, Decrypt> || ctx.direction != 0) {
    map_blocks<Block>(out, in, Encrypt(ctx.sched));
  } else {
    map_blocks<Block>(out, in, Decrypt(ctx.sched));
  }
  return LayerStatus::kOk;
}

// Each direction is a function of its own, which leaves all the registers to its loop.
template <class Encrypt, class Block = typename Encrypt::Block>
[[gnu::noinline]] void z0_cipher_cbc_enc(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  const Encrypt encrypt(ctx.sched);
  chain_blocks<Block>(ctx, out, in, [&](const Block& plaintext, Block& chain) VELM_INLINE {
    chain = encrypt(plaintext ^ chain);
    return chain;
  });
}

template <class Decrypt, class Block = typename Decrypt::Block>
[[gnu::noinline]] void z0_cipher_cbc_dec(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  const Decrypt decrypt(ctx.sched);
  chain_blocks<Block>(ctx, out, in, [&](const Block& ciphertext, Block& chain) VELM_INLINE {
    const Block plaintext = decrypt(ciphertext) ^ chain;
    chain = ciphertext;
    return plaintext;
  });
}

template <class Encrypt, class Decrypt>
LayerStatus z0_cipher_cbc(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  if (ctx.direction != 0) {
    z0_cipher_cbc_enc<Encrypt>(ctx, out, in);
  } else {
    z0_cipher_cbc_dec<Decrypt>(ctx, out, in);
  }
  return LayerStatus::kOk;
}

// In an open block the current IV holds ciphertext before the position and unused keystream from there on.
template <class Encrypt, class Block = typename Encrypt::Block>
LayerStatus z0_cipher_cfb(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  run_keystream<Block, true>(ctx, ctx.cur_iv, out, in, [&](uint8_t*& to, Bytes& from) {
    const Encrypt encrypt(ctx.sched);
    const bool encrypting = ctx.direction != 0;
    chain_blocks<Block>(ctx, to, from, [&](const Block& block, Block& feedback) VELM_INLINE {
      const Block result = block ^ encrypt(feedback);
      feedback = encrypting ? result : block;
      return result;
    });
  });
  return LayerStatus::kOk;
}

template <class Encrypt, class Block = typename Encrypt::Block>
LayerStatus z0_cipher_ofb(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  run_keystream<Block, false>(ctx, ctx.cur_iv, out, in, [&](uint8_t*& to, Bytes& from) {
    const Encrypt encrypt(ctx.sched);
    chain_blocks<Block>(ctx, to, from, [&](const Block& block, Block& keystream) VELM_INLINE {
      keystream = encrypt(keystream);
      return block ^ keystream;
    });
  });
  return LayerStatus::kOk;
}

// Only the last word of the counter block counts, and it wraps without a carry.
inline void advance_counter(Z1_CIPH_CTX& ctx, size_t blocks) {
  uint8_t* count = ctx.cur_iv + Block16::kSize - sizeof(uint32_t);
  store<kBig>(count, load<kBig>(count) + static_cast<uint32_t>(blocks));
}

// Encrypts counter blocks that differ in their last byte alone, which an Encrypt::CounterRun does in fewer steps.
template <class Encrypt>
[[gnu::noinline]] void run_counters(const Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  const Block16 first = Block16::read(ctx.cur_iv);
  const typename Encrypt::CounterRun encrypt(ctx.sched, first);
  uint32_t count = first.back();
  map_blocks<Block16>(out, in, [&](const Block16& block) VELM_INLINE { return block ^ encrypt(count++); });
}

template <class Encrypt>
LayerStatus z0_cipher_ctr(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  const size_t left_open = (Block16::kSize - ctx.position) % Block16::kSize;
  const bool opens_block = in.size() > left_open && (in.size() - left_open) % Block16::kSize != 0;
  run_keystream<Block16, false>(ctx, ctx.extra, out, in, [&](uint8_t*& to, Bytes& from) {
    while (from.size() >= Block16::kSize) {
      const size_t before_carry = UINT8_MAX + 1 - ctx.cur_iv[Block16::kSize - 1];
      const size_t blocks = std::min(from.size() / Block16::kSize, before_carry);
      run_counters<Encrypt>(ctx, to, take(from, blocks * Block16::kSize));
      advance_counter(ctx, blocks);
      to += blocks * Block16::kSize;
    }
  });
  if (opens_block) advance_counter(ctx, 1);
  return LayerStatus::kOk;
}

inline LayerStatus z0_cipher_stream(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  if (!in.empty()) ctx.meth->block_fns.stream(ctx.sched, in, out);
  return LayerStatus::kOk;
}

}  // namespace velm
