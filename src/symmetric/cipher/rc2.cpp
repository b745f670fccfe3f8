// RC2 (RFC 2268).
#include "common/support/secret.h"
#include "symmetric/cipher/method.h"

namespace velm {
namespace {

constexpr uint8_t kMaxKeySize = 128;
// 1024 bits, the whole of the expanded key buffer.
constexpr int32_t kMaxEffectiveBits = 8 * kMaxKeySize;
constexpr size_t kMixingRounds = 16;
// Left rotation of each word in a mixing step, indexed by the word's own number.
constexpr int kRotations[] = {1, 2, 3, 5};

// clang-format off
constexpr uint8_t pitable[256] = {
    0xd9, 0x78, 0xf9, 0xc4, 0x19, 0xdd, 0xb5, 0xed, 0x28, 0xe9, 0xfd, 0x79, 0x4a, 0xa0, 0xd8, 0x9d,
    0xc6, 0x7e, 0x37, 0x83, 0x2b, 0x76, 0x53, 0x8e, 0x62, 0x4c, 0x64, 0x88, 0x44, 0x8b, 0xfb, 0xa2,
    0x17, 0x9a, 0x59, 0xf5, 0x87, 0xb3, 0x4f, 0x13, 0x61, 0x45, 0x6d, 0x8d, 0x09, 0x81, 0x7d, 0x32,
    0xbd, 0x8f, 0x40, 0xeb, 0x86, 0xb7, 0x7b, 0x0b, 0xf0, 0x95, 0x21, 0x22, 0x5c, 0x6b, 0x4e, 0x82,
    0x54, 0xd6, 0x65, 0x93, 0xce, 0x60, 0xb2, 0x1c, 0x73, 0x56, 0xc0, 0x14, 0xa7, 0x8c, 0xf1, 0xdc,
    0x12, 0x75, 0xca, 0x1f, 0x3b, 0xbe, 0xe4, 0xd1, 0x42, 0x3d, 0xd4, 0x30, 0xa3, 0x3c, 0xb6, 0x26,
    0x6f, 0xbf, 0x0e, 0xda, 0x46, 0x69, 0x07, 0x57, 0x27, 0xf2, 0x1d, 0x9b, 0xbc, 0x94, 0x43, 0x03,
    0xf8, 0x11, 0xc7, 0xf6, 0x90, 0xef, 0x3e, 0xe7, 0x06, 0xc3, 0xd5, 0x2f, 0xc8, 0x66, 0x1e, 0xd7,
    0x08, 0xe8, 0xea, 0xde, 0x80, 0x52, 0xee, 0xf7, 0x84, 0xaa, 0x72, 0xac, 0x35, 0x4d, 0x6a, 0x2a,
    0x96, 0x1a, 0xd2, 0x71, 0x5a, 0x15, 0x49, 0x74, 0x4b, 0x9f, 0xd0, 0x5e, 0x04, 0x18, 0xa4, 0xec,
    0xc2, 0xe0, 0x41, 0x6e, 0x0f, 0x51, 0xcb, 0xcc, 0x24, 0x91, 0xaf, 0x50, 0xa1, 0xf4, 0x70, 0x39,
    0x99, 0x7c, 0x3a, 0x85, 0x23, 0xb8, 0xb4, 0x7a, 0xfc, 0x02, 0x36, 0x5b, 0x25, 0x55, 0x97, 0x31,
    0x2d, 0x5d, 0xfa, 0x98, 0xe3, 0x8a, 0x92, 0xae, 0x05, 0xdf, 0x29, 0x10, 0x67, 0x6c, 0xba, 0xc9,
    0xd3, 0x00, 0xe6, 0xcf, 0xe1, 0x9e, 0xa8, 0x2c, 0x63, 0x16, 0x01, 0x3f, 0x58, 0xe2, 0x89, 0xa9,
    0x0d, 0x38, 0x34, 0x1b, 0xab, 0x33, 0xff, 0xb0, 0xbb, 0x48, 0x0c, 0x5f, 0xb9, 0xb1, 0xcd, 0x2e,
    0xc5, 0xf3, 0xdb, 0x47, 0xe5, 0xa5, 0x9c, 0x77, 0x0a, 0xa6, 0x20, 0x68, 0xfe, 0x7f, 0xc1, 0xad,
};
// clang-format on

struct Schedule {
  // Each mixing round takes four keys in turn, while a mashing step picks one by data. They are
  // widened to 32 bits here, but the upper halves stay zero.
  std::array<uint32_t, 4 * kMixingRounds> keys;  // 16 bits in each
  uint32_t reserved;
};

using Rc2KeyArea = KeyArea<Block8, Schedule>;

// RFC 2268, 2.
void z0_rc2_set_key(Schedule& schedule, Bytes key, uint32_t effective_bits) {
  // The key must have 1 to 128 bytes and effective_bits must lie in 1 to 1024, or the indexes
  // below leave the buffer. For 63 effective bits, t8 is 8 and tm is 0xff >> 1 = 0x7f; for a
  // multiple of 8, tm is 0xff.
  const size_t t = key.size();
  const size_t t8 = ceil_div(effective_bits, 8);
  const uint32_t tm = 0xff >> (8 * t8 - effective_bits);

  Secret<kMaxKeySize> l;
  copy_bytes(l.data(), key);
  // Stretches the key to 128 bytes, each new byte depending on the one before it and the one t
  // places back. A full-length key skips this loop.
  for (size_t i = t; i < l.size(); ++i) l[i] = pitable[(l[i - 1] + l[i - t]) & 0xff];
  // This is where the effective length bites: the last t8 bytes, the first of them masked,
  // determine everything below. With 40 bits, t8 is 5, so l[123] is replaced here and the next
  // loop refills l[122] down to l[0]. With 1024 bits only l[0] changes and that loop does nothing.
  l[l.size() - t8] = pitable[l[l.size() - t8] & tm];
  for (size_t i = l.size() - t8; i-- > 0;) l[i] = pitable[l[i + 1] ^ l[i + t8]];
  for (size_t i = 0; i < schedule.keys.size(); ++i) schedule.keys[i] = load<kLittle, uint16_t>(&l[2 * i]);
}

// An empty key keeps the schedule already in the area, so a call can change only the IV or the
// direction. One schedule serves both directions, which is why the result of turn_direction is not
// needed.
LayerStatus z0_cipher_rc2_set_key(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  Schedule& schedule = Rc2KeyArea::lay_out(ctx, iv, flags);
  if (ctx.key_len > kMaxKeySize) return LayerStatus::kBadLength;
  if (!key.empty()) {
    if (ctx.param < 0 || ctx.param > kMaxEffectiveBits) return LayerStatus::kBadLength;
    // A param of 0 stands for the full 1024 bits, whatever the key's length; it must not reach the
    // expansion as 0.
    z0_rc2_set_key(schedule, key, ctx.param != 0 ? ctx.param : kMaxEffectiveBits);
  }
  turn_direction(ctx, flags);
  return LayerStatus::kOk;
}

// The block as the words R[0] to R[3] of RFC 2268, and the steps of its sections 3 and 4.
class Words {
 public:
  VELM_INLINE Words(const Block8& block, const Schedule& schedule)
      : r_{narrow(block[0]), narrow(block[0] >> 16), narrow(block[1]), narrow(block[1] >> 16)}, k_(schedule.keys) {}

