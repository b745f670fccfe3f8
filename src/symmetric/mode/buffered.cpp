/*
 * Cuts a message that arrives in pieces into whole blocks for an inner cipher context. A buffered
 * update works out how many of the held and new bytes are due, checks the room, runs those blocks
 * and holds the rest; the last piece then goes through the padding hook or, without padding, has
 * to end on a block. Setting a hold-back is what turns buffering on, and until then data goes
 * straight to the inner context. The settings and the held bytes can be exported and taken over by
 * another context.
 */
#include "symmetric/mode/buffered.h"

#include "common/module/dmem/heap.h"
#include "common/support/dispatch.h"
#include "common/support/owned.h"
#include "common/support/value.h"

namespace velm {
namespace {

// Export and import both walk this table, so its order is the layout of the state. `inner` and
// `mem` are absent because an importing context keeps its own.
constexpr StateWord z2_state_ctx[] = {
    state_integer(VELM_FIELD(Z2_CIPH_CTX, key_flags), 1),
    state_integer(VELM_FIELD(Z2_CIPH_CTX, flags), 1),
    state_integer(VELM_FIELD(Z2_CIPH_CTX, limit), 1),
    state_integer(VELM_FIELD(Z2_CIPH_CTX, hold_back), 1),
    state_bytes(VELM_FIELD(Z2_CIPH_CTX, hook)),
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the pointer's own bytes, for a copy within the process
    state_bytes(VELM_FIELD(Z2_CIPH_CTX, hook_argument)),
    state_integer(VELM_FIELD(Z2_CIPH_CTX, held.size), 4),
    state_integer(VELM_FIELD(Z2_CIPH_CTX, block_size), 4),
    state_bytes(VELM_FIELD(Z2_CIPH_CTX, held.data)),
    kStateEnd,
};

bool pads(const Z2_CIPH_CTX& ctx) { return (ctx.flags & Z2_CIPH_CTX::kPads) != 0; }
bool buffers(const Z2_CIPH_CTX& ctx) { return (ctx.flags & Z2_CIPH_CTX::kBuffers) != 0; }

LayerStatus run_unbuffered(Z2_CIPH_CTX& ctx, uint8_t* out, uint32_t* written, Bytes in) {
  // A cipher with blocks of one byte takes any length. The others need whole blocks here, and
  // padding is refused because it needs the buffer.
  if (const uint32_t block_size = ctx.inner->meth->block_len; block_size > 1) {
    if (pads(ctx)) return LayerStatus::kNotSupported;
    if (in.size() % block_size != 0) return LayerStatus::kBadData;
  }
  *written = length_of(in);
  return Z1_CIPH_CTX_cipher(ctx.inner, out, in);
}

// How many of the bytes held and `length` more an update runs. In 64 bits, since the sum may pass 2^32.
uint64_t bytes_due(const Z2_CIPH_CTX& ctx, uint32_t length) {
  const uint32_t held = ctx.held.size;
  const uint64_t total = uint64_t{held} + length;
  const uint32_t kept = held != 0 || pads(ctx) ? ctx.hold_back : 0;
  // With something held, nothing runs until the total passes the limit. An empty update makes no
  // block due.
  if (length == 0 || total <= (held != 0 ? ctx.limit : kept)) return 0;

  // With 16-byte blocks, padding on and a hold-back of 1, a first piece of 32 bytes gives 31
  // rounded down to 16, so a full last block stays for the hook.
  const uint64_t due = (total - kept) & ~uint64_t{ctx.block_size - 1};  // block sizes are powers of two
  // With 16-byte blocks, no hold-back and 8 bytes held, 24 more make 32, all of them due, but only
  // the completed 16 run now.
  const uint32_t completed = ceil_div(held, ctx.block_size) * ctx.block_size;
  // A lone block behind the completed buffer waits for the next call.
  return held != 0 && total == completed + ctx.block_size ? std::min<uint64_t>(due, completed) : due;
}

LayerStatus finish(Z2_CIPH_CTX& ctx, MutableBytes out, uint32_t* written) {
  const Bytes held = ctx.held.bytes();
  if (pads(ctx)) {
    if (ctx.hook == nullptr) return LayerStatus::kNoMethod;
    TRY(ctx.hook(*ctx.inner, out, written, held, ctx.hook_argument));
  } else {
    if (held.size() % ctx.block_size != 0) return LayerStatus::kBadData;
    TRY(Z1_CIPH_CTX_cipher(ctx.inner, out.data(), held));
    *written = length_of(held);
  }
  // Clears the size along with the data. A failure above returns before this, so the bytes stay
  // held.
  wipe(&ctx.held, sizeof ctx.held);
  return LayerStatus::kOk;
}

// The hook finds its room short only after the blocks before the end of the message have run, and a refusal must change
// nothing. So it is asked first for the room that the end needs, with the chaining value that those blocks leave.
LayerStatus check_room_of_end(Z2_CIPH_CTX& ctx, Bytes in, size_t due, size_t room) {
  Z1_CIPH_CTX& inner = *ctx.inner;
  const size_t size = ctx.held.size + in.size() - due;
  // No hook writes a block more than it gets, and finish() answers a missing one.
  if (ctx.hook == nullptr || room >= size + ctx.block_size || size > sizeof ctx.held.data) return LayerStatus::kOk;

  Wiped<HeldBytes<sizeof ctx.held.data + kMaxCipherBlockSize>> end;
  // The copy begins up to one block before the end part, to include the chaining value. For 48 new
  // bytes with 32 due and 16-byte blocks it covers bytes 16 to 47: the first 16 chain, the last 16
  // are the tail.
  const size_t from = due - std::min<size_t>(due, ctx.block_size);
  end.size = static_cast<uint32_t>(due - from + size);
  ctx.held.copy_range(end.data, in, from, end.size);
  Bytes tail = end.bytes();
  const Bytes chaining = take(tail, due - from);

  Secret<kMaxCipherBlockSize> saved;
  // The swap is for decryption, where the chaining value is the last ciphertext block and so can
  // be read from the input. When encrypting, the view is empty and the copies move nothing.
  const MutableBytes iv{inner.cur_iv,
                        inner.direction == kCipherDecrypt ? std::min<size_t>(chaining.size(), inner.meth->iv_len) : 0};
  copy_bytes(saved.data(), iv);
  copy_bytes(iv.data(), chaining.first(iv.size()));
  uint32_t need = 0;
  const LayerStatus status = ctx.hook(inner, {}, &need, tail, ctx.hook_argument);
  // Restored before the status is looked at, so that a failing hook leaves the chaining value as
  // it was too.
  copy_bytes(iv.data(), {saved.data(), iv.size()});
  TRY(status);
  return need > room ? LayerStatus::kBufferTooSmall : LayerStatus::kOk;
}

LayerStatus run_buffered(Z2_CIPH_CTX& ctx, MutableBytes out, uint32_t* written, Bytes in, bool last) {
  if (!is_keyed(*ctx.inner)) return LayerStatus::kNotInitialised;
  const uint64_t due = bytes_due(ctx, length_of(in));
  const uint64_t total = uint64_t{ctx.held.size} + in.size();
  // The last call without padding also writes what was held back, so it needs room for the whole
  // total and not just for the due blocks.
  const bool flushes = last && !pads(ctx) && (total & (ctx.block_size - 1)) == 0;
  // Checked before any block runs, so a refusal leaves the held bytes and the inner context as
  // they were.
  if ((flushes ? total : due) > out.size()) return LayerStatus::kBufferTooSmall;
  if (last && pads(ctx)) {
    TRY(check_room_of_end(ctx, in, static_cast<size_t>(due), out.size() - static_cast<size_t>(due)));
  }

  // take() moves `out` on, so that finish() writes behind these blocks.
  const MutableBytes blocks = take(out, static_cast<size_t>(due));
  LayerStatus status = LayerStatus::kOk;
  ctx.held.transform(blocks.data(), in, blocks.size(), ctx.block_size, [&](uint8_t* to, Bytes from) {
    // Once a piece fails, later ones are skipped and the first error is kept.
    if (!failed(status)) status = Z1_CIPH_CTX_cipher(ctx.inner, to, from);
  });
  TRY(status);
  if (last) TRY(finish(ctx, out, written));
  *written += length_of(blocks);
  return LayerStatus::kOk;
}

LayerStatus set_buffering(Z2_CIPH_CTX& ctx, bool on) {
  if (ctx.held.size != 0) return LayerStatus::kFailed;
  const uint32_t block_size = ctx.inner->meth->block_len;
  if (on && block_size < 2) return LayerStatus::kOk;
  ctx.block_size = on ? block_size : 0;
  // Cleared for both values: switching on only records the block size, and set_hold_back() sets
  // the flag.
  ctx.flags &= ~Z2_CIPH_CTX::kBuffers;
  return LayerStatus::kOk;
}

LayerStatus set_hold_back(Z2_CIPH_CTX& ctx, uint32_t count) {
  if (ctx.held.size != 0) return LayerStatus::kFailed;
  const uint32_t block_size = ctx.inner->meth->block_len;
  if (block_size < 2) return LayerStatus::kOk;
  // A negative value given to Z2_CIPH_CTX_set arrives as a huge count and is refused here.
  if (count > kMaxHoldBack) return LayerStatus::kBadParameter;
  ctx.block_size = block_size;
  ctx.hold_back = count;
  // The most that can wait without a full block beyond the hold-back: 16 bytes for 16-byte blocks
  // and a hold-back of 1.
  ctx.limit = block_size - 1 + count;
  ctx.flags |= Z2_CIPH_CTX::kBuffers;
  return LayerStatus::kOk;
}

LayerStatus set_padding(Z2_CIPH_CTX& ctx, bool on) {
  if (on) {
    ctx.flags |= Z2_CIPH_CTX::kPads;
    return LayerStatus::kOk;
  }
  if (ctx.held.size != 0) return LayerStatus::kFailed;
  ctx.flags &= ~Z2_CIPH_CTX::kPads;
  // The limit keeps its value, which is why is_consistent() must accept one larger than the
  // hold-back calls for.
  ctx.hold_back = 0;
  return LayerStatus::kOk;
}

// Whether imported counts keep every later update within the buffer.
bool is_consistent(const Z2_CIPH_CTX& ctx) {
  // The unbuffered path never looks at held bytes, so an import that has some without buffering is
  // refused.
  if (!buffers(ctx)) return ctx.held.size == 0;
  return ctx.block_size == ctx.inner->meth->block_len && ctx.hold_back <= kMaxHoldBack &&
         ctx.limit >= ctx.block_size - 1 + ctx.hold_back && ctx.limit <= sizeof ctx.held.data &&
         ctx.held.size <= sizeof ctx.held.data;
}

}  // namespace

LayerStatus Z2_CIPH_CTX_new_cipher(Z2_CIPH_CTX** ctx, const Z1_CIPH_METH* meth, Z_DMEM* mem) {
  if (any_null(ctx, meth)) return LayerStatus::kNullArgument;
  if (*ctx != nullptr) {
    TRY(Z1_CIPH_CTX_new_cipher(&(*ctx)->inner, meth, mem));
    wipe(&(*ctx)->held, sizeof(*ctx)->held);
    // With the same block size the buffering settings stay. The wipe has to come first, as
    // set_buffering() fails while bytes are held.
    return (*ctx)->block_size != meth->block_len ? set_buffering(**ctx, false) : LayerStatus::kOk;
  }
  if (mem == nullptr) return LayerStatus::kNoMemory;
  Owned<Z2_CIPH_CTX> made;
  TRY(create(made.out(), mem));
  // Set before the next step can fail, since freeing the half-made context goes through its own
  // memory object.
  made->mem = mem;
  TRY(Z1_CIPH_CTX_new_cipher(&made->inner, meth, mem));
  *ctx = made.release();
  return LayerStatus::kOk;
}

void Z2_CIPH_CTX_free(Z2_CIPH_CTX* ctx) {
  if (ctx == nullptr) return;
  Z1_CIPH_CTX_free(ctx->inner);
  destroy(ctx, ctx->mem);
}

LayerStatus Z2_CIPH_CTX_set_key_flags(Z2_CIPH_CTX* ctx, Bytes key, const uint8_t* iv, uint32_t flags,
                                      uint32_t extra_flags) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  ctx->key_flags = flags;
  wipe(&ctx->held, sizeof ctx->held);
  return Z1_CIPH_CTX_set_key(ctx->inner, key, iv, flags | extra_flags);
}

