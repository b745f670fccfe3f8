// The blocks of PKCS #1 v1.5 (RFC 2313, 8.1):
//
//   00, block type, at least eight padding bytes, 00, message

#include <algorithm>

#include "pkalg/rsa/padding.h"

namespace velm {
namespace {

// Pads a message into a block, or finds it in one, for signatures and encryption alike. The adding
// side builds the block, has RsaImage compute with it and delivers the result; the checking side
// computes first and then lets decode look for the message. The method's extra pointer selects the
// block type. The modulus, and the generator if padding is random, must be set before an
// operation.
constexpr uint32_t kHeaderSize = 2;
constexpr uint32_t kMinPadding = 8;
// 2 + 8 + 1 = 11 bytes, so a modulus of 256 bytes leaves at most 245 for the message.
constexpr uint32_t kOverhead = kHeaderSize + kMinPadding + 1;

// RFC 2246, E.2: padding that ends so tells an SSL 2 server that the client knows a later version.
constexpr uint8_t kRollbackByte = 0x03;
constexpr uint32_t kRollbackSize = 8;

struct BlockType {
  uint8_t number;
  uint8_t pattern;  // the bits that every padding byte has; with none, the padding is random
};

constexpr BlockType kSignatureBlock = {0x01, 0xff};
constexpr BlockType kEncryptionBlock = {0x02, 0x00};

struct State {
  Z_RAND_CTX* random;
  uint32_t modulus_length;
};

LayerStatus fill_randomly(MutableBytes padding, Z_RAND_CTX* random, uint32_t flags) {
  if (random == nullptr) return LayerStatus::kNoRandomSource;
  if ((flags & kAlgSslRollback) != 0) {
    std::ranges::fill(padding.last(kRollbackSize), kRollbackByte);
    padding = padding.first(padding.size() - kRollbackSize);
  }
  TRY(draw_padding(random, padding));
  // A byte of 00 becomes FF; the others stay as drawn.
  for (uint8_t& byte : padding) byte |= static_cast<uint8_t>(mask_if_equal(byte, 0));  // 00 would end the padding
  return LayerStatus::kOk;
}

LayerStatus z2_alg_rsa_padding_add(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpEncrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  const auto& state = state_of<State>(ctx);
  const auto& type = extra_of<BlockType>(ctx);
  const uint32_t k = state.modulus_length;
  // The first test keeps k - kOverhead from wrapping around.
  if (k < kOverhead || io.in.size() > k - kOverhead) return LayerStatus::kBadLength;
  if (io.out.size() < k) return LayerStatus::kBufferTooSmall;

  Buffer encoded;
  TRY(encoded.allocate(k, ctx.mem));
  // Byte 0 and the 00 before the message are not written here: they rely on allocate giving zeroed
  // memory.
  encoded.data()[1] = type.number;
  // With k = 256 and a message of 32 bytes the padding has 256 - 2 - 1 - 32 = 221.
  const MutableBytes padding = MutableBytes(encoded).subspan(kHeaderSize, k - kHeaderSize - 1 - io.in.size());
  if (type.pattern != 0) {
    std::ranges::fill(padding, type.pattern);
  } else {
    TRY(fill_randomly(padding, state.random, io.flags));
  }
  copy_bytes(encoded.end() - io.in.size(), io.in);

  RsaImage image(ctx);
  TRY(image.compute(encoded, word, io.flags));
  return image.deliver(io);
}

// One pass to one verdict.
LayerStatus decode(Bytes encoded, BlockType type, uint32_t flags, Bytes* message) {
  if (encoded.size() < kOverhead) return LayerStatus::kBadData;
  // Failed checks clear this mask instead of returning, so that where decoding stops does not tell
  // which one failed.
  Mask good = mask_if_equal(encoded[0], 0) & mask_if_equal(encoded[1], type.number);
  Mask in_padding = kTrueMask;
  uint32_t padding_size = 0;
  uint32_t rollback_run = 0;  // how many bytes of the mark the padding ends with
  for (const uint8_t byte : encoded.subspan(kHeaderSize)) {
    in_padding &= ~mask_if_equal(byte, 0);
    // Bytes after the padding pass. Within it a signature block needs FF, while the pattern 00 of
    // an encryption block accepts any value.
    good &= ~in_padding | mask_if_equal(byte & type.pattern, type.pattern);
    padding_size += in_padding & 1;
    // Another value sets the run back to 0, and the end of the padding freezes it: 03 03 05 03
    // counts 1, 2, 0, 1.
    rollback_run = choose(in_padding, mask_if_equal(byte, kRollbackByte) & (rollback_run + 1), rollback_run);
  }
  good &= ~in_padding & ~mask_if_below(padding_size, kMinPadding);
  // The flag that makes the adding side write the mark makes this side refuse a block that bears
  // it.
  if ((flags & kAlgSslRollback) != 0) good &= mask_if_below(rollback_run, kRollbackSize);

  if (opaque(good) == 0) return LayerStatus::kBadData;
  *message = encoded.subspan(kHeaderSize + padding_size + 1);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_rsa_padding_check(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpDecrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  RsaImage image(ctx);
  TRY(image.compute(io.in, word, io.flags));
  Buffer encoded;
  // As a number the block has lost its leading 00; copying at the modulus length restores it for
  // decode.
  TRY(image.copy_to(encoded, state_of<State>(ctx).modulus_length));
  Bytes message;
  TRY(decode(encoded, extra_of<BlockType>(ctx), io.flags, &message));
  return deliver_message(io, message);
}

LayerStatus z2_alg_rsa_padding_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  auto& state = state_of<State>(ctx);
  if (item == kItemRandom) state.random = object_as<Z_RAND_CTX>(value);
  if (item == kItemRsaModulus) state.modulus_length = length_of(modulus_bytes(value));
  return z2_alg_set_chain(ctx, item, value);
}

// The table keeps the address of the type, which therefore has to be a constant of static storage.
constexpr Z2_ALG_METH method(decltype(Z2_ALG_METH::op) op, const BlockType& type) {
  return {
      .op = op,
      .ctrl = state_ctrl<State>,
      .set = z2_alg_rsa_padding_set,
      .get = z2_alg_get_chain,
      .extra = &type,
  };
}

constexpr Z2_ALG_METH kSign = method(z2_alg_rsa_padding_add, kSignatureBlock);
constexpr Z2_ALG_METH kVerify = method(z2_alg_rsa_padding_check, kSignatureBlock);
constexpr Z2_ALG_METH kEncrypt = method(z2_alg_rsa_padding_add, kEncryptionBlock);
constexpr Z2_ALG_METH kDecrypt = method(z2_alg_rsa_padding_check, kEncryptionBlock);

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_pkcs1_sign_add_padding() { return &kSign; }
const Z2_ALG_METH* Z2_ALG_METH_pkcs1_verify_check_padding() { return &kVerify; }
const Z2_ALG_METH* Z2_ALG_METH_pkcs1_encrypt_add_padding() { return &kEncrypt; }
const Z2_ALG_METH* Z2_ALG_METH_pkcs1_decrypt_check_padding() { return &kDecrypt; }

}  // namespace velm
