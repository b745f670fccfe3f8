// What the layers above the exponentiation share.
#pragma once

#include "common/random/context.h"
#include "common/support/secret.h"
#include "pkalg/layer.h"
#include "pkalg/rsa/rsa.h"

namespace velm {

// Hands a block to the layers below as a number, and holds the number that they answer.
class RsaImage {
 public:
  explicit RsaImage(Z2_ALG_CTX& ctx) : ctx_(ctx), scratch_(ctx.mem) {}

  // The operation bits of `word` travel down unchanged.
  LayerStatus compute(Bytes in, uint32_t word, uint32_t flags);

  // The result without leading zeros, as the operation's output.
  LayerStatus deliver(const Z2_ALG_IO& io) const { return write_number(io.out, io.out_len, *block_.out); }

  // The result in exactly `length` bytes: as the operation's output, which has the room, or in a new buffer.
  LayerStatus deliver_padded(const Z2_ALG_IO& io, uint32_t length);
  LayerStatus copy_to(Buffer& buffer, uint32_t length);

  Z1_BN& number() const { return *block_.out; }
  Z1_BN_CTX& scratch() { return scratch_; }

 private:
  Z2_ALG_CTX& ctx_;
  Z1_BN_CTX scratch_;
  Z2_ALG_BN_IO block_ = {};
};

// Has the layers below open a signature. *content lies in `buffer`, which is as long as the modulus: a signature that
// has lost leading zeros may be shorter than what it holds.
LayerStatus recover_content(Z2_ALG_CTX& ctx, const Z2_ALG_VERIFY_IO& io, Buffer& buffer, Bytes* content);

// Makes a decoded message the operation's output.
LayerStatus deliver_message(const Z2_ALG_IO& io, Bytes message);

// Random bytes for a block. A generator is needed only if there are some to draw.
LayerStatus draw_padding(Z_RAND_CTX* random, MutableBytes out);

// The value of kItemRsaModulus without its leading zeros.
inline Bytes modulus_bytes(const void* value) { return without_leading_zeros(item_bytes(value)); }

// A decrypted block is judged without a branch on its bytes, lest the time taken tell which check failed
// (Bleichenbacher 1998, Manger 2001). A mask is all ones for true and zero for false; the operands are below 2^31.
using Mask = uint32_t;
inline constexpr Mask kTrueMask = ~Mask{0};
inline Mask mask_if_below(uint32_t a, uint32_t b) { return opaque(Mask{0} - ((a - b) >> 31)); }
inline Mask mask_if_equal(uint32_t a, uint32_t b) { return mask_if_below(a ^ b, 1); }
inline uint32_t choose(Mask mask, uint32_t if_true, uint32_t if_false) { return (mask & if_true) | (~mask & if_false); }

}  // namespace velm