LayerStatus Z2_CIPH_CTX_update(Z2_CIPH_CTX* ctx, MutableBytes out, uint32_t* out_len, Bytes in, uint32_t flags) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  if (out.size() < in.size()) return LayerStatus::kBufferTooSmall;
  uint32_t written = 0;
  TRY(buffers(*ctx) ? run_buffered(*ctx, out, &written, in, (flags & kCipherLastPiece) != 0)
                    : run_unbuffered(*ctx, out.data(), &written, in));
  if (out_len != nullptr) *out_len = written;
  return LayerStatus::kOk;
}

LayerStatus Z2_CIPH_CTX_get(Z2_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  const auto number = [&](uint32_t value) {
    return num != nullptr ? layer_answer<uint32_t>(num, value) : LayerStatus::kNullArgument;
  };
  switch (id) {
    // Answered from the block size and not from kBuffers, so it is 1 once buffering was switched
    // on for a block cipher, even while data still runs unbuffered.
    case kCipherBuffering: return number(ctx->block_size != 0 ? 1 : 0);
    case kCipherHoldBack: return number(ctx->hold_back);
    case kCipherPadding: return number(pads(*ctx) ? 1 : 0);
    case kCipherHookArgument:
      return ptr != nullptr ? layer_answer<Z_RAND_CTX*>(ptr, ctx->hook_argument) : LayerStatus::kNullArgument;
    default: return Z1_CIPH_CTX_get(ctx->inner, id, num, ptr);
  }
}

