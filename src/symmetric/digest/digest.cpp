/*
 * Creates, copies and frees digest contexts, and passes the work on them to the driver of their
 * method. A context is a single block: the header, then the driver's area, then the state of the
 * block set if the method has one. A message goes through init, update and final, in that order.
 * An exported state holds the chaining value first and the driver's part after it, and copying a
 * context relies on that export. Methods without a block set handle export and import through
 * their control function instead.
 */
#include "symmetric/digest/digest.h"

#include "common/support/endian.h"
#include "common/support/owned.h"
#include "common/support/secret.h"
#include "common/support/value.h"

namespace velm {
namespace {

// Rounds up so that the area behind this one is aligned as well: with an alignment of 8, 20
// becomes 24.
constexpr uint32_t aligned(uint32_t size) {
  return ceil_div(size, alignof(Z1_DGST_CTX)) * uint32_t{alignof(Z1_DGST_CTX)};
}

// The header needs no rounding, since the size of a type is a multiple of its alignment.
// Initialisation places the areas by the same sums, so the two must change together.
uint32_t context_size(const Z1_DGST_METH* meth) {
  uint32_t size = sizeof(Z1_DGST_CTX);
  if (meth != nullptr) size += aligned(meth->driver->context_size);
  if (meth != nullptr && meth->block_set != nullptr) size += aligned(meth->block_set->state_size);
  return size;
}

LayerStatus check(const Z1_DGST_CTX* ctx) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  return ctx->meth != nullptr ? LayerStatus::kOk : LayerStatus::kNoMethod;
}

uint32_t chaining_size(const WordPacking& packing) { return uint32_t{packing.count} * packing.width; }

// Where the byte at `index` of the exported chaining value lies in the state.
uint8_t& chaining_byte(const Z1_DGST_CTX& ctx, uint32_t index) {
  const WordPacking& packing = ctx.meth->block_set->packing;
  // Each word is exported with its high byte first, whatever the machine. With a width of 4, index
  // 5 is the second byte of word 1, with significance 2.
  const uint32_t significance = packing.width - 1 - index % packing.width;
  // With a stride of 4, that byte lies at place 2 of its word in little-endian memory and at place
  // 1 in big-endian. A wider stride puts the padding above the value, so big-endian counts from
  // the stride's end.
  const uint32_t place = std::endian::native == kLittle ? significance : packing.stride - 1 - significance;
  return static_cast<uint8_t*>(ctx.alg)[packing.offset + index / packing.width * packing.stride + place];
}

}  // namespace

LayerStatus Z1_DGST_CTX_init_digest(Z1_DGST_CTX** ctx, const Z1_DGST_METH* meth, void* block, uint32_t* size,
                                    Z_DMEM* mem) {
  // Leaves the needed size in *size in every case, so a call without a block only asks for it.
  const uint32_t room = std::exchange(*size, context_size(meth));
  if (block == nullptr) return LayerStatus::kOk;
  if (room < *size) return LayerStatus::kBadLength;
  // The areas behind the header start as zeros too.
  std::memset(block, 0, *size);
  *ctx = new (block) Z1_DGST_CTX{.mem = mem, .meth = meth, .size = *size};
  if (meth == nullptr) return LayerStatus::kOk;
  uint8_t* areas = static_cast<uint8_t*>(block) + sizeof(Z1_DGST_CTX);
  (*ctx)->drv = areas;
  // A method without a block set has no such area, and its driver's area is the last.
  if (meth->block_set != nullptr) (*ctx)->alg = areas + aligned(meth->driver->context_size);
  return LayerStatus::kOk;
}

LayerStatus Z1_DGST_CTX_new_digest(Z1_DGST_CTX** ctx, const Z1_DGST_METH* meth, Z_DMEM* mem) {
  // Has to be read here, as the old context is freed below.
  if (mem == nullptr && *ctx != nullptr) mem = (*ctx)->mem;
  uint32_t size = context_size(meth);
  void* block = nullptr;
  // Comes before the old context is freed, so a failure here leaves *ctx as it was.
  TRY(Z_DMEM_malloc(&block, size, mem, 0));
  Z1_DGST_CTX_free(*ctx);
  TRY(Z1_DGST_CTX_init_digest(ctx, meth, block, &size, mem));
  // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): a block that was allocated is never NULL
  (*ctx)->flags = Z1_DGST_CTX::kOnHeap;
  return LayerStatus::kOk;
}

