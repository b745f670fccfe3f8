// RC5 with 32-bit words (RFC 2040).
#include <algorithm>
#include <utility>

#include "common/support/secret.h"
#include "symmetric/cipher/method.h"

namespace velm {
namespace {

// In bytes, so the key schedule's work array has 64 words.
constexpr size_t kMaxKeySize = 256;
constexpr int32_t kDefaultRounds = 12;
constexpr uint32_t kMaxRounds = 20;
constexpr uint32_t kP32 = 0xb7e15163;
constexpr uint32_t kQ32 = 0x9e3779b9;

// The schedule's size depends on the rounds, so the key area only points to it. Its first word is the number of
// rounds, and the table S follows.
using Rc5KeyArea = KeyArea<Block8, uint32_t*>;

// Two words for each round, and two that are added before the first: 12 rounds take 26.
constexpr size_t table_words(uint32_t rounds) { return 2 * size_t{rounds} + 2; }
// One word more than the table, for the count in front: 12 rounds take 27 words, 108 bytes.
constexpr size_t schedule_size(uint32_t rounds) { return (1 + table_words(rounds)) * sizeof(uint32_t); }

// The amounts are whole data words, of which only the low five bits count. The remainder also
// keeps the cast from giving a negative amount, which would turn the other way.
VELM_INLINE constexpr uint32_t rotate_left(uint32_t word, uint32_t amount) {
  return std::rotl(word, static_cast<int>(amount % 32));
}

VELM_INLINE constexpr uint32_t rotate_right(uint32_t word, uint32_t amount) {
  return std::rotr(word, static_cast<int>(amount % 32));
}

// RFC 2040, 5.
void z0_rc5_32_set_key(uint32_t* schedule, Bytes key, uint32_t rounds) {
  // Clean-up and the round functions learn the table's length from this word alone.
  schedule[0] = rounds;
  const std::span s(schedule + 1, table_words(rounds));
  s[0] = kP32;
  for (size_t i = 1; i < s.size(); ++i) s[i] = s[i - 1] + kQ32;

  Wiped<std::array<uint32_t, kMaxKeySize / sizeof(uint32_t)>> l;
  // The key must not be empty: with no key words, j below would never return to 0 and would run
  // off the array. The caller returns early for that case.
  const size_t key_words = ceil_div(key.size(), sizeof(uint32_t));
  // Bytes fill each word from its low end, and |= needs words that start at zero. The key 01 02 03
  // 04 05 gives 0x04030201 and 0x00000005.
  for (size_t i = 0; i < key.size(); ++i) l[i / 4] |= uint32_t{key[i]} << (8 * (i % 4));

  uint32_t a = 0;
  uint32_t b = 0;
  // Three passes over the longer array, while the shorter one repeats. With 12 rounds and a
  // 16-byte key that is 78 steps over 26 and 4 words.
  for (size_t step = 0, i = 0, j = 0; step < 3 * std::max(s.size(), key_words); ++step) {
    a = s[i] = rotate_left(s[i] + a + b, 3);
    // Both the sum and the amount use the a just computed, so the two lines can't be swapped.
    b = l[j] = rotate_left(l[j] + a + b, a + b);
    if (++i == s.size()) i = 0;
    if (++j == key_words) j = 0;
  }
}

// Takes the pointer out of the key area before freeing, so a second call finds nothing to do.
void z0_cipher_rc5_32_cleanup(Z1_CIPH_CTX& ctx) {
  uint32_t* schedule = std::exchange(static_cast<Rc5KeyArea*>(ctx.key_area)->sched, nullptr);
  if (schedule != nullptr) Z_DMEM_zfree(schedule, schedule_size(schedule[0]), ctx.mem);
  ctx.sched = nullptr;
}

LayerStatus z0_cipher_rc5_32_set_key(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  uint32_t*& schedule = Rc5KeyArea::lay_out(ctx, iv, flags);
  ctx.sched = schedule;
  turn_direction(ctx, flags);
  if (ctx.param <= 0) ctx.param = kDefaultRounds;
  if (ctx.key_len > kMaxKeySize) return LayerStatus::kBadLength;
  // Without a key the call changes only the rest of the context, and a schedule from before stays
  // in use.
  if (key.empty()) return LayerStatus::kOk;

  // The cap holds for the schedule, not for ctx.param: 0 became 12 above, 16 stays 16, and 40
  // gives 20.
  const uint32_t rounds = std::min<uint32_t>(ctx.param, kMaxRounds);
  // A schedule for 16 rounds is reused for 12, and its first word then says 12. A later request
  // for 16 therefore allocates again.
  if (schedule != nullptr && schedule[0] >= rounds) {
    wipe(schedule, schedule_size(schedule[0]));  // fewer rounds would leave a tail that no clean-up knows of
  } else {
    // Clears both pointers first, so a failed allocation does not leave the key area with a freed
    // schedule.
    z0_cipher_rc5_32_cleanup(ctx);
    TRY(Z_DMEM_malloc(&ctx.sched, schedule_size(rounds), ctx.mem, kZeroFill));
    // The key area needs the address too, since clean-up frees the schedule through it.
    schedule = static_cast<uint32_t*>(ctx.sched);
  }
  z0_rc5_32_set_key(schedule, key, rounds);
  return LayerStatus::kOk;
}

// RFC 2040, 6.
template <bool kEncrypts, bool kUnrolled>
class Rounds {
 public:
  using Block = Block8;