LayerStatus Z2_CIPH_CTX_set(Z2_CIPH_CTX* ctx, int32_t id, int32_t value, void* ptr) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  switch (id) {
    case kCipherBuffering: return set_buffering(*ctx, value != 0);
    case kCipherHoldBack: return set_hold_back(*ctx, static_cast<uint32_t>(value));
    case kCipherPadding: return set_padding(*ctx, value != 0);
    case kCipherHook: ctx->hook = function_as<PaddingFunction*>(ptr); return LayerStatus::kOk;
    case kCipherHookArgument: ctx->hook_argument = object_as<Z_RAND_CTX>(ptr); return LayerStatus::kOk;
    default: return Z1_CIPH_CTX_set(ctx->inner, id, value, ptr);
  }
}

LayerStatus Z2_CIPH_CTX_state_get(const Z2_CIPH_CTX* ctx, MutableBytes out, uint32_t* out_len) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  uint32_t own = 0;
  uint32_t inner = 0;
  TRY(Z1_STATE_get(ctx, z2_state_ctx, out, &own));
  const LayerStatus status = Z1_CIPH_CTX_get_state(ctx->inner, out.data() != nullptr ? out.subspan(own) : out, &inner);
  // An inner context without a key has nothing to export, which is no error: the state then ends
  // after the settings.
  if (status != LayerStatus::kNotInitialised) TRY(status);
  if (out_len != nullptr) *out_len = own + inner;
  return LayerStatus::kOk;
}

