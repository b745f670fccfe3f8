// RSA without padding, and verification by recovering and comparing.

#include "pkalg/rsa/padding.h"

namespace velm {
namespace {

LayerStatus z2_alg_rsa_raw(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpEncrypt | kOpDecrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  RsaImage image(ctx);
  TRY(image.compute(io.in, word, io.flags));
  return image.deliver(io);
}

LayerStatus z2_alg_raw_verify(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kVerifyBlock, kOpVerify));
  const auto& io = block_as<Z2_ALG_VERIFY_IO>(block);
  io.report(false);
  Buffer buffer;
  Bytes content;
  TRY(recover_content(ctx, io, buffer, &content));

  // Without padding it is a number that was signed, and leading zeros were no part of it.
  const bool is_number = ctx.next->meth == Z2_ALG_METH_rsa_raw();
  io.report(equal_secrets(content, is_number ? without_leading_zeros(io.data) : io.data));
  return LayerStatus::kOk;
}

constexpr Z2_ALG_METH kRaw = {
    .op = z2_alg_rsa_raw,
    .ctrl = z2_alg_ctrl_chain,
    .set = z2_alg_set_chain,
    .get = z2_alg_get_chain,
};

constexpr Z2_ALG_METH kRawVerify = {
    .op = z2_alg_raw_verify,
    .ctrl = z2_alg_ctrl_chain,
    .set = z2_alg_set_chain,
    .get = z2_alg_get_chain,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_rsa_raw() { return &kRaw; }
const Z2_ALG_METH* Z2_ALG_METH_raw_verify() { return &kRawVerify; }

}  // namespace velm
