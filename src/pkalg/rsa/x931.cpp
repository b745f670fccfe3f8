// The signature block of ANSI X9.31, for an odd public exponent:
//
//   6B, BB ... BB, BA, digest, identifier of the digest, CC
//
// With no room for padding, the one byte 6A stands before the digest.

#include <algorithm>

#include "bignum/arithmetic.h"
#include "common/support/oid.h"
#include "pkalg/rsa/padding.h"
#include "symmetric/digest/digest.h"

namespace velm {
namespace {

// Frames a digest for signing and recovers it from a signature. Signing encodes the block,
// computes with it and may replace the result by its complement to the modulus; checking computes,
// undoes such a complement and decodes. Both depend on what the set function has stored: the
// identifier of the chosen digest and a modulus of an accepted size. That function also turns down
// even public exponents, with which the complement could not be undone.
constexpr uint32_t kMinModulusBits = 1024;
// A multiple of 256 bits also fills the first byte of the modulus, so a block that starts with 6A
// or 6B is the smaller number.
constexpr uint32_t kModulusBitsStep = 256;

constexpr uint8_t kHeaderAlone = 0x6a;
constexpr uint8_t kHeader = 0x6b;
constexpr uint8_t kPadding = 0xbb;
constexpr uint8_t kPaddingEnd = 0xba;
constexpr uint8_t kIdentifierBase = 0x30;
constexpr uint8_t kTrailerEnd = 0xcc;
constexpr uint32_t kTrailerSize = 2;
constexpr uint32_t kOverhead = 1 + kTrailerSize;

// A digest's identifier is its row plus 1. The empty rows are those of digests that the module does not have.
constexpr Bytes z2_alg_x931_digest_mapping[] = {
    {},
    {},
    oid<1, 3, 14, 3, 2, 26>,              // SHA-1
    oid<2, 16, 840, 1, 101, 3, 4, 2, 1>,  // SHA-256
    oid<2, 16, 840, 1, 101, 3, 4, 2, 3>,  // SHA-512
    oid<2, 16, 840, 1, 101, 3, 4, 2, 2>,  // SHA-384
    {},
};

struct State {
  explicit State(Z_DMEM* mem) : modulus(mem) {}

  uint8_t identifier = kIdentifierBase;
  uint32_t modulus_length = 0;  // 0 until a modulus has been accepted
  Z1_BN modulus;
};

void encode(MutableBytes encoded, Bytes digest, uint8_t identifier) {
  // The take moves encoded on to where the digest goes. For 128 bytes and a digest of 20 the head
  // has 128 - 2 - 20 = 106: 6B, 104 times BB, BA.
  const MutableBytes head = take(encoded, encoded.size() - kTrailerSize - digest.size());
  std::ranges::fill(head, kPadding);
  head.back() = kPaddingEnd;
  // Written last, since in a head of one byte it has to replace the BA.
  head.front() = head.size() == 1 ? kHeaderAlone : kHeader;
  uint8_t* const trailer = copy_bytes(encoded.data(), digest);
  trailer[0] = identifier;
  trailer[1] = kTrailerEnd;
}

LayerStatus decode(Bytes encoded, uint8_t identifier, Bytes* digest) {
  if (encoded.size() < kOverhead) return LayerStatus::kBadData;
  const uint8_t header = take(encoded, 1).front();
  Bytes body = take(encoded, encoded.size() - kTrailerSize);
  // After the two takes only the trailer is left in encoded.
  if (encoded[0] != identifier || encoded[1] != kTrailerEnd) return LayerStatus::kBadData;
  if (header == kHeader) {
    while (!body.empty() && body.front() == kPadding) take(body, 1);
    // At least one byte has to follow BA. Stripping ends at BA, so a digest that begins with BB
    // loses nothing.
    if (body.size() < 2 || take(body, 1).front() != kPaddingEnd) return LayerStatus::kBadData;
  } else if (header != kHeaderAlone) {
    return LayerStatus::kBadData;
  }
  *digest = body;
  return LayerStatus::kOk;
}

LayerStatus z2_alg_x931_padding_add(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpEncrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  const auto& state = state_of<State>(ctx);
  const uint32_t k = state.modulus_length;
  // Without the test for 0 the subtraction would wrap around.
  if (k == 0 || io.in.size() > k - kOverhead) return LayerStatus::kBadLength;
  if (io.out.size() < k) return LayerStatus::kBufferTooSmall;

  Buffer encoded;
  TRY(encoded.allocate(k, ctx.mem));
  encode(encoded, io.in, state.identifier);
  RsaImage image(ctx);
  TRY(image.compute(encoded, word, io.flags));

  // The signature is the smaller of s and n - s.
  Z1_BN complement(ctx.mem);
  TRY(Z1_BN_sub(complement, state.modulus, image.number(), image.scratch()));
  if (Z1_BN_ucmp(complement, image.number(), image.scratch()) < 0) image.number().swap(complement);
  return image.deliver(io);
}

LayerStatus z2_alg_x931_padding_check(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpDecrypt));
  const auto& io = block_as<Z2_ALG_IO>(block);
  const auto& state = state_of<State>(ctx);
  RsaImage image(ctx);
  TRY(image.compute(io.in, word, io.flags));