LayerStatus Z2_CIPH_CTX_state_set(Z2_CIPH_CTX* ctx, Bytes in) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  // The import goes into a copy, so a malformed state leaves *ctx untouched. The copy also
  // supplies the fields that the table leaves out.
  Wiped<Z2_CIPH_CTX> imported(*ctx);
  uint32_t used = 0;
  TRY(Z1_STATE_set(static_cast<Z2_CIPH_CTX*>(&imported), z2_state_ctx, in, &used, ctx->mem));
  if (!is_consistent(imported)) return LayerStatus::kBadData;
  *ctx = imported;
  // Bytes remain only if the inner context exported something. By now *ctx has taken the new
  // settings, and a failure here does not undo them.
  return used < in.size() ? Z1_CIPH_CTX_set_state(ctx->inner, in.subspan(used)) : LayerStatus::kOk;
}

LayerStatus carry_state(const Z2_CIPH_CTX* from, Z2_CIPH_CTX* to) {
  uint32_t size = 0;
  Buffer state;
  TRY(Z2_CIPH_CTX_state_get(from, {}, &size));
  TRY(state.allocate(size, from->mem));
  TRY(Z2_CIPH_CTX_state_get(from, state, nullptr));
  TRY(Z2_CIPH_CTX_state_set(to, state));

  // These can be set before there is a key, when the inner context exports nothing.
  to->inner->param = from->inner->param;
  to->inner->key_len = from->inner->key_len;
  return LayerStatus::kOk;
}

}  // namespace velm