LayerStatus Z1_DGST_CTX_new(Z1_DGST_CTX** ctx, Z_DMEM* mem) {
  *ctx = nullptr;
  // The callee frees whatever *ctx names, so the pointer had to be cleared first; the caller need
  // not have set it.
  return Z1_DGST_CTX_new_digest(ctx, nullptr, mem);
}

LayerStatus Z1_DGST_CTX_copy(Z1_DGST_CTX** copy, Z1_DGST_CTX* source) {
  if (copy == nullptr) return LayerStatus::kNullArgument;
  if (source == nullptr) return LayerStatus::kNoMethod;
  // From here on a failure leaves *copy NULL. The old context is held until the return, so it may
  // be the source itself.
  const Owned<Z1_DGST_CTX> old(std::exchange(*copy, nullptr));
  Owned<Z1_DGST_CTX> made;
  TRY(Z1_DGST_CTX_new_digest(made.out(), source->meth, source->mem));
  // Lets the method prepare the new context in its own way. A method that does not know the
  // request is no error, and the state is carried over in both cases.
  const LayerStatus status = Z1_DGST_CTX_ctrl(source, DigestControl::kCopyDigestTo, nullptr, made.get());
  if (status != LayerStatus::kNotSupported) TRY(status);
  TRY(carry_state(source, made.get()));
  *copy = made.release();
  return LayerStatus::kOk;
}

void Z1_DGST_CTX_free(Z1_DGST_CTX* ctx) {
  if (ctx == nullptr) return;
  // The driver cleans up first, while its area is still intact.
  if (ctx->meth != nullptr && ctx->meth->driver->cleanup != nullptr) ctx->meth->driver->cleanup(*ctx);
  if ((ctx->flags & Z1_DGST_CTX::kOnHeap) != 0) {
    Z_DMEM_zfree(ctx, ctx->size, ctx->mem);
  } else {
    // The block belongs to the caller, so it is wiped over its full size, areas included, but not
    // released.
    wipe(ctx, ctx->size);
  }
}

LayerStatus Z1_DGST_CTX_init(Z1_DGST_CTX* ctx) {
  TRY(check(ctx));
  return ctx->meth->driver->init(*ctx);
}

LayerStatus Z1_DGST_CTX_update(Z1_DGST_CTX* ctx, Bytes data) {
  TRY(check(ctx));
  return ctx->meth->driver->update(*ctx, data);
}

LayerStatus Z1_DGST_CTX_final(Z1_DGST_CTX* ctx, uint8_t* out) {
  TRY(check(ctx));
  return ctx->meth->driver->final(*ctx, out);
}

LayerStatus Z1_DGST_CTX_digest(Z1_DGST_CTX* ctx, Bytes data, uint8_t* out) { return digest_pieces(ctx, {data}, out); }

// The pieces give the same digest as one message made by joining them. The first failure ends the
// work.
LayerStatus digest_pieces(Z1_DGST_CTX* ctx, std::initializer_list<Bytes> pieces, uint8_t* out) {
  TRY(Z1_DGST_CTX_init(ctx));
  for (const Bytes piece : pieces) TRY(Z1_DGST_CTX_update(ctx, piece));
  return Z1_DGST_CTX_final(ctx, out);
}

LayerStatus compress_one_block(Z1_DGST_CTX* ctx, Bytes block, uint8_t* out) {
  TRY(check(ctx));
  const digest_block* block_set = ctx->meth->block_set;
  if (block_set == nullptr) return LayerStatus::kUnsuitableDigest;
  if (block.size() != ctx->meth->block_size) return LayerStatus::kBadLength;
  // Runs the bare compression function, with no padding or length added. It uses the context's own
  // state, so a message in progress is lost.
  block_set->init(ctx->alg);
  block_set->block(ctx->alg, block);
  block_set->final(ctx->alg, out);
  // Replaces the state left by the block, so the context is ready for a new message.
  return Z1_DGST_CTX_init(ctx);
}

LayerStatus Z1_DGST_METH_ctrl(const Z1_DGST_METH* meth, Z1_DGST_CTX* ctx, DigestControl id, uint32_t* number,
                              void* pointer) {
  // The context's method counts only when none is given.
  if (meth == nullptr && ctx != nullptr) meth = ctx->meth;
  if (meth == nullptr) return LayerStatus::kNoMethod;
  if (meth->ctrl != nullptr) {
    // The method is asked first and can override the general answers below. Any status but
    // kNotSupported, errors included, is final.
    if (const LayerStatus status = meth->ctrl(*meth, ctx, id, number, pointer); status != LayerStatus::kNotSupported)
      return status;
  }
  // Questions about a number set the address to NULL, and questions about an address set the
  // number to 0.
  const auto reply = [&](uint32_t value, const void* address) {
    if (pointer != nullptr) answer<const void*>(pointer, address);
    return report(number, value);
  };
  switch (id) {
    case DigestControl::kContextSize: return reply(context_size(meth), nullptr);
    case DigestControl::kType: return reply(meth->type, nullptr);
    case DigestControl::kOid: return reply(0, &meth->oid);
    case DigestControl::kBlockSize: return reply(meth->block_size, nullptr);
    case DigestControl::kLength: return reply(meth->length, nullptr);
    case DigestControl::kName: return reply(0, meth->name);
    default: return LayerStatus::kNotSupported;
  }
}

