// The DigestInfo of a PKCS #1 v1.5 signature (RFC 8017, 9.2):
//
//   SEQUENCE { SEQUENCE { OBJECT IDENTIFIER, NULL }, OCTET STRING digest }
//
// A signature is checked by encoding what it should hold and comparing. Nothing in it is ever parsed.

#include "common/support/der_length.h"
#include "pkalg/rsa/padding.h"
#include "symmetric/digest/digest.h"

namespace velm {
namespace {

constexpr uint8_t kSequenceTag = 0x30;
constexpr uint8_t kOctetStringTag = 0x04;
constexpr uint8_t kNullElement[] = {0x05, 0x00};

enum class Parameters { kNull = 1, kAbsent = 2 };

constexpr uint64_t element_size(uint64_t content_size) { return 1 + der_length_octets(content_size) + content_size; }

uint8_t* put_header(uint8_t* to, uint8_t tag, uint64_t length) {
  *to++ = tag;
  return put_der_length(to, length);
}

Bytes null_of(Parameters parameters) { return parameters == Parameters::kNull ? Bytes(kNullElement) : Bytes(); }

// The lengths of the contents of the two SEQUENCEs, and of the whole.
struct Layout {
  uint64_t algorithm;
  uint64_t content;
  uint64_t total;
};

Layout layout_of(Bytes oid, uint64_t digest_size, Parameters parameters) {
  const uint64_t algorithm = oid.size() + null_of(parameters).size();
  const uint64_t content = element_size(algorithm) + element_size(digest_size);
  return {algorithm, content, element_size(content)};
}

// *encoding is the front of `out`, in which the digest may lie.
LayerStatus z2_alg_asn1_sig_encode(Bytes* encoding, MutableBytes out, Bytes oid, Bytes digest, Parameters parameters) {
  const Layout layout = layout_of(oid, digest.size(), parameters);
  if (layout.total > out.size()) return LayerStatus::kBufferTooSmall;

  out = out.first(static_cast<size_t>(layout.total));
  copy_bytes(out.last(digest.size()).data(), digest);
  uint8_t* next = put_header(out.data(), kSequenceTag, layout.content);
  next = put_header(next, kSequenceTag, layout.algorithm);
  next = copy_bytes(next, oid);
  next = copy_bytes(next, null_of(parameters));
  put_header(next, kOctetStringTag, digest.size());
  *encoding = out;
  return LayerStatus::kOk;
}

// These layers keep the digest method in place of a state.
const Z1_DGST_METH* digest_of(const Z2_ALG_CTX& ctx) { return static_cast<const Z1_DGST_METH*>(ctx.state); }

LayerStatus z2_alg_asn1_sign(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpSign));
  Z2_ALG_IO io = block_as<Z2_ALG_IO>(block);
  const Z1_DGST_METH* const digest = digest_of(ctx);
  if (digest == nullptr) return LayerStatus::kMissingValue;
  if (io.in.size() != digest->length) return LayerStatus::kBadLength;
  const Bytes oid = bytes_of(digest->oid);
  const uint64_t size = layout_of(oid, io.in.size(), Parameters::kNull).total;
  if (size > io.out.size()) return LayerStatus::kBufferTooSmall;

  // Made apart from the output, which stays as it was unless the layers below write a signature there.
  Buffer encoded;
  TRY(encoded.allocate(static_cast<size_t>(size), ctx.mem));
  TRY(z2_alg_asn1_sig_encode(&io.in, encoded, oid, io.in, Parameters::kNull));
  return call_next(ctx, &io, word);
}

LayerStatus z2_alg_asn1_verify(Z2_ALG_CTX& ctx, void* block, uint32_t word) {
  TRY(accept(word, kVerifyBlock, kOpVerify));
  const auto& io = block_as<Z2_ALG_VERIFY_IO>(block);
  const Z1_DGST_METH* const digest = digest_of(ctx);
  if (digest == nullptr) return LayerStatus::kMissingValue;
  io.report(false);
  Buffer recovered;
  Bytes content;
  TRY(recover_content(ctx, io, recovered, &content));

  Buffer room;
  TRY(room.allocate(recovered.size(), ctx.mem));
  for (const Parameters parameters : {Parameters::kNull, Parameters::kAbsent}) {
    Bytes expected;
    TRY(z2_alg_asn1_sig_encode(&expected, room, bytes_of(digest->oid), io.data, parameters));
    if (equal_secrets(content, expected)) {
      io.report(true);
      break;
    }
  }
  return LayerStatus::kOk;
}

LayerStatus z2_alg_asn1_sign_set(Z2_ALG_CTX& ctx, AlgItem item, const void* value) {
  if (item == kItemDigest) ctx.state = object_as<Z1_DGST_METH>(value);
  return z2_alg_set_chain(ctx, item, value);
}

template <auto kOp>
constexpr Z2_ALG_METH kMethod = {
    .op = kOp,
    .ctrl = z2_alg_ctrl_chain,
    .set = z2_alg_asn1_sign_set,
    .get = z2_alg_get_chain,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_asn1_sign() { return &kMethod<z2_alg_asn1_sign>; }
const Z2_ALG_METH* Z2_ALG_METH_asn1_verify() { return &kMethod<z2_alg_asn1_verify>; }

}  // namespace velm
