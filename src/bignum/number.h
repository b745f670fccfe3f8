// Big integers, and the context that lends scratch numbers and keeps the first error.
//
// Numbers and contexts live as members and locals: each is bound to a memory object by its constructor (or, when it
// was made without one, by its _init function), and its destructor wipes and frees what it holds. The _new and _free
// functions are for records on the heap.
//
//   Z1_BN_CTX ctx(mem);
//   Z1_BN x(mem);
//   Z1_BN_bin2bn(x, bytes, ctx);
//   Z1_BN_mod_mul(x, x, x, modulus, ctx);
//   return ctx.error;
#pragma once

#include <array>
#include <bit>
#include <span>
#include <type_traits>

#include "common/module/dmem/dmem.h"
#include "common/support/bytes.h"

namespace velm {

struct Z1_BN_LIB;

inline constexpr uint32_t kWordBits = 32;

// A signed integer of any length. Every operation leaves its result normalised: the top word in use is not zero, and
// zero has no words and is not negative. Words at or above `used` mean nothing and are never read.
struct Z1_BN {
  static constexpr uint32_t kStaticWords = 0x2;  // the words are someone else's: never grown, wiped or freed

  Z1_BN() = default;
  explicit Z1_BN(Z_DMEM* mem) : dmem(mem) {}

  // A number over the given words, all in use.
  constexpr explicit Z1_BN(std::span<uint32_t> value)
      : words(value.data()), used(static_cast<uint32_t>(value.size())), capacity(used), flags(kStaticWords) {
    normalise();
  }

  Z1_BN(Z1_BN&& other) noexcept { swap(other); }
  Z1_BN& operator=(Z1_BN&& other) noexcept {
    swap(other);
    other.clear();
    return *this;
  }
  constexpr ~Z1_BN() {
    if (!std::is_constant_evaluated()) clear();
  }

  bool is_zero() const { return used == 0; }
  bool is_one() const { return used == 1 && words[0] == 1 && !negative; }
  bool is_odd() const { return used != 0 && (words[0] & 1) != 0; }

  // For code that has written words and `used` itself.
  constexpr void normalise() {
    while (used != 0 && words[used - 1] == 0) --used;
    if (used == 0) negative = false;
  }

  // The same for code that has written `length` words.
  void set_length(uint32_t length, bool is_negative = false) {
    used = length;
    negative = is_negative;
    normalise();
  }

  void set_zero() { set_length(0); }

  // Wipes and frees the words. The number is zero and stays bound to its memory object.
  void clear();

  void swap(Z1_BN& other) noexcept;

  Z_DMEM* dmem = nullptr;     // without one, growth is kNoMemoryObject
  uint32_t* words = nullptr;  // least significant first
  uint32_t used = 0;
  uint32_t capacity = 0;  // an allocated array has one spare word more
  bool negative = false;
  uint32_t flags = 0;
};

// What an operation on a context answers: that context's error. It may be tested at once, with TRY, or ignored until
// the end of a sequence, because an operation on a failed context does nothing.
using Sticky = const LayerStatus&;

// One thread's working state. Its scratch numbers keep their arrays, so a context that is reused stops allocating.
struct Z1_BN_CTX {
  static constexpr uint32_t kScratchNumbers = 12;

  Z1_BN_CTX() = default;
  explicit Z1_BN_CTX(Z_DMEM* mem);

  bool ok() const { return !failed(error); }

  // Keeps the first failure.
  Sticky record(LayerStatus status) {
    if (ok()) error = status;
    return error;
  }

  Z_DMEM* dmem = nullptr;
  Z1_BN_LIB* lib = nullptr;  // chooses exponentiation methods; not owned
  uint32_t depth = 0;        // the first free scratch number
  std::array<Z1_BN, kScratchNumbers> scratch;
  LayerStatus error = LayerStatus::kOk;  // only the context's owner may clear it
};

// Lends scratch numbers until the end of its scope:
//
//   ScratchFrame frame(ctx);
//   Z1_BN& product = frame.take();
//
// No operation of this layer needs more than eight for itself and its callees.
class ScratchFrame {
 public:
  explicit ScratchFrame(Z1_BN_CTX& ctx) : ctx_(ctx), depth_(ctx.depth) {}
  ScratchFrame(const ScratchFrame&) = delete;
  ScratchFrame& operator=(const ScratchFrame&) = delete;
  ~ScratchFrame() { ctx_.depth = depth_; }

