/*
 * Stores big integers in word arrays that are wiped when freed, converts them to and from
 * big-endian bytes, and compares them. Code that writes a number reserves room through
 * z0_bn_wexpand2, fills the words and ends with set_length, which restores the normal form that
 * comparisons and bit counts rely on. Errors collect in the context: after the first, these
 * writers leave their number alone. Scratch numbers are lent as a stack, with the context's depth
 * as its top.
 */
#include "bignum/number.h"

#include <algorithm>
#include <utility>

#include "bignum/record.h"
#include "bignum/words.h"
#include "common/support/endian.h"

namespace velm {
namespace {

// Far beyond any key, and small enough that no count of bits, words or bytes derived from a length can wrap.
constexpr uint32_t kMaxWords = 1 << 24;

constexpr size_t kWordSize = sizeof(uint32_t);
// Sticky is a reference, so a success that does not come from a context needs an object that
// outlives the call.
constexpr LayerStatus kSuccess = LayerStatus::kOk;

// Allocation and release both use this size, spare word included: a capacity of 4 gives 20 bytes.
// The whole array is passed on release, so stale words above `used` are covered too.
size_t array_size(uint32_t capacity) { return (size_t{capacity} + 1) * kWordSize; }

void release_words(Z1_BN& bn) {
  if ((bn.flags & Z1_BN::kStaticWords) == 0) Z_DMEM_zfree(bn.words, array_size(bn.capacity), bn.dmem);
}

// Never by reallocation, which could leave a copy of the value behind.
LayerStatus grow(Z1_BN& bn, uint32_t words, OldValue old_value) {
  if ((bn.flags & Z1_BN::kStaticWords) != 0) return LayerStatus::kCannotExpand;
  if (words > kMaxWords) return LayerStatus::kNoMemory;
  void* block = nullptr;
  // Nothing in bn has changed yet, so a failed allocation leaves it intact.
  TRY(Z_DMEM_malloc(&block, array_size(words), bn.dmem, 0));
  // With `used` at 0 the copy below moves nothing.
  if (old_value == OldValue::kDrop) bn.set_zero();
  std::copy_n(bn.words, bn.used, static_cast<uint32_t*>(block));
  // This reads the old pointer and capacity, so it must come before both are replaced.
  release_words(bn);
  bn.words = static_cast<uint32_t*>(block);
  bn.capacity = words;
  return LayerStatus::kOk;
}

}  // namespace

void Z1_BN::clear() {
  // Comes first because it needs the flags and capacity that are reset below.
  release_words(*this);
  set_zero();
  words = nullptr;
  capacity = 0;
  flags = 0;
}

void Z1_BN::swap(Z1_BN& other) noexcept {
  std::swap(dmem, other.dmem);
  std::swap(words, other.words);
  std::swap(used, other.used);
  std::swap(capacity, other.capacity);
  std::swap(negative, other.negative);
  std::swap(flags, other.flags);
}

LayerStatus Z1_BN_new(Z1_BN** bn, Z_DMEM* dmem) { return new_record(bn, dmem, Z1_BN_init); }

void Z1_BN_init(Z1_BN& bn, Z_DMEM* dmem) {
  // The old words go back to the memory object they came from, so this must precede the new
  // binding. The number must already be constructed.
  bn.clear();
  bn.dmem = dmem;
}

void Z1_BN_free(Z1_BN* bn) { free_record(bn); }

Z1_BN_CTX::Z1_BN_CTX(Z_DMEM* mem) { Z1_BN_CTX_init(*this, mem); }

LayerStatus Z1_BN_CTX_new(Z1_BN_CTX** ctx, Z_DMEM* dmem) { return new_record(ctx, dmem, Z1_BN_CTX_init); }

void Z1_BN_CTX_init(Z1_BN_CTX& ctx, Z_DMEM* dmem) {
  ctx.dmem = dmem;
  ctx.lib = nullptr;
  // No ScratchFrame may be open here: the numbers it lent lose their arrays, and its destructor
  // would put the old depth back.
  ctx.depth = 0;
  for (Z1_BN& number : ctx.scratch) Z1_BN_init(number, dmem);
  ctx.error = LayerStatus::kOk;
}

void Z1_BN_CTX_free(Z1_BN_CTX* ctx) { free_record(ctx); }

Sticky Z1_BN_CTX_set_bnlib(Z1_BN_CTX& ctx, Z1_BN_LIB* lib) {
  if (ctx.ok()) ctx.lib = lib;
  return ctx.error;
}

Z1_BN& ScratchFrame::take() {
  if (ctx_.depth >= Z1_BN_CTX::kScratchNumbers) {
    ctx_.record(LayerStatus::kRefused);
    return ctx_.scratch.back();
  }
  Z1_BN& number = ctx_.scratch[ctx_.depth++];
  // Only the length is reset; the array stays for reuse, which is what spares later allocations.
  number.set_zero();
  return number;
}

uint32_t* ScratchFrame::take_words(uint32_t count) {
  Z1_BN& number = take();
  // The words still belong to the scratch number, so the pointer must not outlive the frame.
  return failed(z0_bn_wexpand2(number, count, OldValue::kDrop, ctx_)) ? nullptr : number.words;
}

const Z1_BN& Z1_BN_value_one() {
  static constexpr uint32_t kWord = 1;
  static constexpr Z1_BN kOne({const_cast<uint32_t*>(&kWord), 1});
  return kOne;
}

Sticky z0_bn_wexpand2(Z1_BN& bn, uint32_t words, OldValue old_value, Z1_BN_CTX& ctx) {
  // Enough capacity is a success for static words as well; they fail only when they would have to
  // grow.
  if (!ctx.ok() || bn.capacity >= words) return ctx.error;
  return ctx.record(grow(bn, words, old_value));
}

Sticky zero_extend(Z1_BN& bn, uint32_t words, Z1_BN_CTX& ctx) {
  if (failed(z0_bn_wexpand2(bn, words, OldValue::kKeep, ctx))) return ctx.error;
  // `used` stays as it is, so the number remains normalised and the zeros last until the next
  // write.
  if (bn.used < words) std::fill(bn.words + bn.used, bn.words + words, 0);
  return ctx.error;
}

Sticky Z1_BN_copy(Z1_BN& dst, const Z1_BN& src, Z1_BN_CTX& ctx) {
  if (&dst == &src) return kSuccess;
  if (failed(z0_bn_wexpand2(dst, src.used, OldValue::kDrop, ctx))) return ctx.error;
  std::copy_n(src.words, src.used, dst.words);
  dst.set_length(src.used, src.negative);
  return ctx.error;
}

Sticky Z1_BN_set_word(Z1_BN& bn, uint32_t w, Z1_BN_CTX& ctx) { return Z1_BN_copy(bn, Z1_BN({&w, 1}), ctx); }

uint32_t Z1_BN_get_ulong(const Z1_BN& bn) {
  if (bn.used > 1) return UINT32_MAX;
  return bn.is_zero() ? 0 : bn.words[0];
}

uint32_t Z1_BN_num_bits(const Z1_BN& bn) {
  // Relies on a nonzero top word: two words with a top word of 1 give 32 + 1 = 33 bits.
  return bn.is_zero() ? 0 : (bn.used - 1) * kWordBits + Z0_BN_num_bits_word(bn.words[bn.used - 1]);
}

Sticky Z1_BN_bin2bn(Z1_BN& bn, Bytes bytes, Z1_BN_CTX& ctx) {
  const uint32_t words = ceil_div(length_of(bytes), kWordSize);
  if (failed(z0_bn_wexpand2(bn, words, OldValue::kDrop, ctx))) return ctx.error;
  // Filling runs from the top word down. Five bytes need two words: the first byte goes into
  // words[1], the other four into words[0].
  uint32_t* word = bn.words + words;
  if (const Bytes top = take(bytes, bytes.size() % kWordSize); !top.empty()) {
    *--word = 0;
    for (const uint8_t byte : top) *word = *word << 8 | byte;
  }
  while (!bytes.empty()) *--word = load<kBig>(take(bytes, kWordSize).data());
  // Drops the zero words that leading zero bytes have produced.
  bn.set_length(words);
  return ctx.error;
}

Sticky Z1_BN_bn2bin(uint32_t* out_len, MutableBytes out, const Z1_BN& bn, Z1_BN_CTX& ctx) {
  const uint32_t length = ctx.ok() ? byte_length(bn) : 0;
  if (out_len != nullptr) *out_len = length;
  if (out.data() == nullptr) return ctx.error;
  // The span is cut to the number's length, so a longer buffer gets no padding. A shorter one
  // stays too short, and write_padded reports it.
  return write_padded(out.first(std::min(length, length_of(out))), bn, ctx);
}

Sticky write_padded(MutableBytes out, const Z1_BN& bn, Z1_BN_CTX& ctx) {
  if (out.size() < byte_length(bn)) ctx.record(LayerStatus::kBufferTooSmall);
  if (!ctx.ok()) return ctx.error;
  size_t left = out.size();
  uint32_t i = 0;
  for (; i < bn.used && left >= kWordSize; ++i) store<kBig>(&out[left -= kWordSize], bn.words[i]);
  // Writes what is left of the top word, then zeros once `top` has run out. For 0x0102030405 in
  // six bytes, the loop above fills the last four, and this one writes 01 and then 00.
  for (uint32_t top = i < bn.used ? bn.words[i] : 0; left != 0; top >>= 8) out[--left] = static_cast<uint8_t>(top);
  return ctx.error;
}

int32_t Z1_BN_ucmp(const Z1_BN& a, const Z1_BN& b, const Z1_BN_CTX& ctx) {
  if (!ctx.ok()) return 0;
  // Normalised numbers with more words are larger, so the lengths decide first: 2 words against 5
  // give -3.
  return a.used != b.used ? static_cast<int32_t>(a.used - b.used) : z0_bn_cmp_words(a.words, b.words, a.used);
}

int32_t Z1_BN_cmp(const Z1_BN& a, const Z1_BN& b, const Z1_BN_CTX& ctx) {
  if (!ctx.ok()) return 0;
  // With different signs the order is 1, turned to -1 if a is the negative one. With two negatives
  // the magnitudes' order is reversed, so -3 ranks above -5.
  const int32_t order = a.negative == b.negative ? Z1_BN_ucmp(a, b, ctx) : 1;
  return a.negative ? -order : order;
}

int32_t Z1_BN_cmp_ulong(const Z1_BN& a, uint32_t b, const Z1_BN_CTX& ctx) {
  if (!ctx.ok()) return static_cast<int32_t>(ctx.error);
  const uint32_t word = Z1_BN_get_ulong(a);
  // `used` has to decide first, because Z1_BN_get_ulong answers 0xFFFFFFFF both for that very
  // value and for longer numbers.
  return a.used > 1 ? 1 : z0_bn_cmp_words(&word, &b, 1);
}

}  // namespace velm
