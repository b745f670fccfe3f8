// HMAC, RFC 2104, as a digest method that wraps another.
#include <algorithm>

#include "common/support/endian.h"
#include "common/support/oid.h"
#include "common/support/owned.h"
#include "common/support/secret.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

constexpr uint8_t kInnerPad = 0x36;
constexpr uint8_t kOuterPad = 0x5c;

// The three contexts are all there or none is. Setting a key and computing a MAC allocate nothing.
struct Hmac {
  Owned<Z1_DGST_CTX> inner;                            // the running hash
  Owned<Z1_DGST_CTX> inner_pad;                        // rests after the block K0 ^ ipad
  Owned<Z1_DGST_CTX> outer_pad;                        // rests after the block K0 ^ opad
  std::array<uint8_t, kMaxDigestBlockSize> key_block;  // K0
  bool keyed;

  uint32_t block_size() const { return inner->meth->block_size; }
  uint32_t length() const { return inner->meth->length; }
};

Hmac& hmac_of(const Z1_DGST_CTX& ctx) { return *static_cast<Hmac*>(ctx.drv); }

// A failure leaves the former digest and key in service.
LayerStatus z0_hmac_set_digest(Hmac& hmac, const Z1_DGST_METH* meth, Z_DMEM* mem) {
  // HMAC's own record has no block set, so HMAC cannot be its own inner digest. assign_state,
  // which starts each MAC, needs one too.
  if (meth == nullptr || meth->block_set == nullptr) return LayerStatus::kNoMethod;
  Hmac fresh{};
  for (auto* ctx : {&fresh.inner, &fresh.inner_pad, &fresh.outer_pad}) {
    TRY(Z1_DGST_CTX_new_digest(ctx->out(), meth, mem));
    TRY(Z1_DGST_CTX_init(ctx->get()));
  }
  // Only a complete set is moved in. Since `fresh` has keyed false, a new digest also drops the
  // key.
  hmac = std::move(fresh);
  return LayerStatus::kOk;
}

// Feeds exactly one block, so the context ends with nothing buffered and can be copied as the
// start of each MAC. A key byte 0x0b becomes 0x3d under the inner pad and 0x57 under the outer.
LayerStatus absorb_key(const Hmac& hmac, uint8_t pad, Z1_DGST_CTX* ctx) {
  Secret<kMaxDigestBlockSize> block;
  for (size_t i = 0; i < block.size(); ++i) block[i] = hmac.key_block[i] ^ pad;
  TRY(Z1_DGST_CTX_init(ctx));
  return Z1_DGST_CTX_update(ctx, Bytes(block).first(hmac.block_size()));
}

LayerStatus set_key(Hmac& hmac, Bytes key) {
  if (!hmac.inner) return LayerStatus::kNoMethod;
  if (key.data() == nullptr && !key.empty()) return LayerStatus::kNullArgument;
  // The zeros come first, as they fill K0 up to the block size. With SHA-1 a key of 20 bytes is
  // followed by 44 zeros, one of 64 is taken as it is, and one of 80 is replaced by its digest of
  // 20 bytes and 44 zeros.
  hmac.key_block = {};
  if (key.size() > hmac.block_size()) {
    TRY(Z1_DGST_CTX_digest(hmac.inner.get(), key, hmac.key_block.data()));
  } else {
    copy_bytes(hmac.key_block.data(), key);
  }
  TRY(absorb_key(hmac, kInnerPad, hmac.inner_pad.get()));
  TRY(absorb_key(hmac, kOuterPad, hmac.outer_pad.get()));
  // Puts the running hash at the start of a message, so that an update may follow without an init.
  // A message in progress is lost.
  assign_state(*hmac.inner, *hmac.inner_pad);
  hmac.keyed = true;
  return LayerStatus::kOk;
}

// An exported state is the running hash; the sizes B, L and S; K0 in B bytes; and the two pads' states in S bytes
// each. Without a key S is 0.
constexpr uint32_t kSizesLength = 3 * sizeof(uint16_t);
constexpr uint32_t kPadStateUnit = 8;