  // A number whose value is zero. When none is left the context fails with kRefused, so the answer is never written.
  Z1_BN& take();

  // A scratch number's array as a plain buffer of undefined content. NULL when the context has failed.
  uint32_t* take_words(uint32_t count);

 private:
  Z1_BN_CTX& ctx_;
  uint32_t depth_;
};

// A failed _new leaves NULL. _free ends what _new made and ignores NULL.
LayerStatus Z1_BN_new(Z1_BN** bn, Z_DMEM* dmem);
void Z1_BN_init(Z1_BN& bn, Z_DMEM* dmem);
void Z1_BN_free(Z1_BN* bn);
inline void dispose(Z1_BN* bn) { Z1_BN_free(bn); }

LayerStatus Z1_BN_CTX_new(Z1_BN_CTX** ctx, Z_DMEM* dmem);
void Z1_BN_CTX_init(Z1_BN_CTX& ctx, Z_DMEM* dmem);
void Z1_BN_CTX_free(Z1_BN_CTX* ctx);
inline void dispose(Z1_BN_CTX* ctx) { Z1_BN_CTX_free(ctx); }

Sticky Z1_BN_CTX_set_bnlib(Z1_BN_CTX& ctx, Z1_BN_LIB* lib);
inline Z_DMEM* Z1_BN_CTX_get_dmem(const Z1_BN_CTX& ctx) { return ctx.dmem; }

const Z1_BN& Z1_BN_value_one();

// Makes room for `words` words. A number that has to move keeps its value or becomes zero, and its old array is
// wiped. A failure leaves it as it was: kCannotExpand for static words, or the memory object's status.
enum class OldValue : bool { kDrop, kKeep };
Sticky z0_bn_wexpand2(Z1_BN& bn, uint32_t words, OldValue old_value, Z1_BN_CTX& ctx);

// Makes room likewise and zeroes the words from `used` up to `words`, for the kernels that read a fixed length.
Sticky zero_extend(Z1_BN& bn, uint32_t words, Z1_BN_CTX& ctx);

// Copying a number onto itself succeeds even on a failed context.
Sticky Z1_BN_copy(Z1_BN& dst, const Z1_BN& src, Z1_BN_CTX& ctx);

Sticky Z1_BN_set_word(Z1_BN& bn, uint32_t w, Z1_BN_CTX& ctx);
inline Sticky Z1_BN_set_ulong(Z1_BN& bn, uint32_t w, Z1_BN_CTX& ctx) { return Z1_BN_set_word(bn, w, ctx); }

// The magnitude, or 0xFFFFFFFF when it does not fit.
uint32_t Z1_BN_get_ulong(const Z1_BN& bn);

constexpr uint32_t Z0_BN_num_bits_word(uint32_t w) { return static_cast<uint32_t>(std::bit_width(w)); }
uint32_t Z1_BN_num_bits(const Z1_BN& bn);
inline uint32_t byte_length(const Z1_BN& bn) { return ceil_div(Z1_BN_num_bits(bn), 8); }

// Reads an unsigned big-endian number.
Sticky Z1_BN_bin2bn(Z1_BN& bn, Bytes bytes, Z1_BN_CTX& ctx);

// Writes the magnitude big-endian without leading zeros; an `out` without data only asks for the length. *out_len,
// if given, receives the length even with kBufferTooSmall, and 0 on a context that had failed before.
Sticky Z1_BN_bn2bin(uint32_t* out_len, MutableBytes out, const Z1_BN& bn, Z1_BN_CTX& ctx);

// The same with leading zeros, filling all of `out`.
Sticky write_padded(MutableBytes out, const Z1_BN& bn, Z1_BN_CTX& ctx);

// Negative, zero or positive as a is below, equal to or above b. On a failed context the first two answer 0 and the
// third the error's number, so a loop or verdict that rests on one must test the error too.
int32_t Z1_BN_cmp(const Z1_BN& a, const Z1_BN& b, const Z1_BN_CTX& ctx);
int32_t Z1_BN_ucmp(const Z1_BN& a, const Z1_BN& b, const Z1_BN_CTX& ctx);   // the magnitudes
int32_t Z1_BN_cmp_ulong(const Z1_BN& a, uint32_t b, const Z1_BN_CTX& ctx);  // the magnitude of a

}  // namespace velm