LayerStatus Z1_DGST_CTX_ctrl(Z1_DGST_CTX* ctx, DigestControl id, uint32_t* number, void* pointer) {
  // A NULL context and one without a method both end in kNoMethod here, unlike in the calls that
  // use check().
  return Z1_DGST_METH_ctrl(nullptr, ctx, id, number, pointer);
}

LayerStatus set_inner_digest(Z1_DGST_CTX* ctx, const Z1_DGST_METH* inner) {
  return Z1_DGST_CTX_ctrl(ctx, DigestControl::kSetDigest, nullptr, object_as<void>(inner));
}

LayerStatus Z1_DGST_CTX_set_key(Z1_DGST_CTX* ctx, Bytes key) {
  Z_ITEM item = item_of(key);
  return Z1_DGST_CTX_ctrl(ctx, DigestControl::kSetKey, &item.length, item.data);
}

LayerStatus Z1_DGST_CTX_get_state(Z1_DGST_CTX* ctx, MutableBytes out, uint32_t* length) {
  TRY(check(ctx));
  const Z1_DGST_METH& meth = *ctx->meth;
  if (meth.block_set == nullptr) {
    // The size goes in as the room available and comes back as the length written.
    uint32_t size = length_of(out);
    TRY(Z1_DGST_CTX_ctrl(ctx, DigestControl::kExportState, &size, out.data()));
    return report(length, size);
  }
  if ((ctx->flags & Z1_DGST_CTX::kOnHeap) == 0) return LayerStatus::kNotSupported;
  const uint32_t chaining = chaining_size(meth.block_set->packing);
  // Without an output the driver only tells how long its part is. Eight words of 4 bytes put that
  // part at offset 32.
  const uint32_t size = chaining + meth.driver->export_state(*ctx, nullptr);
  if (out.data() != nullptr) {
    if (out.size() < size) return LayerStatus::kBufferTooSmall;
    for (uint32_t i = 0; i < chaining; ++i) out[i] = chaining_byte(*ctx, i);
    meth.driver->export_state(*ctx, out.data() + chaining);
  }
  return report(length, size);
}

LayerStatus Z1_DGST_CTX_set_state(Z1_DGST_CTX* ctx, Bytes in, uint32_t* used) {
  if (in.data() == nullptr) return LayerStatus::kNullArgument;
  TRY(check(ctx));
  const Z1_DGST_METH& meth = *ctx->meth;
  if (meth.block_set == nullptr) {
    Z_ITEM item = item_of(in);
    TRY(Z1_DGST_CTX_ctrl(ctx, DigestControl::kImportState, &item.length, item.data));
    return report(used, item.length);
  }
  if ((ctx->flags & Z1_DGST_CTX::kOnHeap) == 0) return LayerStatus::kNotSupported;
  const uint32_t chaining = chaining_size(meth.block_set->packing);
  if (in.size() < chaining) return LayerStatus::kBadLength;
  Bytes rest = in.subspan(chaining);
  // Goes before the chaining value is stored, so input that the driver rejects leaves that value
  // unchanged.
  TRY(meth.driver->import_state(*ctx, rest));
  for (uint32_t i = 0; i < chaining; ++i) chaining_byte(*ctx, i) = in[i];
  // The driver's part has no length field here; what remains in rest shows how much was read.
  return report(used, length_of(in) - length_of(rest));
}

// Asks for the size, exports into a buffer and imports from it. The target must already have a
// method that reads the same layout, as a copy does by taking the source's method.
LayerStatus carry_state(Z1_DGST_CTX* from, Z1_DGST_CTX* to) {
  uint32_t size = 0;
  Buffer state;
  TRY(Z1_DGST_CTX_get_state(from, {}, &size));
  TRY(state.allocate(size, from->mem));
  TRY(Z1_DGST_CTX_get_state(from, state, nullptr));
  return Z1_DGST_CTX_set_state(to, state, nullptr);
}

}  // namespace velm