LayerStatus export_state(const Hmac& hmac, uint8_t* out, uint32_t& length) {
  // `length` comes in as the room and goes out as the size needed, even when the room is too
  // small, so the room is saved first.
  const uint32_t room = length;
  uint32_t running = 0;
  uint32_t pad_size = 0;
  TRY(Z1_DGST_CTX_get_state(hmac.inner.get(), {}, &running));
  if (hmac.keyed) {
    // An imported state may have left the two pads holding different numbers of bytes: S must fit the longer.
    uint32_t outer_size = 0;
    TRY(Z1_DGST_CTX_get_state(hmac.inner_pad.get(), {}, &pad_size));
    TRY(Z1_DGST_CTX_get_state(hmac.outer_pad.get(), {}, &outer_size));
    pad_size = std::max(pad_size, outer_size);
  }
  // S grows in steps of eight bytes: 28 would become 32.
  pad_size = ceil_div(pad_size, kPadStateUnit) * kPadStateUnit;
  length = running + kSizesLength + hmac.block_size() + 2 * pad_size;
  if (out == nullptr) return LayerStatus::kOk;
  if (room < length) return LayerStatus::kBufferTooSmall;

  MutableBytes rest{out, length};
  TRY(Z1_DGST_CTX_get_state(hmac.inner.get(), take(rest, running), nullptr));
  for (const uint32_t size : {hmac.block_size(), hmac.length(), pad_size}) {
    store<kBig>(take(rest, sizeof(uint16_t)).data(), static_cast<uint16_t>(size));
  }
  copy_bytes(take(rest, hmac.block_size()).data(), Bytes(hmac.key_block).first(hmac.block_size()));
  if (!hmac.keyed) return LayerStatus::kOk;
  TRY(Z1_DGST_CTX_get_state(hmac.inner_pad.get(), take(rest, pad_size), nullptr));
  // What is left is exactly S bytes, since the total counted two pads.
  return Z1_DGST_CTX_get_state(hmac.outer_pad.get(), rest, nullptr);
}

// A failure leaves the context without a key, since the running hash may be the other context's already.
LayerStatus import_state(Hmac& hmac, Bytes in) {
  hmac.keyed = false;
  uint32_t running = 0;
  // Where the sizes begin depends on how much the running hash took, which `running` reports.
  TRY(Z1_DGST_CTX_set_state(hmac.inner.get(), in, &running));
  in = in.subspan(running);
  if (in.size() < kSizesLength) return LayerStatus::kBufferTooSmall;
  // Each call consumes two bytes, so the three calls must stay in the order B, L, S.
  const auto next_size = [&] { return size_t{load<kBig, uint16_t>(take(in, sizeof(uint16_t)).data())}; };
  const size_t block_size = next_size();
  const size_t length = next_size();
  const size_t pad_size = next_size();
  // Refuses a state made with a digest of other sizes, and so bounds the copy into key_block by
  // this digest's block size.
  if (block_size != hmac.block_size() || length != hmac.length()) return LayerStatus::kBadLength;
  if (in.size() < block_size + 2 * pad_size) return LayerStatus::kBufferTooSmall;

  copy_bytes(hmac.key_block.data(), take(in, block_size));
  // A state exported without a key brings back just the running hash, and the context still needs
  // a key before it can compute a MAC.
  if (pad_size == 0) return LayerStatus::kOk;
  TRY(Z1_DGST_CTX_set_state(hmac.inner_pad.get(), take(in, pad_size), nullptr));
  TRY(Z1_DGST_CTX_set_state(hmac.outer_pad.get(), take(in, pad_size), nullptr));
  hmac.keyed = true;
  return LayerStatus::kOk;
}

// The controls that need an inner digest.
LayerStatus inner_ctrl(Z1_DGST_CTX& ctx, DigestControl id, uint32_t* number, void* pointer) {
  Hmac& hmac = hmac_of(ctx);
  if (!hmac.inner) return LayerStatus::kNotInitialised;
  switch (id) {
    case DigestControl::kExportState: return export_state(hmac, static_cast<uint8_t*>(pointer), *number);
    case DigestControl::kImportState: return import_state(hmac, {static_cast<uint8_t*>(pointer), *number});
    case DigestControl::kCopyDigestTo:
      // Hands on the digest but not the key. The new contexts draw on this context's memory
      // object, not the receiver's.
      return z0_hmac_set_digest(hmac_of(*static_cast<Z1_DGST_CTX*>(pointer)), hmac.inner->meth, ctx.mem);
    default: return Z1_DGST_CTX_ctrl(hmac.inner.get(), id, number, pointer);
  }
}

