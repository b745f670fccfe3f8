// SHA-224, SHA-256, SHA-384 and SHA-512, FIPS 180-2: one algorithm on words of 32 or of 64 bits.
#include "common/support/oid.h"
#include "symmetric/digest/chaining.h"
#include "symmetric/digest/drivers.h"
#include "symmetric/digest/methods.h"
#include "symmetric/digest/sha2_constants.h"

namespace velm {
namespace {

// The unrolled rounds keep the sixteen words of the message schedule among the working variables, where the processor
// has registers enough: the PowerPC has 32. With the 16 of x86-64 the compiler spills them, and it is faster to compute
// the whole schedule ahead of the rounds, and to unroll these only as far as the names of the variables go round.
#if defined(__x86_64__)
constexpr bool kScheduleAhead = true;
#else
constexpr bool kScheduleAhead = false;
#endif

// The three distances of a sigma function.
struct Sigma {
  int first;
  int second;
  int third;
};

// 4.1.2 and 4.1.3.
struct Sha256 {
  using Word = uint32_t;
  static constexpr size_t kRounds = 64;
  static constexpr Sigma kBigSigma[] = {{2, 13, 22}, {6, 11, 25}};
  static constexpr Sigma kSmallSigma[] = {{7, 18, 3}, {17, 19, 10}};
};
struct Sha512 {
  using Word = uint64_t;
  static constexpr size_t kRounds = 80;
  static constexpr Sigma kBigSigma[] = {{28, 34, 39}, {14, 18, 41}};
  static constexpr Sigma kSmallSigma[] = {{1, 8, 7}, {19, 61, 6}};
};

template <class Shape>
struct Sha2 : Shape {
  using typename Shape::Word;
  using State = Sha2State<Word>;
  using Shape::kRounds;
  static constexpr size_t kVariables = std::tuple_size_v<State>;

  static constexpr auto kConstants = [] {
    std::array<Word, kRounds> k{};
    for (size_t t = 0; t < kRounds; ++t) k[t] = static_cast<Word>(z0_sha512_table[t] >> (64 - 8 * sizeof(Word)));
    return k;
  }();

  template <size_t kWhich>
  VELM_INLINE static Word big_sigma(Word x) {
    constexpr Sigma kBy = Shape::kBigSigma[kWhich];
    return std::rotr(x, kBy.first) ^ std::rotr(x, kBy.second) ^ std::rotr(x, kBy.third);
  }

  template <size_t kWhich>
  VELM_INLINE static Word small_sigma(Word x) {
    constexpr Sigma kBy = Shape::kSmallSigma[kWhich];
    return std::rotr(x, kBy.first) ^ std::rotr(x, kBy.second) ^ (x >> kBy.third);
  }

  // 6.2.2 and 6.4.2, step 1, as the rounds go: word t replaces word t - 16 of the window.
  VELM_INLINE static Word schedule(Window<Word>& w, const uint8_t* block, size_t t) {
    if (t < 16) return w[t] = load<kBig, Word>(block + sizeof(Word) * t);
    return w[t % 16] += small_sigma<0>(w[(t - 15) % 16]) + w[(t - 7) % 16] + small_sigma<1>(w[(t - 2) % 16]);
  }

  // A round, whose names are those of round t; `added` is K_t + W_t.
  VELM_INLINE static void round(State& variables, Word added, size_t t) {
    const auto [a, b, c, d, e, f, g, h] = named_in_round(variables, t);
    h += added + choose(e, f, g) + big_sigma<1>(e);
    d += h;
    h += big_sigma<0>(a) + (b ^ ((a ^ b) & (b ^ c)));
  }

  VELM_INLINE static void step(State& variables, Window<Word>& w, const uint8_t* block, size_t t) {
    round(variables, kConstants[t] + schedule(w, block, t), t);
  }

  VELM_INLINE static void rounds_after_schedule(State& variables, const uint8_t* block) {
    std::array<Word, kRounds> w;
    for (size_t t = 0; t < 16; ++t) w[t] = load<kBig, Word>(block + sizeof(Word) * t);
    for (size_t t = 16; t < kRounds; ++t) {
      w[t] = small_sigma<1>(w[t - 2]) + w[t - 7] + small_sigma<0>(w[t - 15]) + w[t - 16];
    }
    // Eight rounds bring the names back to where they started, so a turn of the loop is eight rounds.
    for (size_t turn = 0; turn < kRounds; turn += kVariables) {
      unroll<kVariables>([&](auto i) VELM_INLINE { round(variables, kConstants[turn + i] + w[turn + i], i); });
    }
  }

  using Rounds = Compression<State, kRounds, step>;
  static constexpr auto kFast = kScheduleAhead ? compress_blocks<State, rounds_after_schedule> : Rounds::kFast;
  static constexpr auto kSmall = Rounds::kSmall;
};

constexpr auto z0_sha256_block_C_fast = Sha2<Sha256>::kFast;
constexpr auto z0_sha256_block_C_small = Sha2<Sha256>::kSmall;
constexpr auto z0_sha512_block_C_i32_fast = Sha2<Sha512>::kFast;
constexpr auto z0_sha512_block_C_small = Sha2<Sha512>::kSmall;

// A member of the family. kArc is the last of its identifier, under NIST's arc for hash algorithms.
template <const auto& kInitial, size_t kBits, uint32_t kArc>
struct Member {
  template <auto kBlock>
  static constexpr Z1_DGST_METH method(const char* name, const DigestDriver& driver) {
    return ChainedHash<kInitial, kBlock, kBig, kBits / 8>::method(name, oid<2, 16, 840, 1, 101, 3, 4, 2, kArc>, driver,
                                                                  Z1_DGST_METH::kTypeSha);
  }
};

using Of224 = Member<kSha224Initial, 224, 4>;
using Of256 = Member<kSha256Initial, 256, 1>;
using Of384 = Member<kSha384Initial, 384, 2>;
using Of512 = Member<kSha512Initial, 512, 3>;

}  // namespace

constexpr Z1_DGST_METH kSha224Fast = Of224::method<z0_sha256_block_C_fast>("sha224 C fast", z0_digest_g64b_fast);
constexpr Z1_DGST_METH kSha224Small = Of224::method<z0_sha256_block_C_small>("sha224 C small", z0_digest_g64b_small);
constexpr Z1_DGST_METH kSha256Fast = Of256::method<z0_sha256_block_C_fast>("sha256 C fast", z0_digest_g64b_fast);
constexpr Z1_DGST_METH kSha256Small = Of256::method<z0_sha256_block_C_small>("sha256 C small", z0_digest_g64b_small);
constexpr Z1_DGST_METH kSha384Fast =
    Of384::method<z0_sha512_block_C_i32_fast>("sha384 C i32 fast", z0_digest_g128b_small);
constexpr Z1_DGST_METH kSha384Small = Of384::method<z0_sha512_block_C_small>("sha384 C small", z0_digest_g128b_small);
constexpr Z1_DGST_METH kSha512Fast =
    Of512::method<z0_sha512_block_C_i32_fast>("sha512 C i32 fast", z0_digest_g128b_small);
constexpr Z1_DGST_METH kSha512Small = Of512::method<z0_sha512_block_C_small>("sha512 C small", z0_digest_g128b_small);

}  // namespace velm