  explicit Rounds(const void* sched) : schedule_(static_cast<const uint32_t*>(sched)) {}

  Block operator()(const Block& block) const {
    const uint32_t* s = schedule_ + 1;
    uint32_t a = block[0];
    uint32_t b = block[1];
    if constexpr (kEncrypts) {
      a += s[0];
      b += s[1];
      for_each_round([&](size_t round) VELM_INLINE {
        // The second line uses the new a. Decryption can therefore undo b first, while the a that
        // set its rotation is still at hand.
        a = rotate_left(a ^ b, b) + s[2 * round];
        b = rotate_left(b ^ a, a) + s[2 * round + 1];
      });
      return {{a, b}};
    } else {
      for_each_round([&](size_t round) VELM_INLINE {
        b = rotate_right(b - s[2 * round + 1], a) ^ a;
        a = rotate_right(a - s[2 * round], b) ^ b;
      });
      return {{a - s[0], b - s[1]}};
    }
  }

 private:
  // The rounds count from 1, and decryption takes them from the top.
  template <class Step>
  VELM_INLINE void for_each_round(Step step) const {
    const size_t rounds = schedule_[0];
    if constexpr (kUnrolled) {
      unroll<kMaxRounds>([&](size_t i) VELM_INLINE {
        const size_t round = kEncrypts ? i + 1 : kMaxRounds - i;
        // All 20 steps are laid out and the surplus is skipped. With 12 rounds, encryption passes
        // over 13 to 20 at its end, decryption over 20 to 13 at its start. A count above 20 would
        // lose rounds, which the cap in the key setup prevents.
        if (round <= rounds) step(round);
      });
    } else {
      for (size_t i = 0; i < rounds; ++i) step(kEncrypts ? i + 1 : rounds - i);
    }
  }

  const uint32_t* schedule_;
};

// Both variants, and both directions, read the same schedule, so one key setup and one clean-up
// serve them all.
template <bool kUnrolled>
struct Rc5 {
  using Encrypt = Rounds<true, kUnrolled>;
  using Decrypt = Rounds<false, kUnrolled>;
  static constexpr Z1_CIPH_METH kRecord = {
      .max_key_len = 255,
      .def_key_len = 16,
      .min_key_len = 1,
      .key_area_size = sizeof(Rc5KeyArea),
      .set_key = z0_cipher_rc5_32_set_key,
      .cleanup = z0_cipher_rc5_32_cleanup,
      .flags = kUnrolled ? Z1_CIPH_METH::kUnrolledRounds : 0,
  };
  static constexpr auto kSetKeyEnc = z0_cipher_rc5_32_set_key;
};

using Fast = Rc5<true>;
using Small = Rc5<false>;

// CBC has the identifier of RFC 2040. The other modes have none, and take arcs below it as those of RC2 do.
constexpr auto kEcbOid = oid<1, 2, 840, 113549, 3, 8, 200>;
constexpr auto kCbcOid = oid<1, 2, 840, 113549, 3, 8>;
constexpr auto kCfbOid = oid<1, 2, 840, 113549, 3, 8, 201>;
constexpr auto kOfbOid = oid<1, 2, 840, 113549, 3, 8, 202>;

}  // namespace

constexpr Z1_CIPH_METH kRc5EcbFast = block_method<Fast, Mode::kEcb>("rc5-32-ecb C fast", kEcbOid);
constexpr Z1_CIPH_METH kRc5CbcFast = block_method<Fast, Mode::kCbc>("rc5-32-cbc C fast", kCbcOid);
constexpr Z1_CIPH_METH kRc5CfbFast = block_method<Fast, Mode::kCfb>("rc5-32-cfb64 C fast", kCfbOid);
constexpr Z1_CIPH_METH kRc5OfbFast = block_method<Fast, Mode::kOfb>("rc5-32-ofb64 C fast", kOfbOid);

// These share the identifiers of the fast records, so only the name tells the two sets apart.
constexpr Z1_CIPH_METH kRc5EcbSmall = block_method<Small, Mode::kEcb>("rc5-32-ecb C small", kEcbOid);
constexpr Z1_CIPH_METH kRc5CbcSmall = block_method<Small, Mode::kCbc>("rc5-32-cbc C small", kCbcOid);
constexpr Z1_CIPH_METH kRc5CfbSmall = block_method<Small, Mode::kCfb>("rc5-32-cfb64 C small", kCfbOid);
constexpr Z1_CIPH_METH kRc5OfbSmall = block_method<Small, Mode::kOfb>("rc5-32-ofb64 C small", kOfbOid);

}  // namespace velm
