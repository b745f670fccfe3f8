// The layers between r || s and SEQUENCE { r INTEGER, s INTEGER } (RFC 3279, 2.2.2). Every length has the short form.

#include <algorithm>
#include <array>

#include "pkalg/dsa/dsa.h"
#include "pkalg/layer.h"

namespace velm {
namespace {

constexpr uint8_t kSequenceTag = 0x30;
constexpr uint8_t kIntegerTag = 0x02;
constexpr uint8_t kHighBit = 0x80;  // an INTEGER's sign, and the mark of a long length
constexpr uint32_t kHeaderSize = 2;
constexpr uint32_t kAllHeaders = 3 * kHeaderSize;
constexpr uint32_t kMaxOverhead = kAllHeaders + 2;  // with a sign byte for each value

using RawSignature = std::array<uint8_t, kDsaSignatureSize>;

// Answers the place behind the INTEGER.
uint8_t* put_integer(uint8_t* to, Bytes value) {
  value = without_leading_zeros(value);
  const bool needs_zero = value.empty() || value.front() >= kHighBit;
  *to++ = kIntegerTag;
  *to++ = static_cast<uint8_t>(value.size() + (needs_zero ? 1 : 0));
  if (needs_zero) *to++ = 0;
  return copy_bytes(to, value);
}

// Cuts one element off `in`.
LayerStatus take_element(Bytes& in, uint8_t tag, Bytes* content) {
  if (in.size() < kHeaderSize) return LayerStatus::kBadData;
  const Bytes header = take(in, kHeaderSize);
  if (header[0] != tag || header[1] >= kHighBit || header[1] > in.size()) return LayerStatus::kBadData;
  *content = take(in, header[1]);
  return LayerStatus::kOk;
}

// Right-aligns an INTEGER in `value`, which is zero. Its sign is ignored: some signers leave the sign byte out.
LayerStatus take_integer(Bytes& in, MutableBytes value) {
  Bytes content;
  TRY(take_element(in, kIntegerTag, &content));
  if (content.size() == value.size() + 1 && content.front() == 0) content = content.subspan(1);
  if (content.size() > value.size()) return LayerStatus::kBadData;
  copy_bytes(value.last(content.size()).data(), content);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsa_asn1_add(Z2_ALG_CTX& layer, void* block, uint32_t word) {
  TRY(accept(word, kByteBlock, kOpSign));
  const auto& io = block_as<Z2_ALG_IO>(block);
  RawSignature raw = {};
  uint32_t raw_length = 0;
  // Room that could not even hold r || s is for the signature layer to refuse.
  Z2_ALG_IO inner = {MutableBytes(raw).first(std::min(raw.size(), io.out.size())), &raw_length, io.in, io.flags};
  TRY(call_next(layer, &inner, word));

  std::array<uint8_t, kDsaSignatureSize + kMaxOverhead> der = {kSequenceTag};
  uint8_t* end = put_integer(&der[kHeaderSize], Bytes(raw).first(kDsaValueSize));
  end = put_integer(end, Bytes(raw).last(kDsaValueSize));
  const Bytes encoding(der.data(), end);
  der[1] = static_cast<uint8_t>(encoding.size() - kHeaderSize);

  if (encoding.size() > io.out.size()) return LayerStatus::kBufferTooSmall;
  copy_bytes(io.out.data(), encoding);
  *io.out_len = length_of(encoding);
  return LayerStatus::kOk;
}

LayerStatus z2_alg_dsa_asn1_remove(Z2_ALG_CTX& layer, void* block, uint32_t word) {
  TRY(accept(word, kVerifyBlock, kOpVerify));
  Z2_ALG_VERIFY_IO io = block_as<Z2_ALG_VERIFY_IO>(block);
  if (io.sig.size() < kAllHeaders) return LayerStatus::kBadLength;
  Bytes sequence;
  TRY(take_element(io.sig, kSequenceTag, &sequence));
  if (!io.sig.empty()) return LayerStatus::kBadData;

  // Whatever follows s within the SEQUENCE is ignored.
  RawSignature raw = {};
  TRY(take_integer(sequence, MutableBytes(raw).first(kDsaValueSize)));
  TRY(take_integer(sequence, MutableBytes(raw).last(kDsaValueSize)));
  io.sig = raw;
  return call_next(layer, &io, kVerifyBlock | kOpVerify);
}

LayerStatus z2_alg_dsa_asn1_get(Z2_ALG_CTX& layer, AlgItem item, void* out) {
  TRY(z2_alg_get_chain(layer, item, out));
  if (item != kItemMaxOutputLength) return LayerStatus::kOk;
  return layer_answer<uint32_t>(out, value_as<uint32_t>(out) + kMaxOverhead);
}

constexpr Z2_ALG_METH kAdd = {
    .op = z2_alg_dsa_asn1_add,
    .ctrl = z2_alg_ctrl_chain,
    .set = z2_alg_set_chain,
    .get = z2_alg_dsa_asn1_get,
};

constexpr Z2_ALG_METH kRemove = {
    .op = z2_alg_dsa_asn1_remove,
    .ctrl = z2_alg_ctrl_chain,
    .set = z2_alg_set_chain,
    .get = z2_alg_dsa_asn1_get,
};

}  // namespace

const Z2_ALG_METH* Z2_ALG_METH_dsa_add_asn1() { return &kAdd; }
const Z2_ALG_METH* Z2_ALG_METH_dsa_remove_asn1() { return &kRemove; }

}  // namespace velm