LayerStatus z0_hmac_ctrl(const Z1_DGST_METH& meth, Z1_DGST_CTX* ctx, DigestControl id, uint32_t* number,
                         void* pointer) {
  switch (id) {
    case DigestControl::kBlockSize:
    case DigestControl::kLength:
    case DigestControl::kExportState:
    case DigestControl::kImportState:
    case DigestControl::kCopyDigestTo:
      // The inner digest decides these, so a method record alone cannot answer.
      return ctx != nullptr ? inner_ctrl(*ctx, id, number, pointer) : LayerStatus::kNotInitialised;
    case DigestControl::kSetDigest:
      if (ctx == nullptr) return LayerStatus::kNullArgument;
      return z0_hmac_set_digest(hmac_of(*ctx), static_cast<const Z1_DGST_METH*>(pointer), ctx->mem);
    case DigestControl::kSetKey:
      if (ctx == nullptr) return LayerStatus::kNullArgument;
      return set_key(hmac_of(*ctx), {static_cast<uint8_t*>(pointer), *number});
    case DigestControl::kAuxiliaryByte: *number = meth.auxiliary; return LayerStatus::kOk;
    default: return LayerStatus::kNotSupported;
  }
}

LayerStatus z0_hmac_init(Z1_DGST_CTX& ctx) {
  const Hmac& hmac = hmac_of(ctx);
  if (!hmac.keyed) return LayerStatus::kNoMethod;
  // A plain copy stands in for hashing the key block again.
  assign_state(*hmac.inner, *hmac.inner_pad);
  return LayerStatus::kOk;
}

LayerStatus z0_hmac_update(Z1_DGST_CTX& ctx, Bytes data) {
  const Hmac& hmac = hmac_of(ctx);
  return hmac.keyed ? Z1_DGST_CTX_update(hmac.inner.get(), data) : LayerStatus::kNoMethod;
}

LayerStatus z0_hmac_final(Z1_DGST_CTX& ctx, uint8_t* out) {
  const Hmac& hmac = hmac_of(ctx);
  if (!hmac.keyed) return LayerStatus::kNoMethod;
  // `out` also stores the inner digest for a while, so it must hold L bytes from the start. The
  // same context then runs the outer hash from behind K0 ^ opad, and ends ready for the next MAC.
  TRY(Z1_DGST_CTX_final(hmac.inner.get(), out));
  assign_state(*hmac.inner, *hmac.outer_pad);
  TRY(Z1_DGST_CTX_update(hmac.inner.get(), {out, hmac.length()}));
  TRY(Z1_DGST_CTX_final(hmac.inner.get(), out));
  return z0_hmac_init(ctx);
}

// The struct lies inside the context's own block, so its destructor is called by hand to let the
// three contexts go, and its memory stays with the context.
void z0_hmac_cleanup(Z1_DGST_CTX& ctx) { hmac_of(ctx).~Hmac(); }

// The state functions stay null, because HMAC exports and imports through its controls.
constexpr DigestDriver z0_digest_hmac = {
    .init = z0_hmac_init,
    .update = z0_hmac_update,
    .final = z0_hmac_final,
    .cleanup = z0_hmac_cleanup,
    .context_size = sizeof(Hmac),
};

}  // namespace

constexpr Z1_DGST_METH kHmac = {
    .name = "hmac",
    .oid = item_of(oid<1, 1, 1, 1>),
    .auxiliary = 16,
    .driver = &z0_digest_hmac,
    .ctrl = z0_hmac_ctrl,
    .type = Z1_DGST_METH::kTypeOther,
    .flags = Z1_DGST_METH::kKeyed,
};

}  // namespace velm