  // The block's last four bits tell whether it was s or n - s that came.
  constexpr uint32_t kLastBits = 0xf;
  Z1_BN& t = image.number();
  // With an odd exponent, n - s gives n minus the block. The block ends in C and is even while n
  // is odd, so the difference is odd and cannot end in C: if n ends in F, it ends in 3. The test
  // for zero comes first because words[0] is read.
  if (!t.is_zero() && ((t.words[0] ^ kTrailerEnd) & kLastBits) != 0) {
    TRY(Z1_BN_sub(t, state.modulus, t, image.scratch()));
  }
  // The first byte, 6A or 6B, is not zero, so a proper block has the full length.
  if (byte_length(t) != state.modulus_length) return LayerStatus::kBadData;

  Buffer encoded;
  TRY(image.copy_to(encoded, state.modulus_length));
  Bytes digest;
  TRY(decode(encoded, state.identifier, &digest));
  return deliver_message(io, digest);
}

LayerStatus choose_digest(State& state, const Z1_DGST_METH* digest) {
  if (digest == nullptr) return LayerStatus::kNullArgument;
  uint8_t identifier = kIdentifierBase;
  for (const Bytes row : z2_alg_x931_digest_mapping) {
    // Counting before comparing gives row 0 the identifier 31 and SHA-256, in row 3, 34.
    ++identifier;
    if (!std::ranges::equal(row, bytes_of(digest->oid))) continue;
    state.identifier = identifier;
    return LayerStatus::kOk;
  }
  return LayerStatus::kBadValue;
}

LayerStatus load_modulus(State& state, const void* value) {
  // Cleared first, so that after a refused modulus signing fails until another is accepted.
  state.modulus_length = 0;
  TRY(load_number(state.modulus, value));
  const uint32_t bits = Z1_BN_num_bits(state.modulus);
  // 1280 bits pass, 1152 do not.
  if (bits < kMinModulusBits || bits % kModulusBitsStep != 0) return LayerStatus::kBadLength;
  state.modulus_length = byte_length(state.modulus);
  return LayerStatus::kOk;
}

bool is_odd(Bytes number) { return !number.empty() && number.back() % 2 != 0; }

LayerStatus z2_alg_x931_padding_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  auto& state = state_of<State>(ctx);
  if (item == kItemDigest) TRY(choose_digest(state, static_cast<const Z1_DGST_METH*>(value)));
  if (item == kItemRsaModulus) TRY(load_modulus(state, value));
  if (item == kItemRsaPublicExponent && !is_odd(item_bytes(value))) return LayerStatus::kBadValue;
  return z2_alg_set_chain(ctx, item, value);
}

template <auto kOp>
constexpr Z2_ALG_METH kMethod = {
    .op = kOp,
    .ctrl = state_ctrl<State>,
    .set = z2_alg_x931_padding_set,
    .get = z2_alg_get_chain,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_x931_sign_add_padding() { return &kMethod<z2_alg_x931_padding_add>; }
const Z2_ALG_METH* Z2_ALG_METH_x931_verify_check_padding() { return &kMethod<z2_alg_x931_padding_check>; }

}  // namespace velm
