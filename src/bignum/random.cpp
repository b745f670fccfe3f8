/*
 * Draws bytes into scratch memory, reads them as a number, trims that to the wanted width and then
 * forces the requested end bits.
 */
#include "bignum/random.h"

#include "bignum/arithmetic.h"

namespace velm {

Sticky Z1_BN_rand(Z1_BN& bn, Z_RAND_CTX* rand, int32_t bits, TopBits top, BottomBit bottom, Z1_BN_CTX& ctx) {
  if (rand == nullptr) return ctx.record(LayerStatus::kNoRandomSource);
  if (bits < 1) return ctx.record(LayerStatus::kBadParameter);
  // For 521 bits, 66 bytes are used and 67 drawn, which take 17 scratch words.
  const uint32_t size = ceil_div<uint32_t>(bits, 8);
  ScratchFrame frame(ctx);
  auto* const bytes = reinterpret_cast<uint8_t*>(frame.take_words(ceil_div(size + 1, sizeof(uint32_t))));
  if (!ctx.ok()) return ctx.error;

  // The byte that is drawn and dropped stays: keys made from a given seed depend on it.
  uint32_t produced = 0;
  ctx.record(Z_RAND_CTX_bytes(rand, {bytes, size + 1}, &produced));
  if (produced < size) ctx.record(LayerStatus::kRefused);
  if (failed(Z1_BN_bin2bn(bn, {bytes, size}, ctx))) return ctx.error;

  Z1_BN_mask_bits(bn, bits);
  // For bits > 1, both top bits make the number at least 3/4 of 2^bits, so the product of two such
  // numbers has exactly 2 * bits bits.
  if (top == TopBits::kTwoSet) {
    Z1_BN_set_bit(bn, bits - 1, ctx);
    if (bits > 1) Z1_BN_set_bit(bn, bits - 2, ctx);
  }
  return bottom == BottomBit::kSet ? Z1_BN_set_bit(bn, 0, ctx) : ctx.error;
}

}  // namespace velm
