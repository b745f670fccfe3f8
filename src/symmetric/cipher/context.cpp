/*
 * Binds a cipher method record to a context, keeps its key state, and passes data, queries and
 * saved states on to the record's functions. A context is one block: the header, then the key
 * area, then the extra area, sized from the record. Binding lays the block out, a key set-up marks
 * it keyed, and only then is data let through to the mode driver. A failed set-up or import takes
 * the keyed mark and the key copy away again, so a new key is needed before more data.
 */
#include "symmetric/cipher/context.h"

#include <new>
#include <utility>

#include "common/support/secret.h"

namespace velm {
namespace {

constexpr uint32_t kAreaAlignment = 8;
constexpr uint32_t kHeaderSize = sizeof(Z1_CIPH_CTX);

// Rounds up to a multiple of 8: 20 becomes 24, and 24 stays 24.
constexpr uint32_t aligned(uint32_t size) { return ceil_div(size, kAreaAlignment) * kAreaAlignment; }
constexpr uint32_t extra_offset(const Z1_CIPH_METH& meth) { return aligned(kHeaderSize) + aligned(meth.key_area_size); }

// Without a method there are no areas, so the context is the bare header. The extra area comes
// last and its size is not rounded.
constexpr uint32_t size_for(const Z1_CIPH_METH* meth) {
  return meth != nullptr ? extra_offset(*meth) + meth->extra_size : kHeaderSize;
}

// The exchanges leave pointer and length zero together, so a second call finds no stale copy to
// release.
void drop_key_copy(Z1_CIPH_CTX& ctx) {
  Z_DMEM_zfree(std::exchange(ctx.key_copy, nullptr), std::exchange(ctx.key_copy_len, 0), ctx.mem);
}

// Neither data nor an export may use the key any more.
void forget_key(Z1_CIPH_CTX& ctx) {
  ctx.flags &= ~Z1_CIPH_CTX::kKeyed;
  drop_key_copy(ctx);
}

// `key` may lie in the old copy.
LayerStatus copy_key(Z1_CIPH_CTX& ctx, Bytes key) {
  // An import passes the copy itself as `key`. Its length then matches, and the bytes are written
  // over themselves without an allocation.
  if (key.size() == ctx.key_copy_len) {
    copy_bytes(ctx.key_copy, key);
    return LayerStatus::kOk;
  }
  void* copy = nullptr;
  TRY(Z_DMEM_malloc(&copy, key.size(), ctx.mem, 0));
  copy_bytes(static_cast<uint8_t*>(copy), key);
  // The old copy may go only after the new one is filled, since `key` may point into it. A failed
  // allocation returns earlier and leaves the old copy in place.
  drop_key_copy(ctx);
  ctx.key_copy = static_cast<uint8_t*>(copy);
  ctx.key_copy_len = length_of(key);
  return LayerStatus::kOk;
}

LayerStatus set_up(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  if ((flags & kCipherNoSchedule) == 0) {
    TRY(ctx.meth->set_key(ctx, key, iv, flags));
    // An empty key does not make a context keyed, unless the method needs none. It does not clear
    // the mark either, so a change of IV or direction keeps an installed key usable.
    if (!key.empty() || ctx.meth->min_key_len == 0) ctx.flags |= Z1_CIPH_CTX::kKeyed;
  }
  if ((flags & kCipherKeepKey) != 0) {
    if (!key.empty()) TRY(copy_key(ctx, key));
    ctx.flags |= Z1_CIPH_CTX::kKeepsKey;
  }
  return LayerStatus::kOk;
}

// Releases all that the context holds and wipes its block. Its record goes too, if it has to and is not `successor`.
void clear(Z1_CIPH_CTX& ctx, const Z1_CIPH_METH* successor) {
  if (const Z1_CIPH_METH* meth = ctx.meth) {
    // The cleanup comes first because it is called through the record and may need the key area,
    // both of which go in the steps below.
    if (meth->cleanup != nullptr) meth->cleanup(ctx);
    // A record made at run time can be bound again to the same context. It is then its own
    // successor and has to outlive this call.
    if (meth->meth_mem != nullptr && meth != successor) Z_DMEM_free(const_cast<Z1_CIPH_METH*>(meth), meth->meth_mem);
  }
  drop_key_copy(ctx);
  wipe(&ctx, ctx.size);
}

// `block` is all zeros.
Z1_CIPH_CTX* lay_out(void* block, const Z1_CIPH_METH* meth, Z_DMEM* mem, int32_t param) {
  // Members not named here become zero, so a new binding starts unkeyed, with no key copy and no
  // IV pointers.
  auto* ctx = new (block)
      Z1_CIPH_CTX{.mem = mem, .meth = meth, .size = size_for(meth), .param = param, .flags = Z1_CIPH_CTX::kOnHeap};
  if (meth != nullptr) {
    ctx->key_area = static_cast<uint8_t*>(block) + aligned(kHeaderSize);
    ctx->extra = static_cast<uint8_t*>(block) + extra_offset(*meth);
    ctx->direction = kCipherEncrypt;
    ctx->key_len = meth->def_key_len;
  }
  return ctx;
}

// Where the answer to a query goes.
class Reply {
 public:
  Reply(int32_t* num, void* ptr) : num_(num), ptr_(ptr) {}