  VELM_INLINE Block8 block() const { return {{r_[0] | uint32_t{r_[1]} << 16, r_[2] | uint32_t{r_[3]} << 16}}; }

  // One mixing round, and the mashing round that follows the fifth and the eleventh.
  VELM_INLINE void forward(size_t round) {
    // The steps run from word 0 to word 3, and each reads words that earlier steps have changed.
    // The sum is cut to 16 bits before the rotation, since rotating a 32-bit value would lose the
    // wrap-around.
    unroll<4>([&](size_t i) VELM_INLINE { r_[i] = std::rotl(narrow(r_[i] + mix(round, i)), kRotations[i]); });
    if (is_mashed(round)) unroll<4>([&](size_t i) VELM_INLINE { r_[i] = narrow(r_[i] + mash(i)); });
  }

  // Undoes forward() for the same round: mashing first, then mixing, each from word 3 down to word
  // 0. A step never reads the word it changes, so the other three are as they were in the forward
  // step and mix() or mash() gives the same value again.
  VELM_INLINE void backward(size_t round) {
    if (is_mashed(round)) unroll<4>([&](size_t n) VELM_INLINE { r_[3 - n] = narrow(r_[3 - n] - mash(3 - n)); });
    unroll<4>([&](size_t n) VELM_INLINE {
      const size_t i = 3 - n;
      r_[i] = narrow(std::rotr(r_[i], kRotations[i]) - mix(round, i));
    });
  }

 private:
  static constexpr uint16_t narrow(uint32_t word) { return static_cast<uint16_t>(word); }
  static constexpr bool is_mashed(size_t round) { return round == 4 || round == 10; }

