// EMSA-PSS (RFC 8017, 9.1). The encoded message has one bit less than the modulus:
//
//   masked data block, hash, BC        data block = 00 ... 00, 01, salt

#include <optional>

#include "common/support/owned.h"
#include "pkalg/rsa/mgf1.h"
#include "pkalg/rsa/padding.h"

namespace velm {
namespace {

// Signs and verifies with a salted and masked block. Signing lays out separator and salt, hashes
// the message digest with the salt, masks the data block from that hash and computes the
// signature. Verifying computes the block back, takes off the mask, finds the salt and hashes
// again to compare. Both cut the block up through Fields and need the digest and the modulus in
// State beforehand.
constexpr uint8_t kSeparator = 0x01;
constexpr uint8_t kTrailer = 0xbc;

struct State {
  Z_RAND_CTX* random;
  uint32_t modulus_length;
  uint32_t top_bits;                    // of the modulus, in its first byte: 1 to 8
  std::optional<uint32_t> salt_length;  // as the caller set it
  Buffer salt;                          // empty for a random one
  const Z1_DGST_METH* digest;

  // A modulus of 2049 bits has 257 bytes and top_bits 1; the 2048 bits of the encoded message then
  // fit in 256.
  uint32_t encoded_length() const { return top_bits == 1 ? modulus_length - 1 : modulus_length; }
  uint32_t overhead() const { return digest->length + 2; }

  // The bits that the encoded message may use in the first byte of a block as long as the modulus.
  uint8_t first_byte_mask() const { return static_cast<uint8_t>((1U << (top_bits - 1)) - 1); }
};

struct Fields {
  Fields(MutableBytes block, const State& state) {
    MutableBytes rest = block.last(state.encoded_length());
    // For 2048 bits and SHA-256 the data block has 256 - 32 - 1 = 223 bytes, the hash starts at
    // 223 and the trailer is at 255. Callers compare the length with overhead() first, so that
    // this does not wrap around.
    data_block = take(rest, rest.size() - state.digest->length - 1);
    hash = take(rest, state.digest->length);
  }

  MutableBytes data_block;
  MutableBytes hash;
};

LayerStatus hash_with_salt(Z1_DGST_CTX* digest, Bytes message_hash, Bytes salt, uint8_t* out) {
  constexpr uint8_t kPrefix[8] = {};
  return digest_pieces(digest, {kPrefix, message_hash, salt}, out);
}

LayerStatus z2_alg_pss_padding_add(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpEncrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  const auto& state = state_of<State>(ctx);
  if (io.out.size() < state.modulus_length) return LayerStatus::kBufferTooSmall;
  if (state.digest == nullptr) return LayerStatus::kNoDigest;
  if (state.encoded_length() < state.overhead()) return LayerStatus::kBadLength;
  const uint32_t room = state.encoded_length() - state.overhead();
  // With 1024 bits and SHA-512 the room is 128 - 66 = 62, so the default salt has 62 bytes and not
  // 64. A length that the caller set is refused if too long, not cut down.
  const uint32_t salt_length = state.salt_length.value_or(std::min<uint32_t>(state.digest->length, room));
  if (salt_length > room) return LayerStatus::kBadLength;

  Buffer encoded;
  TRY(encoded.allocate(state.modulus_length, ctx.mem));
  const auto [data_block, hash] = Fields(encoded, state);
  const MutableBytes salt = data_block.last(salt_length);
  // The 00 bytes before the separator are left as allocate gave them, which has to be zero.
  data_block.last(1 + salt_length).front() = kSeparator;
  copy_bytes(salt.data(), state.salt);
  if (state.salt.empty()) TRY(draw_padding(state.random, salt));

  Owned<Z1_DGST_CTX> digest;
  TRY(Z1_DGST_CTX_new_digest(digest.out(), state.digest, ctx.mem));
  // This has to come before the masking: salt is a view into the data block, which mgf1 changes in
  // place.
  TRY(hash_with_salt(digest.get(), io.in, salt, hash.data()));
  TRY(Z1_PKCS1_mgf1(digest.get(), data_block, hash));
  // Masking may have set bits above the encoded message. Clearing them keeps the number below the
  // modulus.
  encoded.data()[0] &= state.first_byte_mask();
  encoded.end()[-1] = kTrailer;

  RsaImage image(ctx);
  TRY(image.compute(encoded, word, io.flags));
  return image.deliver_padded(io, state.modulus_length);
}

LayerStatus z2_alg_pss_padding_check(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kVerifyBlock, kOpVerify));
  const auto& io = block_as<Z2_ALG_VERIFY_IO>(block);
  const auto& state = state_of<State>(ctx);
  // An early return below thus leaves the verdict negative.
  io.report(false);
  if (io.sig.size() > state.modulus_length) return LayerStatus::kBadLength;
  if (state.digest == nullptr) return LayerStatus::kNoDigest;
  if (io.data.size() != state.digest->length) return LayerStatus::kBadLength;
  if (state.encoded_length() < state.overhead()) return LayerStatus::kBadLength;

