// RSAES-OAEP (RFC 8017, 7.1):
//
//   00, masked seed, masked data block        data block = digest of the label, 00 ... 00, 01, message

#include "common/support/owned.h"
#include "pkalg/rsa/mgf1.h"
#include "pkalg/rsa/padding.h"

namespace velm {
namespace {

constexpr uint8_t kSeparator = 0x01;

struct State {
  Z_RAND_CTX* random;
  uint32_t modulus_length;
  Buffer label;
  Buffer seed;
  const Z1_DGST_METH* label_digest;
  const Z1_DGST_METH* mask_digest;

  bool has_digests() const { return label_digest != nullptr && mask_digest != nullptr; }
  uint32_t hash_size() const { return label_digest->length; }
  // The leading byte, the seed, the label's digest and the separator. With a 32-byte digest that
  // is 66, so a 256-byte modulus leaves 190 bytes for the message.
  uint32_t overhead() const { return 2 * hash_size() + 2; }
};

// Views into the encoded block, which must outlive them and hold more than 1 + hash_size bytes;
// both callers compare k with overhead() first. For k = 256 and a 32-byte digest, the seed is
// bytes 1 to 32 and the data block the 223 bytes from 33 on.
struct Fields {
  Fields(MutableBytes encoded, uint32_t hash_size)
      : seed(encoded.subspan(1, hash_size)), data_block(encoded.subspan(1 + hash_size)) {}

