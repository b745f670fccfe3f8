/*
 * Helpers shared by the layers: items that a layer passes on travel down ctx.next until the chain
 * ends, and numbers are converted between the callers' byte strings and Z1_BN.
 */
#include "pkalg/layer.h"

namespace velm {

LayerStatus z0_alg_set_bignum(Z2_ALG_BN_IO& block, Bytes in, Z1_BN_CTX& scratch, uint32_t flags) {
  // Room for both numbers is checked before either is taken, so a refusal leaves the depth and the
  // block unchanged.
  if (scratch.depth + 2 > Z1_BN_CTX::kScratchNumbers) return scratch.record(LayerStatus::kRefused);
  block.ctx = &scratch;
  block.in = &scratch.scratch[scratch.depth++];
  block.out = &scratch.scratch[scratch.depth++];
  block.flags = flags;
  return Z1_BN_bin2bn(*block.in, in, scratch);
}

LayerStatus z2_alg_ctrl_chain(Z2_ALG_CTX& /*ctx*/, AlgCommand /*command*/) { return LayerStatus::kOk; }

LayerStatus z2_alg_set_chain(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  return ctx.next != nullptr ? Z2_ALG_CTX_set(ctx.next, item, value) : LayerStatus::kOk;
}

LayerStatus z2_alg_get_chain(Z2_ALG_CTX& ctx, AlgItem item, void* out) {
  return ctx.next != nullptr ? Z2_ALG_CTX_get(ctx.next, item, out) : LayerStatus::kOk;
}

LayerStatus load_number(Z1_BN& number, const void* value) {
  if (value == nullptr) return LayerStatus::kNullArgument;
  Z1_BN_CTX ctx;
  return Z1_BN_bin2bn(number, item_bytes(value), ctx);
}

LayerStatus answer_number(void* out, const Z1_BN& number) {
  AlgBytes& item = *static_cast<AlgBytes*>(out);
  // The span takes the capacity from item.length before write_number overwrites that field with
  // the length needed: a 256-byte number offered 100 bytes gives kBufferTooSmall and leaves 256
  // there.
  if (item.data != nullptr) return write_number({item.data, item.length}, &item.length, number);
  item.length = byte_length(number);
  return LayerStatus::kOk;
}

LayerStatus write_number(MutableBytes out, uint32_t* out_len, const Z1_BN& number) {
  *out_len = byte_length(number);
  if (*out_len > out.size()) return LayerStatus::kBufferTooSmall;
  Z1_BN_CTX ctx;
  return write_padded(out.first(*out_len), number, ctx);
}

}  // namespace velm
