/*
 * Connects padding layers, which work on bytes, with the layers below, which compute on numbers,
 * and moves results into the caller's output or a buffer. An RsaImage must have completed compute
 * before its number is read or delivered.
 */
#include "pkalg/rsa/padding.h"

namespace velm {

LayerStatus RsaImage::compute(Bytes in, uint32_t word, uint32_t flags) {
  TRY(z0_alg_set_bignum(block_, in, scratch_, flags));
  // Only the block kind is exchanged, so the next layer sees the same operation on a number.
  return call_next(ctx_, &block_, (word & ~kBlockKindMask) | kNumberBlock);
}

LayerStatus RsaImage::deliver_padded(const Z2_ALG_IO& io, uint32_t length) {
  *io.out_len = length;
  return write_padded(io.out.first(length), number(), scratch_);
}

LayerStatus RsaImage::copy_to(Buffer& buffer, uint32_t length) {
  TRY(buffer.allocate(length, ctx_.mem));
  return write_padded(buffer, number(), scratch_);
}

LayerStatus recover_content(Z2_ALG_CTX& ctx, const Z2_ALG_VERIFY_IO& io, Buffer& buffer, Bytes* content) {
  uint32_t length = 0;
  TRY(z2_alg_get_chain(ctx, kItemMaxOutputLength, &length));
  TRY(buffer.allocate(length, ctx.mem));
  // `length` serves twice: it sized the buffer, and the call replaces it by the length of the
  // recovered content.
  Z2_ALG_IO recovery = {.out = buffer, .out_len = &length, .in = io.sig, .flags = io.flags};
  TRY(call_next(ctx, &recovery, kByteBlock | kOpDecrypt));
  *content = Bytes(buffer).first(length);
  return LayerStatus::kOk;
}

LayerStatus deliver_message(const Z2_ALG_IO& io, Bytes message) {
  // Tested before anything is written, so a short buffer leaves both the output and its length
  // untouched.
  if (message.size() > io.out.size()) return LayerStatus::kBufferTooSmall;
  copy_bytes(io.out.data(), message);
  *io.out_len = length_of(message);
  return LayerStatus::kOk;
}

LayerStatus draw_padding(Z_RAND_CTX* random, MutableBytes out) {
  if (out.empty()) return LayerStatus::kOk;
  return random != nullptr ? draw_exactly(random, out) : LayerStatus::kNoRandomSource;
}

}  // namespace velm