  RsaImage image(ctx);
  TRY(image.compute(io.sig, kOpDecrypt, io.flags));
  Buffer encoded;
  TRY(image.copy_to(encoded, state.modulus_length));
  if (encoded.data()[0] > state.first_byte_mask() || encoded.end()[-1] != kTrailer) return LayerStatus::kBadData;

  Owned<Z1_DGST_CTX> digest;
  TRY(Z1_DGST_CTX_new_digest(digest.out(), state.digest, ctx.mem));
  const auto [data_block, hash] = Fields(encoded, state);
  TRY(Z1_PKCS1_mgf1(digest.get(), data_block, hash));
  // The signer cleared these bits after masking, so what unmasking puts there is no part of the
  // data block.
  encoded.data()[0] &= state.first_byte_mask();

  // The salt is whatever follows the separator: its length is not compared with the one that was set.
  Bytes salt = without_leading_zeros(data_block);
  if (salt.empty() || take(salt, 1).front() != kSeparator) return LayerStatus::kBadData;
  uint8_t expected[kMaxDigestSize];
  TRY(hash_with_salt(digest.get(), io.data, salt, expected));
  // A mismatch is a verdict and not an error: the status is kOk either way.
  io.report(equal_secrets(hash, {expected, hash.size()}));
  return LayerStatus::kOk;
}

// Two fields tell three cases apart: neither set is the default, a length alone asks for a random
// salt, and both give the salt itself.
LayerStatus keep_salt(State& state, const AlgBytes* salt, Z_DMEM* mem) {
  if (salt == nullptr) {
    state.salt.clear();
    state.salt_length.reset();
  } else {
    TRY(state.salt.assign(bytes_of(*salt), mem));
    state.salt_length = salt->length;
  }
  return LayerStatus::kOk;
}

LayerStatus z2_alg_pss_padding_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  auto& state = state_of<State>(ctx);
  if (item == kItemRandom) state.random = object_as<Z_RAND_CTX>(value);
  if (item == kItemPssDigest) state.digest = object_as<Z1_DGST_METH>(value);
  if (item == kItemPssSalt) TRY(keep_salt(state, static_cast<const AlgBytes*>(value), ctx.mem));
  if (item == kItemRsaModulus) {
    const Bytes modulus = modulus_bytes(value);
    state.modulus_length = length_of(modulus);
    state.top_bits = modulus.empty() ? 0 : Z0_BN_num_bits_word(modulus.front());
  }
  return z2_alg_set_chain(ctx, item, value);
}

template <auto kOp>
constexpr Z2_ALG_METH kMethod = {
    .op = kOp,
    .ctrl = state_ctrl<State>,
    .set = z2_alg_pss_padding_set,
    .get = z2_alg_get_chain,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_pss_add_padding() { return &kMethod<z2_alg_pss_padding_add>; }
const Z2_ALG_METH* Z2_ALG_METH_pss_check_padding() { return &kMethod<z2_alg_pss_padding_check>; }

}  // namespace velm
