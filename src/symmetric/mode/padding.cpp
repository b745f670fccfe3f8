#include "symmetric/mode/padding.h"

#include "common/random/context.h"
#include "symmetric/mode/held_bytes.h"

namespace velm {
namespace {

using LastBlock = Secret<kMaxCipherBlockSize>;

LayerStatus answer_room(uint32_t* written, size_t room) {
  *written = static_cast<uint32_t>(room);
  return LayerStatus::kOk;
}

// fill(filler, count) writes the bytes of the padding that come before the count.
template <class Fill>
LayerStatus add_padding(Z1_CIPH_CTX& ctx, MutableBytes out, uint32_t* written, Bytes held, Fill fill) {
  const size_t block_size = ctx.meth->block_len;
  const size_t whole = whole_blocks(held.size(), block_size);
  if (out.data() == nullptr) return answer_room(written, whole + block_size);
  if (out.size() < whole + block_size) return LayerStatus::kBufferTooSmall;
  TRY(Z1_CIPH_CTX_cipher(&ctx, out.data(), take(held, whole)));

  LastBlock last;
  const auto count = static_cast<uint8_t>(block_size - held.size());
  TRY(fill(MutableBytes{copy_bytes(last.data(), held), count - 1U}, count));
  last[block_size - 1] = count;
  TRY(Z1_CIPH_CTX_cipher(&ctx, out.data() + whole, {last.data(), block_size}));
  *written = static_cast<uint32_t>(whole + block_size);
  return LayerStatus::kOk;
}

// The time taken does not tell which byte is wrong.
bool is_padded(Bytes block, bool filler_repeats_count) {
  const uint32_t count = block.back();
  const auto below = [](uint32_t a, uint32_t b) { return opaque(0U - ((a - b) >> 31)); };
  uint32_t wrong = below(count, 1) | below(length_of(block), count);
  if (filler_repeats_count) {
    for (uint32_t i = 0; i < block.size(); ++i) wrong |= below(i, count) & (block[block.size() - 1 - i] ^ count);
  }
  return wrong == 0;
}

// The room for the text of a padded ciphertext of whole blocks. Its last block is decrypted after the one before it,
// which leads to it in CBC whatever the chaining value, or else after the chaining value, which is then put back.
LayerStatus room_for_text(Z1_CIPH_CTX& ctx, Bytes held, bool filler_repeats_count, size_t* room) {
  const size_t block_size = ctx.meth->block_len;
  const Bytes end = held.last(std::min(held.size(), 2 * block_size));
  Secret<2 * kMaxCipherBlockSize> plain;
  LastBlock chaining;
  const MutableBytes iv{ctx.cur_iv, ctx.meth->iv_len};
  copy_bytes(chaining.data(), iv);
  const LayerStatus status = Z1_CIPH_CTX_cipher(&ctx, plain.data(), end);
  copy_bytes(iv.data(), {chaining.data(), iv.size()});
  TRY(status);

  const Bytes last{plain.data() + end.size() - block_size, block_size};
  *room = held.size() - block_size;
  if (is_padded(last, filler_repeats_count)) *room += block_size - last.back();
  return LayerStatus::kOk;
}

LayerStatus strip_padding(Z1_CIPH_CTX& ctx, MutableBytes out, uint32_t* written, Bytes held,
                          bool filler_repeats_count) {
  const size_t block_size = ctx.meth->block_len;
  // An empty ciphertext holds no padding, and more room would not change that.
  if (held.empty() || held.size() % block_size != 0) return LayerStatus::kBadLength;
  // The padding is at least one byte, so room for all the rest is enough. With less, the padding tells the need.
  if (out.data() == nullptr || out.size() < held.size() - 1) {
    size_t room = 0;
    TRY(room_for_text(ctx, held, filler_repeats_count, &room));
    if (out.data() == nullptr) return answer_room(written, room);
    if (out.size() < room) return LayerStatus::kBufferTooSmall;
  }
  const size_t whole = held.size() - block_size;
  TRY(Z1_CIPH_CTX_cipher(&ctx, out.data(), take(held, whole)));

  LastBlock last;
  TRY(Z1_CIPH_CTX_cipher(&ctx, last.data(), held));
  if (!is_padded({last.data(), block_size}, filler_repeats_count)) return LayerStatus::kBadData;
  const Bytes text{last.data(), block_size - last[block_size - 1]};
  copy_bytes(out.data() + whole, text);
  *written = static_cast<uint32_t>(whole + text.size());
  return LayerStatus::kOk;
}

// This is CBC over the zero-padded tail, with the last two blocks swapped and the later one cut short.
LayerStatus steal_encrypting(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes block, Bytes tail) {
  LastBlock stolen_from;
  LastBlock last;
  copy_bytes(last.data(), tail);
  TRY(Z1_CIPH_CTX_cipher(&ctx, stolen_from.data(), block));
  TRY(Z1_CIPH_CTX_cipher(&ctx, out, {last.data(), block.size()}));
  copy_bytes(out + block.size(), {stolen_from.data(), tail.size()});
  return LayerStatus::kOk;
}

// The bare decryption of the full block is the padded last plaintext plus the block before, whose end it thus reveals.
LayerStatus steal_decrypting(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes block, Bytes tail) {
  const MutableBytes iv{ctx.cur_iv, block.size()};
  LastBlock saved_iv;
  LastBlock mixed;
  copy_bytes(saved_iv.data(), iv);
  wipe(iv);
  TRY(Z1_CIPH_CTX_cipher(&ctx, mixed.data(), block));
  copy_bytes(iv.data(), {saved_iv.data(), iv.size()});

  xor_bytes(out + block.size(), mixed.data(), tail.data(), tail.size());
  copy_bytes(mixed.data(), tail);
  return Z1_CIPH_CTX_cipher(&ctx, out, {mixed.data(), block.size()});
}

}  // namespace

LayerStatus Z1_CIPH_CTX_pkcs5_padding(Z1_CIPH_CTX& ctx, MutableBytes out, uint32_t* written, Bytes held,
                                      Z_RAND_CTX* /*random*/) {
  if (ctx.direction == kCipherDecrypt) return strip_padding(ctx, out, written, held, true);
  return add_padding(ctx, out, written, held, [](MutableBytes filler, uint8_t count) {
    std::fill(filler.begin(), filler.end(), count);
    return LayerStatus::kOk;
  });
}

LayerStatus Z1_CIPH_CTX_iso10126_padding(Z1_CIPH_CTX& ctx, MutableBytes out, uint32_t* written, Bytes held,
                                         Z_RAND_CTX* random) {
  *written = 0;
  if (random == nullptr) return LayerStatus::kNullArgument;
  if ((ctx.meth->flags & Z1_CIPH_METH::kCbc) == 0) return LayerStatus::kUnsuitableMode;
  if (ctx.direction == kCipherDecrypt) return strip_padding(ctx, out, written, held, false);
  return add_padding(ctx, out, written, held, [&](MutableBytes filler, uint8_t /*count*/) {
    return !filler.empty() && failed(draw_exactly(random, filler)) ? LayerStatus::kFailed : LayerStatus::kOk;
  });
}

LayerStatus Z1_CIPH_CTX_cts_padding(Z1_CIPH_CTX& ctx, MutableBytes out, uint32_t* written, Bytes held,
                                    Z_RAND_CTX* /*random*/) {
  const size_t block_size = ctx.meth->block_len;
  const uint32_t length = length_of(held);
  if (length <= block_size) return LayerStatus::kBadLength;
  if (out.data() == nullptr) return answer_room(written, length);
  if (out.size() < length) return LayerStatus::kBufferTooSmall;
  if ((ctx.meth->flags & Z1_CIPH_METH::kCbc) == 0) return LayerStatus::kUnsuitableMode;

  const size_t plain = whole_blocks(length - block_size - 1, block_size);
  TRY(Z1_CIPH_CTX_cipher(&ctx, out.data(), take(held, plain)));
  const Bytes block = take(held, block_size);
  const auto steal = ctx.direction == kCipherDecrypt ? steal_decrypting : steal_encrypting;
  TRY(steal(ctx, out.data() + plain, block, held));
  *written = length;
  return LayerStatus::kOk;
}

}  // namespace velm
