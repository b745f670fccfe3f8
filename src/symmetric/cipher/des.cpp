// DES (FIPS 46-3) and triple DES (SP 800-67). Parity bits are ignored, and weak keys are the caller's concern.
#include <algorithm>

#include "symmetric/cipher/des_tables.h"
#include "symmetric/cipher/method.h"
#include "symmetric/cipher/table_rows.h"

namespace velm {
namespace {

using namespace des;

constexpr uint8_t kKeySize = 8;

// The 48 key bits of a round, each six where their box takes its input from the half block.
struct RoundKey {
  uint32_t odd_boxes;
  uint32_t even_boxes;
};

struct Schedule {
  const SpTables* sp;
  std::array<RoundKey, kRounds> keys;
};

// One schedule for DES, three for triple DES, in the order in which they run.
template <size_t kPasses>
struct alignas(8) Schedules : std::array<Schedule, kPasses> {};

struct Halves {
  uint32_t left;
  uint32_t right;
};

// Exchanges the bits of `low` that `mask` selects with those of `high` that lie `distance` further up.
VELM_INLINE inline void swap_bits(uint32_t& high, uint32_t& low, int distance, uint32_t mask) {
  const uint32_t difference = ((high >> distance) ^ low) & mask;
  low ^= difference;
  high ^= difference << distance;
}

// IP only shuffles the six bits that number a bit's place, which takes five exchanges.
VELM_INLINE inline Halves initial_permutation(const Block8& block) {
  Halves halves = {.left = block[1], .right = block[0]};
  swap_bits(halves.left, halves.right, 4, 0x0f0f0f0f);
  swap_bits(halves.right, halves.left, 16, 0x0000ffff);
  swap_bits(halves.left, halves.right, 2, 0x33333333);
  swap_bits(halves.right, halves.left, 8, 0x00ff00ff);
  swap_bits(halves.left, halves.right, 1, 0x55555555);
  return halves;
}

VELM_INLINE inline Block8 final_permutation(Halves halves) {
  swap_bits(halves.left, halves.right, 1, 0x55555555);
  swap_bits(halves.right, halves.left, 8, 0x00ff00ff);
  swap_bits(halves.left, halves.right, 2, 0x33333333);
  swap_bits(halves.right, halves.left, 16, 0x0000ffff);
  swap_bits(halves.left, halves.right, 4, 0x0f0f0f0f);
  return {{halves.right, halves.left}};
}

// PC-1 reads the key by columns just as IP does, so C and D are made of the bytes of IP's halves.
std::array<uint32_t, 2> permuted_choice_1(const uint8_t* key) {
  const Halves halves = initial_permutation(Block8::read(key));
  const auto left = [&](int byte) { return (halves.left >> (8 * byte)) & 0xff; };
  const auto right = [&](int byte) { return (halves.right >> (8 * byte)) & 0xff; };
  return {right(0) | left(0) << 8 | right(1) << 16 | (left(1) & 0xf) << 24,
          right(3) | left(2) << 8 | right(2) << 16 | (left(1) >> 4) << 24};
}

template <const auto& kPc2Tables>
void build_schedule(Schedule& schedule, const uint8_t* key) {
  schedule.sp = &z0_des_SPtrans;
  std::array<uint32_t, 2> half_keys = permuted_choice_1(key);
  for (size_t round = 0; round < kRounds; ++round) {
    const uint32_t turn = 1U + shifts2[round];
    const auto next_bits = [&](size_t half) VELM_INLINE {
      uint32_t& half_key = half_keys[half];
      half_key = (half_key >> turn | half_key << (kHalfKeyBits - turn)) & ((1U << kHalfKeyBits) - 1);
      size_t groups = chosen_bits(half, half_key);
      uint32_t bits = 0;
      for (const auto& table : kPc2Tables[half]) {
        bits |= table[groups % table.size()];
        groups /= table.size();
      }
      return bits;
    };
    const uint32_t c = next_bits(0);
    const uint32_t d = next_bits(1);
    schedule.keys[round] = {std::rotl((c & 0xffff) | d << 16, 2), std::rotl(c >> 16 | (d & 0xffff0000), 6)};
  }
}

using ScheduleBuilder = void (*)(Schedule& schedule, const uint8_t* key);
constexpr ScheduleBuilder z0_des_set_key = build_schedule<des_skb>;
constexpr ScheduleBuilder z0_des_set_key_small = build_schedule<des_skb_small>;

// Decryption is encryption with the round keys in reverse, so this turns either schedule into the other.
void z0_des_rev_key(Schedule& schedule) { std::reverse(schedule.keys.begin(), schedule.keys.end()); }

void z0_des3_rev_key(Schedules<3>& schedules) {
  for (Schedule& schedule : schedules) z0_des_rev_key(schedule);
  std::swap(schedules[0].keys, schedules[2].keys);
}

// Encrypt, decrypt, encrypt. With two keys the first serves again as the third.
void z0_des3_set_key(Schedules<3>& schedules, Bytes key) {
  for (size_t i = 0; i < schedules.size(); ++i) z0_des_set_key(schedules[i], &key[i * kKeySize % key.size()]);
  z0_des_rev_key(schedules[1]);
}

template <ScheduleBuilder kBuild, bool kConverts>
LayerStatus z0_cipher_des_set_key(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  Schedule& schedule = KeyArea<Block8, Schedules<1>>::lay_out(ctx, iv, flags)[0];
  if (ctx.key_len != kKeySize) return LayerStatus::kBadLength;
  if (!key.empty()) {
    kBuild(schedule, key.data());
    ctx.direction = kCipherEncrypt;
  }
  if (turn_direction(ctx, flags) && kConverts) z0_des_rev_key(schedule);
  return LayerStatus::kOk;
}

template <bool kConverts>
LayerStatus z0_cipher_des3_set_key(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  Schedules<3>& schedules = KeyArea<Block8, Schedules<3>>::lay_out(ctx, iv, flags);
  if (ctx.key_len != 2 * kKeySize && ctx.key_len != 3 * kKeySize) return LayerStatus::kBadLength;
  if (!key.empty()) {
    z0_des3_set_key(schedules, key);
    ctx.direction = kCipherEncrypt;
  }
  if (turn_direction(ctx, flags) && kConverts) z0_des3_rev_key(schedules);
  return LayerStatus::kOk;
}

using SpLookup = TableRows<kBoxes, 1U << kBoxInputBits>;

// The cipher function. The boxes fill different bits, so any of three operators joins them, and mixing the operators
// keeps the compiler from turning the tree into one long chain.
VELM_INLINE inline uint32_t f(const SpLookup& sp, uint32_t half, const RoundKey& key) {
  const auto s = [&](int box) VELM_INLINE {
    const uint32_t inputs = half ^ (box % 2 != 0 ? key.odd_boxes : key.even_boxes);
    return sp(box - 1, std::rotr(inputs, 4 * box - 2) & 0x3f);
  };
  return ((s(1) ^ s(3)) | (s(5) ^ s(7))) + ((s(2) ^ s(4)) | (s(6) ^ s(8)));
}

// Encrypts or decrypts, as the schedules have it. Between two passes the permutations would cancel out.
template <size_t kPasses, size_t kUnrolledRounds>
class Rounds {
 public:
  using Block = Block8;