  MutableBytes seed;
  MutableBytes data_block;
};

LayerStatus hash_label(const State& state, uint8_t* out, Z_DMEM* mem) {
  Owned<Z1_DGST_CTX> digest;
  TRY(Z1_DGST_CTX_new_digest(digest.out(), state.label_digest, mem));
  return Z1_DGST_CTX_digest(digest.get(), state.label, out);
}

// Masks `first` by `second`, then `second` by `first`. With the two exchanged it undoes that.
LayerStatus mask_in_turn(const State& state, MutableBytes first, MutableBytes second, Z_DMEM* mem) {
  Owned<Z1_DGST_CTX> digest;
  TRY(Z1_DGST_CTX_new_digest(digest.out(), state.mask_digest, mem));
  TRY(Z1_PKCS1_mgf1(digest.get(), first, second));
  return Z1_PKCS1_mgf1(digest.get(), second, first);
}

LayerStatus z2_alg_oaep_padding_add(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpEncrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  const auto& state = state_of<State>(ctx);
  const uint32_t k = state.modulus_length;
  if (!state.has_digests()) return LayerStatus::kNoDigest;
  // The overhead is tested first, since k - overhead() would otherwise wrap and admit a message of
  // any length.
  if (k < state.overhead() || io.in.size() > k - state.overhead()) return LayerStatus::kBadLength;
  // A seed shorter than the digest is not an error: it is ignored and a random one drawn. Of a
  // longer one only the first hash_size() bytes are used.
  const bool seed_given = state.seed.size() >= state.hash_size();
  if (!seed_given && state.random == nullptr) return LayerStatus::kNoRandomSource;
  if (io.out.size() < k) return LayerStatus::kBufferTooSmall;

  // Nothing below writes the leading 00 or the padding zeros, so both rest on the new buffer being
  // zeroed.
  Buffer encoded;
  TRY(encoded.allocate(k, ctx.mem));
  const auto [seed, data_block] = Fields(encoded, state.hash_size());
  if (seed_given) {
    copy_bytes(seed.data(), Bytes(state.seed).first(seed.size()));
  } else {
    TRY(draw_padding(state.random, seed));
  }
  TRY(hash_label(state, data_block.data(), ctx.mem));
  // The separator and message are set against the end, and whatever lies between them and the
  // digest is padding. In a 223-byte data block with a 32-byte digest, a 100-byte message leaves
  // 90 zeros.
  const MutableBytes tail = data_block.last(1 + io.in.size());
  tail.front() = kSeparator;
  copy_bytes(tail.data() + 1, io.in);
  TRY(mask_in_turn(state, data_block, seed, ctx.mem));

  RsaImage image(ctx);
  // The modulus has k bytes and a nonzero first one, so the leading 00 keeps the encoded number
  // below it.
  TRY(image.compute(encoded, word, io.flags));
  return image.deliver_padded(io, k);
}

// One pass to one verdict, over a block whose masks have been removed.
LayerStatus decode(uint8_t first_byte, Bytes data_block, Bytes label_hash, Bytes* message) {
  Mask good = mask_if_equal(first_byte, 0);
  // take moves data_block past the digest, so the loop over it below sees only padding, separator
  // and message.
  const Bytes found_hash = take(data_block, label_hash.size());
  for (size_t i = 0; i < label_hash.size(); ++i) good &= mask_if_equal(found_hash[i], label_hash[i]);

  Mask in_padding = kTrueMask;
  uint32_t padding_size = 0;
  for (const uint8_t byte : data_block) {
    const Mask zero = mask_if_equal(byte, 0);
    // A byte passes if the padding has already ended, or if it is zero or the separator; so the
    // first nonzero byte must be 01. This must come before in_padding is updated, or that byte
    // would go untested. For 00 00 01 41, padding_size ends at 2 and the message starts at offset
    // 3.
    good &= ~in_padding | zero | mask_if_equal(byte, kSeparator);
    in_padding &= zero;
    padding_size += in_padding & 1;
  }
  // Still in the padding at the end means that no separator was found.
  good &= ~in_padding;

  // The only branch on the verdict, taken after every byte has been read, with one status for all
  // causes.
  if (opaque(good) == 0) return LayerStatus::kBadData;
  *message = data_block.subspan(padding_size + 1);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_oaep_padding_check(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpDecrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  const auto& state = state_of<State>(ctx);
  const uint32_t k = state.modulus_length;
  if (io.in.size() > k) return LayerStatus::kBadLength;
  if (!state.has_digests()) return LayerStatus::kNoDigest;
  if (k < state.overhead()) return LayerStatus::kBadLength;

  RsaImage image(ctx);
  TRY(image.compute(io.in, word, io.flags));
  Buffer encoded;
  // A number drops its leading zeros, the block's first 00 among them, so it is written back to
  // exactly k bytes to put each field at its offset.
  TRY(image.copy_to(encoded, k));
  const auto [seed, data_block] = Fields(encoded, state.hash_size());
  // The seed goes first: its mask derives from the data block as it stands, still masked. The
  // recovered seed then unmasks the data block.
  TRY(mask_in_turn(state, seed, data_block, ctx.mem));

  uint8_t label_hash[kMaxDigestSize];
  TRY(hash_label(state, label_hash, ctx.mem));
  Bytes message;
  TRY(decode(encoded.data()[0], data_block, {label_hash, state.hash_size()}, &message));
  return deliver_message(io, message);
}

LayerStatus z2_alg_oaep_padding_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  auto& state = state_of<State>(ctx);
  if (item == kItemRandom) state.random = object_as<Z_RAND_CTX>(value);
  if (item == kItemRsaModulus) state.modulus_length = length_of(modulus_bytes(value));
  if (item == kItemOaepLabel) TRY(state.label.assign(item_bytes(value), ctx.mem));
  if (item == kItemOaepSeed) TRY(state.seed.assign(item_bytes(value), ctx.mem));
  // kItemOaepDigest sets both digests, the other two items one each. The order of calls counts:
  // kItemOaepDigest given last replaces a mask digest chosen before it.
  if (item == kItemOaepDigest || item == kItemOaepMaskDigest) state.mask_digest = object_as<Z1_DGST_METH>(value);
  if (item == kItemOaepDigest || item == kItemOaepLabelDigest) state.label_digest = object_as<Z1_DGST_METH>(value);
  return z2_alg_set_chain(ctx, item, value);
}

template <auto kOp>
constexpr Z2_ALG_METH kMethod = {
    .op = kOp,
    .ctrl = state_ctrl<State>,
    .set = z2_alg_oaep_padding_set,
    .get = z2_alg_get_chain,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_oaep_add_padding() { return &kMethod<z2_alg_oaep_padding_add>; }
const Z2_ALG_METH* Z2_ALG_METH_oaep_check_padding() { return &kMethod<z2_alg_oaep_padding_check>; }

}  // namespace velm