  LayerStatus number(int32_t value) const { return give(value, nullptr); }
  LayerStatus pointer(const void* value) const { return give(0, value); }

 private:
  LayerStatus give(int32_t number, const void* pointer) const {
    if (num_ != nullptr) *num_ = number;
    // `ptr_` addresses a pointer variable of a type unknown here, so the bytes are copied instead
    // of assigned through a cast.
    if (ptr_ != nullptr) std::memcpy(ptr_, &pointer, sizeof pointer);
    return LayerStatus::kOk;
  }

  int32_t* num_;
  void* ptr_;
};

bool is_exportable(const Z1_CIPH_METH* meth) {
  return meth != nullptr && meth->state_desc != nullptr && (meth->flags & Z1_CIPH_METH::kExportable) != 0;
}

LayerStatus import_state(Z1_CIPH_CTX& ctx, Bytes in) {
  // The items go through pointers that only a set-up lays out.
  TRY(Z1_CIPH_CTX_set_key(&ctx, {}, nullptr, kCipherEncrypt | kCipherContinue));
  // Drops the old copy and its length, so that whatever the two fields hold after the import came
  // from the state.
  forget_key(ctx);
  TRY(Z1_STATE_set(&ctx, ctx.meth->state_desc, in, nullptr, ctx.mem));
  // A length without key bytes is a fault of the data. The set-up below would report it as
  // kNullArgument instead.
  if (ctx.key_copy == nullptr && ctx.key_copy_len != 0) return LayerStatus::kBadData;
  // The position has to lie inside the feedback block: with an 8-byte IV, 0 to 7 pass and 8 is
  // refused. Zero is tested apart so that methods without an IV pass too.
  if (ctx.position != 0 && ctx.position >= ctx.meth->iv_len) return LayerStatus::kBadData;

  // Read before the set-up, which may overwrite the context's direction while it builds the
  // schedule. Any value but 0 counts as encryption.
  const uint32_t direction = ctx.direction != 0 ? kCipherEncrypt : kCipherDecrypt;
  return Z1_CIPH_CTX_set_key(&ctx, {ctx.key_copy, ctx.key_copy_len}, nullptr,
                             direction | kCipherContinue | kCipherKeepKey);
}

}  // namespace

LayerStatus Z1_CIPH_CTX_new_cipher(Z1_CIPH_CTX** ctx, const Z1_CIPH_METH* meth, Z_DMEM* mem) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  // A call without a method leaves an existing context bound as it is. With no context yet, it
  // goes on to make a bare header that can be bound later.
  if (*ctx != nullptr && meth == nullptr) return LayerStatus::kOk;

  // A snapshot, because clear() wipes the header while its size, memory object and `param` are
  // still needed. For a new context the size is 0, which forces an allocation.
  const Z1_CIPH_CTX old = *ctx != nullptr ? **ctx : Z1_CIPH_CTX{};
  void* block = *ctx;
  if (old.size >= size_for(meth)) {
    // A reused block still belongs to the memory object that it came from, so the caller's `mem`
    // is ignored.
    mem = old.mem;
  } else {
    if (mem == nullptr) mem = old.mem;
    // Allocates before anything of the old binding is touched, so that a failure can return with
    // *ctx intact.
    TRY(Z_DMEM_malloc(&block, size_for(meth), mem, kZeroFill));
  }

  if (*ctx != nullptr) {
    // This also zeroes the block for reuse: the wipe covers old.size bytes, at least as many as
    // the new layout takes.
    clear(**ctx, meth);
    if (block != *ctx) Z_DMEM_free(*ctx, old.mem);
  }
  *ctx = lay_out(block, meth, mem, old.param);
  return LayerStatus::kOk;
}

void Z1_CIPH_CTX_free(Z1_CIPH_CTX* ctx) {
  if (ctx == nullptr) return;
  // Both values are read now because clear() wipes the header that holds them.
  Z_DMEM* mem = ctx->mem;
  const bool on_heap = (ctx->flags & Z1_CIPH_CTX::kOnHeap) != 0;
  clear(*ctx, nullptr);
  if (on_heap) Z_DMEM_free(ctx, mem);
}