  explicit Rounds(const void* sched) : schedules_(*static_cast<const Schedules<kPasses>*>(sched)) {}

  // A call costs little beside the rounds, so the modes share one copy of them.
  [[gnu::noinline]] Block operator()(Block block) const {
    const SpLookup sp(schedules_[0].sp);
    const Halves halves = initial_permutation(block);
    uint32_t left = std::rotl(halves.left, kHalfRotation);
    uint32_t right = std::rotl(halves.right, kHalfRotation);
    for (const Schedule& schedule : schedules_) {
      for (size_t round = 0; round < kRounds; round += kUnrolledRounds) {
        unroll<kUnrolledRounds / 2>([&](size_t pair) VELM_INLINE {
          left ^= f(sp, right, schedule.keys[round + 2 * pair]);
          right ^= f(sp, left, schedule.keys[round + 2 * pair + 1]);
        });
      }
      std::swap(left, right);
    }
    return final_permutation({std::rotr(left, kHalfRotation), std::rotr(right, kHalfRotation)});
  }

 private:
  const Schedules<kPasses>& schedules_;
};

template <size_t kPasses, size_t kUnrolledRounds, auto kSetKey, auto kSetKeyForEncryption>
struct Des {
  using Encrypt = Rounds<kPasses, kUnrolledRounds>;
  using Decrypt = Encrypt;
  static constexpr Z1_CIPH_METH kRecord = {
      .max_key_len = kPasses * kKeySize,
      .def_key_len = kPasses * kKeySize,
      .min_key_len = kPasses * kKeySize,
      .key_area_size = sizeof(KeyArea<Block8, Schedules<kPasses>>),
      .set_key = kSetKey,
  };
  static constexpr auto kSetKeyEnc = kSetKeyForEncryption;
};

using Fast = Des<1, kRounds, z0_cipher_des_set_key<z0_des_set_key, true>, z0_cipher_des_set_key<z0_des_set_key, false>>;
using Small =
    Des<1, 4, z0_cipher_des_set_key<z0_des_set_key, true>, z0_cipher_des_set_key<z0_des_set_key_small, false>>;
using TripleFast = Des<3, kRounds, z0_cipher_des3_set_key<true>, z0_cipher_des3_set_key<false>>;
using TripleSmall = Des<3, 4, z0_cipher_des3_set_key<true>, z0_cipher_des3_set_key<false>>;

constexpr auto kEcbOid = oid<1, 3, 14, 3, 2, 6>;
constexpr auto kCbcOid = oid<1, 3, 14, 3, 2, 7>;
constexpr auto kCfbOid = oid<1, 3, 14, 3, 2, 9>;
constexpr auto kOfbOid = oid<1, 3, 14, 3, 2, 8>;
constexpr auto kTripleEcbOid = oid<1, 3, 14, 3, 2, 33>;
constexpr auto kTripleCbcOid = oid<1, 2, 840, 113549, 3, 7>;
constexpr auto kTripleCfbOid = oid<1, 3, 14, 3, 2, 61>;
constexpr auto kTripleOfbOid = oid<1, 3, 14, 3, 2, 63>;

}  // namespace

constexpr Z1_CIPH_METH kDesEcbFast = block_method<Fast, Mode::kEcb>("des-ecb C fast", kEcbOid);
constexpr Z1_CIPH_METH kDesCbcFast = block_method<Fast, Mode::kCbc>("des-cbc C fast", kCbcOid);
constexpr Z1_CIPH_METH kDesCfbFast = block_method<Fast, Mode::kCfb>("des-cfb64 C fast", kCfbOid);
constexpr Z1_CIPH_METH kDesOfbFast = block_method<Fast, Mode::kOfb>("des-ofb64 C fast", kOfbOid);

constexpr Z1_CIPH_METH kDesEcbSmall = block_method<Small, Mode::kEcb>("des-ecb C small", kEcbOid);
constexpr Z1_CIPH_METH kDesCbcSmall = block_method<Small, Mode::kCbc>("des-cbc C small", kCbcOid);
constexpr Z1_CIPH_METH kDesCfbSmall = block_method<Small, Mode::kCfb>("des-cfb64 C small", kCfbOid);
constexpr Z1_CIPH_METH kDesOfbSmall = block_method<Small, Mode::kOfb>("des-ofb64 C small", kOfbOid);

constexpr Z1_CIPH_METH kDes3EcbFast = block_method<TripleFast, Mode::kEcb>("des3-ecb C fast", kTripleEcbOid);
constexpr Z1_CIPH_METH kDes3CbcFast = block_method<TripleFast, Mode::kCbc>("des3-cbc C fast", kTripleCbcOid);
constexpr Z1_CIPH_METH kDes3CfbFast = block_method<TripleFast, Mode::kCfb>("des3-cfb64 C fast", kTripleCfbOid);
constexpr Z1_CIPH_METH kDes3OfbFast = block_method<TripleFast, Mode::kOfb>("des3-ofb64 C fast", kTripleOfbOid);

constexpr Z1_CIPH_METH kDes3EcbSmall = block_method<TripleSmall, Mode::kEcb>("des3-ecb C small", kTripleEcbOid);
constexpr Z1_CIPH_METH kDes3CbcSmall = block_method<TripleSmall, Mode::kCbc>("des3-cbc C small", kTripleCbcOid);
constexpr Z1_CIPH_METH kDes3CfbSmall = block_method<TripleSmall, Mode::kCfb>("des3-cfb64 C small", kTripleCfbOid);
constexpr Z1_CIPH_METH kDes3OfbSmall = block_method<TripleSmall, Mode::kOfb>("des3-ofb64 C small", kTripleOfbOid);

}  // namespace velm
