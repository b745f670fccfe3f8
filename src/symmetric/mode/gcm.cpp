/*
 * Offers GCM through the general cipher interface: a counter-mode cipher for the text and a
 * table-driven hash for the tag, with their state in the context's key area. A key and an IV may
 * come in separate calls; once both are there, z0_gcm_init makes the tag's mask and opens the
 * phase for additional data. Data calls only hash until a control call ends that phase, and from
 * then on they also encrypt or decrypt. Another control call ends the message and gives the
 * computed tag in both directions. A new IV starts the next message under the same key.
 */
#include "symmetric/mode/gcm.h"

#include "common/support/dispatch.h"
#include "common/support/endian.h"
#include "common/support/oid.h"
#include "symmetric/mode/held_bytes.h"

namespace velm {
namespace {

constexpr size_t kBlockSize = kGhashBlockSize;

// SP 800-38D, 5.2.1.1. One block more, and the counter would come round to the tag's mask.
constexpr uint64_t kMaxTextLength = (uint64_t{1} << 36) - 2 * kBlockSize;

// The order counts: z0_gcm_aad_ended compares with `>`, so the phases after the additional data
// must follow kAad.
enum class Phase : int32_t { kNotReady, kAad, kText, kEnded };

// The key area of the context.
struct Gcm {
  uint8_t j0[kBlockSize];
  uint8_t j0_copy[kBlockSize];  // what the context shows as its current IV
  uint8_t subkey[kBlockSize];   // H, for which the table was built
  uint8_t hash[kBlockSize];
  uint8_t tag_mask[kBlockSize];
  HeldBytes<kBlockSize> held;  // not hashed yet
  Phase phase;
  bool has_key;
  bool has_iv;
  bool iv_is_new;  // the counter and the tag's mask have not been made from it yet
  uint64_t aad_length;
  uint64_t text_length;
  const GcmMultiplier* multiplier;
  Z1_CIPH_CTX* counter;  // owned
  void* table;           // owned
};

Gcm& state_of(const Z1_CIPH_CTX& ctx) { return *static_cast<Gcm*>(ctx.key_area); }

bool takes_data(const Gcm& gcm) { return gcm.phase == Phase::kAad || gcm.phase == Phase::kText; }

void hash_bytes(Gcm& gcm, Bytes bytes) {
  // Whole blocks are hashed at once and the rest waits in `held`: 5 held and 20 new bytes hash 16
  // and keep 9.
  const size_t due = gcm.held.whole_blocks_with(bytes, kBlockSize);
  gcm.held.absorb(bytes, due, kBlockSize, [&](Bytes blocks) { gcm.multiplier->mul_len(gcm.hash, blocks, gcm.table); });
}

void pad_hash(Gcm& gcm) {
  if (gcm.held.size != 0) gcm.multiplier->mul_len(gcm.hash, gcm.held.zero_padded(), gcm.table);
}

// Ends the hash with two lengths, which go in as bits.
void finish_hash(Gcm& gcm, uint64_t first_length, uint64_t second_length) {
  uint8_t lengths[kBlockSize];
  store<kBig>(lengths, 8 * first_length);
  store<kBig>(lengths + sizeof first_length, 8 * second_length);
  // The padding must come before the lengths, which then fill exactly one block and leave nothing
  // held. A length of 20 bytes goes in as 160.
  pad_hash(gcm);
  hash_bytes(gcm, lengths);
}

void restart_hash(Gcm& gcm) {
  wipe(gcm.hash);
  gcm.held.size = 0;
  gcm.aad_length = gcm.text_length = 0;
}

// SP 800-38D, 7.1, step 2.
LayerStatus z0_gcm_set_iv(Gcm& gcm, Bytes iv) {
  if (iv.empty()) return LayerStatus::kBadLength;
  if (iv.size() == kGcmIvSize) {
    // An IV of 12 bytes needs no hashing: it is followed by a 32-bit 1 to make the first counter
    // block.
    store<kBig>(copy_bytes(gcm.j0, iv), uint32_t{1});
  } else {
    // Any other length is hashed with the table made from the key, so the key must come first.
    // This uses the message's own hash state, which z0_gcm_init clears again.
    if (!gcm.has_key) return LayerStatus::kNotInitialised;
    restart_hash(gcm);
    hash_bytes(gcm, iv);
    finish_hash(gcm, 0, iv.size());
    copy_bytes(gcm.j0, gcm.hash);
  }
  gcm.has_iv = gcm.iv_is_new = true;
  return LayerStatus::kOk;
}

LayerStatus bind_counter(Z1_CIPH_CTX& ctx, const Z1_CIPH_METH* method) {
  Gcm& gcm = state_of(ctx);
  if (method == nullptr) return LayerStatus::kNullArgument;
  // The same method keeps the counter cipher together with its key.
  if (gcm.counter != nullptr && gcm.counter->meth == method) return LayerStatus::kOk;
  if ((method->flags & Z1_CIPH_METH::kCtr) == 0) return LayerStatus::kUnsuitableCipher;
  TRY(Z1_CIPH_CTX_new_cipher(&gcm.counter, method, ctx.mem));
  // A new counter cipher has no key yet, so data is refused until one is installed.
  gcm.has_key = false;
  gcm.phase = Phase::kNotReady;
  return LayerStatus::kOk;
}

// The first block of keystream from `start` is its encryption; the counter is left at the block behind it.
LayerStatus encrypt_counter(Gcm& gcm, Bytes key, const uint8_t* start, uint8_t* out) {
  constexpr uint8_t kZeros[kBlockSize] = {};
  // Encrypting zeros in counter mode yields the bare keystream. An empty key changes just the
  // starting block and stays with the key in place.
  TRY(Z1_CIPH_CTX_set_key(gcm.counter, key, start, kCipherEncrypt));
  return Z1_CIPH_CTX_cipher(gcm.counter, out, kZeros);
}

LayerStatus install_key(Z1_CIPH_CTX& ctx, Bytes key) {
  Gcm& gcm = state_of(ctx);
  // Stays false if a later step fails, so a half-installed key can't start a message.
  gcm.has_key = false;
  // Keeps an IV that was set but not yet used, and drops one whose mask was made under the former
  // key. An IV that survives is thus still new, and z0_gcm_init will move the counter to it, away
  // from where the subkey's encryption leaves it.
  gcm.has_iv = gcm.iv_is_new;
  if (gcm.counter == nullptr) return LayerStatus::kUnsuitableCipher;

  Secret<kBlockSize> subkey;
  TRY(encrypt_counter(gcm, key, subkey.data(), subkey.data()));
  // Installing the same key again finds the same subkey and skips building the table. The
  // allocation is made once and reused for later keys.
  if (gcm.table == nullptr || !equal_secrets(subkey, gcm.subkey)) {
    if (gcm.table == nullptr) TRY(Z_DMEM_malloc(&gcm.table, gcm.multiplier->table_size, ctx.mem, 0));
    copy_bytes(gcm.subkey, subkey);
    gcm.multiplier->gen(gcm.table, gcm.subkey);
  }
  gcm.has_key = true;
  return LayerStatus::kOk;
}

LayerStatus z0_gcm_init(Gcm& gcm) {
  restart_hash(gcm);
  // A missing part is no error here. The phase stays kNotReady after z0_gcm_set_key, and data
  // calls answer kNotInitialised.
  if (!gcm.has_key || !gcm.has_iv) return LayerStatus::kOk;
  // Encrypting j0 gives the tag's mask and leaves the counter at the next block, where the text
  // begins.
  if (std::exchange(gcm.iv_is_new, false)) TRY(encrypt_counter(gcm, {}, gcm.j0, gcm.tag_mask));
  gcm.phase = Phase::kAad;
  return LayerStatus::kOk;
}

LayerStatus z0_gcm_set_key(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  Gcm& gcm = state_of(ctx);
  const GcmFunctions& functions = *ctx.meth->block_fns.gcm;
  ctx.iv = gcm.j0;
  ctx.cur_iv = gcm.j0_copy;
  ctx.direction = flags & kCipherEncrypt;
  gcm.phase = Phase::kNotReady;
  gcm.multiplier = functions.multiplier;
  // A counter method chosen earlier by control call stays; the default fills the gap.
  if (gcm.counter == nullptr && functions.counter_method != nullptr) TRY(bind_counter(ctx, functions.counter_method()));

  // The IV goes before the key, since install_key keeps only an IV still marked new. It has the
  // fixed size here, so it needs no key.
  if (iv != nullptr) TRY(z0_gcm_set_iv(gcm, {iv, kGcmIvSize}));
  if ((flags & kCipherContinue) == 0) copy_bytes(gcm.j0_copy, gcm.j0);
  if (!key.empty()) TRY(install_key(ctx, key));
  return z0_gcm_init(gcm);
}

// Additional data writes nothing, so `out` may be NULL for it.
LayerStatus z0_cipher_gcm1(Z1_CIPH_CTX& ctx, uint8_t* out, Bytes in) {
  Gcm& gcm = state_of(ctx);
  if (!takes_data(gcm)) return LayerStatus::kNotInitialised;
  if (gcm.phase == Phase::kAad) {
    gcm.aad_length += in.size();
    hash_bytes(gcm, in);
    return LayerStatus::kOk;
  }

  // Written as a subtraction so that a huge input can't overflow the sum; text_length never
  // exceeds the limit.
  if (in.size() > kMaxTextLength - gcm.text_length) return LayerStatus::kBadLength;
  gcm.text_length += in.size();
  // The hash covers the ciphertext. A decryption hashes it first, because `out` may overwrite
  // `in`; an encryption has it only afterwards.
  if (ctx.direction == kCipherDecrypt) hash_bytes(gcm, in);
  TRY(Z1_CIPH_CTX_cipher(gcm.counter, out, in));
  if (ctx.direction == kCipherEncrypt) hash_bytes(gcm, {out, in.size()});
  return LayerStatus::kOk;
}

LayerStatus end_aad(Gcm& gcm) {
  if (gcm.phase == Phase::kNotReady) return LayerStatus::kNotInitialised;
  if (gcm.phase == Phase::kAad) {
    // Pads so that the text starts a new block of the hash. In a later phase the call does nothing
    // and answers kOk.
    pad_hash(gcm);
    gcm.phase = Phase::kText;
  }
  return LayerStatus::kOk;
}

LayerStatus end_message(Gcm& gcm, int32_t* tag_length, uint8_t* tag) {
  // The additional-data phase will do too: a message without text needs no end_aad, as finish_hash
  // pads by itself.
  if (!takes_data(gcm)) return LayerStatus::kNotInitialised;
  finish_hash(gcm, gcm.aad_length, gcm.text_length);
  gcm.phase = Phase::kEnded;
  if (tag_length != nullptr) *tag_length = kGcmTagSize;
  // Comparing the tag is left to the caller, for a decryption as well.
  if (tag != nullptr) xor_bytes(tag, gcm.hash, gcm.tag_mask, kGcmTagSize);
  return LayerStatus::kOk;
}

LayerStatus restart(Z1_CIPH_CTX& ctx, const int32_t* iv_length, const uint8_t* iv) {
  // Tested before the cast to size_t, which would turn a negative length into a huge one.
  if (iv_length != nullptr && *iv_length <= 0) return LayerStatus::kBadLength;
  if (any_null(iv_length, iv)) return LayerStatus::kNullArgument;
  TRY(z0_gcm_set_iv(state_of(ctx), {iv, static_cast<size_t>(*iv_length)}));
  // The empty key keeps the installed one, and the call ends in z0_gcm_init, which opens the next
  // message.
  return z0_gcm_set_key(ctx, {}, nullptr, ctx.direction);
}

LayerStatus z0_gcm_ctrl(const Z1_CIPH_METH& /*meth*/, Z1_CIPH_CTX* ctx, int32_t id, int32_t* num, void* ptr) {
  if (ctx == nullptr) return LayerStatus::kNullArgument;
  switch (id) {
    case kGcmSetIv: return restart(*ctx, num, static_cast<const uint8_t*>(ptr));
    case kGcmEndAad: return end_aad(state_of(*ctx));
    case kGcmCounterMethod: return bind_counter(*ctx, static_cast<const Z1_CIPH_METH*>(ptr));
    case kGcmTag: return end_message(state_of(*ctx), num, static_cast<uint8_t*>(ptr));
    // An unknown id has no effect and still answers kOk.
    default: return LayerStatus::kOk;
  }
}

void z0_gcm_cleanup(Z1_CIPH_CTX& ctx) {
  const Gcm& gcm = state_of(ctx);
  // The table is allocated only after the multiplier is set, so a table implies a multiplier to
  // give its size.
  if (gcm.table != nullptr) Z_DMEM_zfree(gcm.table, gcm.multiplier->table_size, ctx.mem);
  Z1_CIPH_CTX_free(gcm.counter);
}

constexpr auto kOid = oid<2, 16, 840, 1, 101, 3, 4, 1, 1>;

// The method keeps the address of `functions`, which must therefore have static storage, as the
// two constants below do.
constexpr Z1_CIPH_METH gcm_method(const char* name, const GcmFunctions& functions) {
  return {
      .name = name,
      .oid = item_of(kOid),
      .max_key_len = 32,
      .def_key_len = 16,
      .min_key_len = 16,
      .block_len = 1,
      .iv_len = kGcmIvSize,
      .key_area_size = sizeof(Gcm),
      .set_key = z0_gcm_set_key,
      .cipher = z0_cipher_gcm1,
      .cleanup = z0_gcm_cleanup,
      .ctrl = z0_gcm_ctrl,
      .flags = Z1_CIPH_METH::kGcm,
      .block_fns = {.gcm = &functions},
  };
}

constexpr GcmFunctions kSmallTables = {Z1_CIPH_METH_aes_ctr_tiny, &z0_gcm_gf2_128_M4};
constexpr GcmFunctions kLargeTables = {Z1_CIPH_METH_aes_ctr_small, &z0_gcm_gf2_128_M8};

}  // namespace

bool z0_gcm_aad_ended(const Z1_CIPH_CTX& ctx) { return state_of(ctx).phase > Phase::kAad; }
// Not the opposite of z0_gcm_aad_ended: before a key and an IV are there, both answer false.
bool z0_gcm_takes_aad(const Z1_CIPH_CTX& ctx) { return state_of(ctx).phase == Phase::kAad; }

constexpr Z1_CIPH_METH kGcm8k = gcm_method("gcm 8k", kSmallTables);
constexpr Z1_CIPH_METH kGcm64k = gcm_method("gcm 64k", kLargeTables);

}  // namespace velm