  // The subtraction may wrap below zero, which is harmless because 4 divides the range of size_t:
  // for i = 0 and distance 1 the result is word 3.
  VELM_INLINE uint32_t before(size_t i, size_t distance) const { return r_[(i - distance) % 4]; }
  // The low six bits of the preceding word select the key: 0x1234 selects key 52.
  VELM_INLINE uint32_t mash(size_t i) const { return k_[before(i, 1) % k_.size()]; }
  // Bit by bit, the preceding word chooses between the words two and three places back. The
  // complement sets the upper 16 bits, but the AND with a 16-bit word clears them. Round 15 uses
  // the last keys, 60 to 63.
  VELM_INLINE uint32_t mix(size_t round, size_t i) const {
    return k_[4 * round + i] + (before(i, 1) & before(i, 2)) + (~before(i, 1) & before(i, 3));
  }

  std::array<uint16_t, 4> r_;
  // A reference, so the schedule must outlive this object.
  const std::array<uint32_t, 4 * kMixingRounds>& k_;
};

// kUnrolledRounds must divide 16, or the last pass would run beyond the final round and its keys.
template <bool kEncrypts, size_t kUnrolledRounds>
class Rounds {
 public:
  using Block = Block8;

  explicit Rounds(const void* sched) : schedule_(*static_cast<const Schedule*>(sched)) {}

  Block operator()(const Block& block) const {
    Words words(block, schedule_);
    for (size_t done = 0; done < kMixingRounds; done += kUnrolledRounds) {
      unroll<kUnrolledRounds>([&](size_t i) VELM_INLINE {
        if (kEncrypts) {
          words.forward(done + i);
        } else {
          // Decryption takes the rounds from 15 down to 0, so the mashing after rounds 10 and 4 is
          // undone at the matching points.
          words.backward(kMixingRounds - 1 - (done + i));
        }
      });
    }
    return words.block();
  }

 private:
  const Schedule& schedule_;
};

// The parameter changes only how the rounds are looped: 16 gives a single pass with all rounds
// laid out, 1 gives sixteen passes over one round.
template <size_t kUnrolledRounds>
struct Rc2 {
  using Encrypt = Rounds<true, kUnrolledRounds>;
  using Decrypt = Rounds<false, kUnrolledRounds>;
  static constexpr Z1_CIPH_METH kRecord = {
      .max_key_len = kMaxKeySize,
      .def_key_len = 16,
      .min_key_len = 1,
      .key_area_size = sizeof(Rc2KeyArea),
      .set_key = z0_cipher_rc2_set_key,
  };
  // The same function as for ECB and CBC, since the schedule does not depend on the direction.
  static constexpr auto kSetKeyEnc = z0_cipher_rc2_set_key;
};

using Fast = Rc2<kMixingRounds>;
using Small = Rc2<1>;

// The CBC identifier is a prefix of the other three, which add one last number to it.
constexpr auto kEcbOid = oid<1, 2, 840, 113549, 3, 2, 200>;
constexpr auto kCbcOid = oid<1, 2, 840, 113549, 3, 2>;
constexpr auto kCfbOid = oid<1, 2, 840, 113549, 3, 2, 201>;
constexpr auto kOfbOid = oid<1, 2, 840, 113549, 3, 2, 202>;

}  // namespace

// Fast and small records of a mode share identifier, key set-up and key area layout; they differ
// in name and in the transforms they run.
constexpr Z1_CIPH_METH kRc2EcbFast = block_method<Fast, Mode::kEcb>("rc2-ecb C fast", kEcbOid);
constexpr Z1_CIPH_METH kRc2CbcFast = block_method<Fast, Mode::kCbc>("rc2-cbc C fast", kCbcOid);
constexpr Z1_CIPH_METH kRc2CfbFast = block_method<Fast, Mode::kCfb>("rc2-cfb64 C fast", kCfbOid);
constexpr Z1_CIPH_METH kRc2OfbFast = block_method<Fast, Mode::kOfb>("rc2-ofb64 C fast", kOfbOid);

constexpr Z1_CIPH_METH kRc2EcbSmall = block_method<Small, Mode::kEcb>("rc2-ecb C small", kEcbOid);
constexpr Z1_CIPH_METH kRc2CbcSmall = block_method<Small, Mode::kCbc>("rc2-cbc C small", kCbcOid);
constexpr Z1_CIPH_METH kRc2CfbSmall = block_method<Small, Mode::kCfb>("rc2-cfb64 C small", kCfbOid);
constexpr Z1_CIPH_METH kRc2OfbSmall = block_method<Small, Mode::kOfb>("rc2-ofb64 C small", kOfbOid);

}  // namespace velm