LayerStatus Z1_CIPH_CTX_set_key(Z1_CIPH_CTX* ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  if (ctx->meth == nullptr) return LayerStatus::kNoMethod;
  if (key.empty()) {
    // The length is 0 after a failed set-up, so the next one has to bring a key and cannot fall
    // back on the schedule.
    if (ctx->key_len == 0) return LayerStatus::kBadLength;
  } else {
    if (key.data() == nullptr) return LayerStatus::kNullArgument;
    // Recorded before the set-up because the method checks the length in the context, not that of
    // `key`.
    ctx->key_len = length_of(key);
  }

  const LayerStatus status = set_up(*ctx, key, iv, flags);
  if (failed(status)) {
    ctx->key_len = 0;
    forget_key(*ctx);
  }
  return status;
}

LayerStatus Z1_CIPH_CTX_cipher(Z1_CIPH_CTX* ctx, uint8_t* out, Bytes in) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  // This also covers a context without a method, as the keyed mark is set only after the method
  // has been checked.
  if (!is_keyed(*ctx)) return LayerStatus::kNotInitialised;
  return ctx->meth->cipher(*ctx, out, in);
}

LayerStatus Z1_CIPH_CTX_ctrl(Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  const Reply reply(num, ptr);
  switch (id) {
    // Answered here so that the length in use wins over the record's default, which the same id
    // gives when the record is asked.
    case kCipherKeyLength: return reply.number(static_cast<int32_t>(ctx->key_len));
    case kCipherParam: return reply.number(ctx->param);
    case kCipherCurrentIv: return reply.pointer(ctx->cur_iv);
    case kCipherInitialIv: return reply.pointer(ctx->iv);
    case kCipherKeyCopy: return reply.pointer(ctx->key_copy);
    case kCipherDirection: return reply.number(ctx->direction);
    case kCipherMethod: return reply.pointer(ctx->meth);
    case kCipherSetParam:
      if (num == nullptr) return LayerStatus::kNullArgument;
      // Has to precede the reply, which sets *num to 0. Nothing is rebuilt here: an existing
      // schedule stays as it was.
      ctx->param = *num;
      return reply.number(0);
    default: return ctx->meth != nullptr ? Z1_CIPH_METH_ctrl(ctx->meth, ctx, id, num, ptr) : LayerStatus::kNoMethod;
  }
}

LayerStatus Z1_CIPH_METH_ctrl(const Z1_CIPH_METH* meth, Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr) {
  // A record passed explicitly takes precedence over the one that the context is bound to.
  if (meth == nullptr && ctx != nullptr) meth = ctx->meth;
  if (meth == nullptr) return LayerStatus::kNullArgument;
  const Reply reply(num, ptr);
  switch (id) {
    case kCipherBlockLength: return reply.number(meth->block_len);
    case kCipherMinKeyLength: return reply.number(meth->min_key_len);
    case kCipherMaxKeyLength: return reply.number(meth->max_key_len);
    case kCipherKeyLength: return reply.number(meth->def_key_len);
    case kCipherIvLength: return reply.number(meth->iv_len);
    case kCipherKeyAreaSize: return reply.number(meth->key_area_size);
    // Points into the record itself, so the answer is valid only as long as the record is.
    case kCipherOid: return reply.pointer(&meth->oid);
    case kCipherCtrl14: return reply.number(meth->ctrl14_value);
    case kCipherName: return reply.pointer(meth->name);
    default: return meth->ctrl != nullptr ? meth->ctrl(*meth, ctx, id, num, ptr) : LayerStatus::kNotSupported;
  }
}

LayerStatus Z1_CIPH_CTX_get_state(const Z1_CIPH_CTX* ctx, MutableBytes out, uint32_t* out_len) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  if (!is_exportable(ctx->meth)) return LayerStatus::kNotSupported;
  if ((ctx->flags & Z1_CIPH_CTX::kKeepsKey) == 0) return LayerStatus::kNotInitialised;
  return Z1_STATE_get(ctx, ctx->meth->state_desc, out, out_len);
}

LayerStatus Z1_CIPH_CTX_set_state(Z1_CIPH_CTX* ctx, Bytes in) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  if (!is_exportable(ctx->meth)) return LayerStatus::kNotSupported;
  const LayerStatus status = import_state(*ctx, in);
  if (failed(status)) {
    // The position may already hold a refused value, and a later set-up with kCipherContinue would
    // keep it.
    ctx->position = 0;
    forget_key(*ctx);
  }
  return status;
}

}  // namespace velm
