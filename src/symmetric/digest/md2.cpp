// MD2, RFC 1319. The fast form keeps each byte in a 32-bit cell, the small form in a byte.
#include <algorithm>
#include <array>

#include "common/support/oid.h"
#include "common/support/secret.h"
#include "symmetric/digest/drivers.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

constexpr size_t kBlockSize = 16;
constexpr size_t kRounds = 18;

// The permutation that is built from the digits of pi.
// clang-format off
template <class Cell>
constexpr Cell kSubstitution[256] = {
     41,  46,  67, 201, 162, 216, 124,   1,  61,  54,  84, 161, 236, 240,   6,  19,
     98, 167,   5, 243, 192, 199, 115, 140, 152, 147,  43, 217, 188,  76, 130, 202,
     30, 155,  87,  60, 253, 212, 224,  22, 103,  66, 111,  24, 138,  23, 229,  18,
    190,  78, 196, 214, 218, 158, 222,  73, 160, 251, 245, 142, 187,  47, 238, 122,
    169, 104, 121, 145,  21, 178,   7,  63, 148, 194,  16, 137,  11,  34,  95,  33,
    128, 127,  93, 154,  90, 144,  50,  39,  53,  62, 204, 231, 191, 247, 151,   3,
    255,  25,  48, 179,  72, 165, 181, 209, 215,  94, 146,  42, 172,  86, 170, 198,
     79, 184,  56, 210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116,   4, 241,
     69, 157, 112,  89, 100, 113, 135,  32, 134,  91, 207, 101, 230,  45, 168,   2,
     27,  96,  37, 173, 174, 176, 185, 246,  28,  70,  97, 105,  52,  64, 126,  15,
     85,  71, 163,  35, 221,  81, 175,  58, 195,  92, 249, 206, 186, 197, 234,  38,
     44,  83,  13, 110, 133,  40, 132,   9, 211, 223, 205, 244,  65, 129,  77,  82,
    106, 220,  55, 200, 108, 193, 171, 250,  36, 225, 123,   8,  12, 189, 177,  74,
    120, 136, 149, 139, 227,  99, 232, 109, 233, 203, 213, 254,  59,   0,  29,  57,
    242, 239, 183,  14, 102,  88, 208, 228, 166, 119, 114, 248, 235, 117,  75,  10,
     49,  68,  80, 180, 143, 237,  31,  26, 219, 153, 141,  51, 159,  17, 131,  20,
};
// clang-format on

template <class Cell>
struct Md2 {
  // The two arrays lie side by side from offset 0, and the packing exports them as one run of 32
  // numbers, so their order is part of the exported state.
  Cell checksum[kBlockSize];
  Cell hash[kBlockSize];

  // 3.2, as its erratum corrects it.
  void add_to_checksum(Bytes block) {
    // The last checksum byte carries over from the block before. From a zero state, the bytes 97
    // and 98 give kSubstitution[97] = 25 and then kSubstitution[98 ^ 25], entry 123, which is 226.
    Cell last = checksum[kBlockSize - 1];
    for (size_t i = 0; i < kBlockSize; ++i) last = checksum[i] ^= kSubstitution<Cell>[block[i] ^ last];
  }

  // 3.4
  template <class Byte>
  void compress(const Byte* block) {
    Wiped<std::array<Cell, 3 * kBlockSize>> x;
    for (size_t i = 0; i < kBlockSize; ++i) {
      x[i] = hash[i];
      x[kBlockSize + i] = block[i];
      x[2 * kBlockSize + i] = hash[i] ^ block[i];
    }
    size_t t = 0;
    for (size_t round = 0; round < kRounds; ++round) {
      // t runs on from cell to cell and from round to round, so the cells cannot be computed out
      // of order. With a zero hash the first cell becomes 41, and the second 0 ^ kSubstitution[41]
      // = 66.
      for (Cell& cell : x) t = cell ^= kSubstitution<Cell>[t];
      // Keeps t within the table: 250 in round 17 gives 267, which wraps to 11. The cells
      // themselves stay below 256 even when they are 32 bits wide, as they are XORed only with
      // table entries of that range.
      t = (t + round) % 256;
    }
    // Only the first third of the cells becomes the new hash.
    std::copy_n(x.begin(), kBlockSize, hash);
  }

  static void init(void* state) { *static_cast<Md2*>(state) = {}; }

  static void block(void* state, Bytes blocks) {
    Md2& self = *static_cast<Md2*>(state);
    // Relies on whole blocks; the driver holds any remainder back.
    while (!blocks.empty()) {
      const Bytes next = take(blocks, kBlockSize);
      self.add_to_checksum(next);
      self.compress(next.data());
    }
  }

  static void final(void* state, uint8_t* out) {
    Md2& self = *static_cast<Md2*>(state);
    // The checksum goes in as one more block after the padding. It is passed to compress directly,
    // because block would first fold it into the checksum itself.
    self.compress(self.checksum);
    for (const Cell cell : self.hash) *out++ = static_cast<uint8_t>(cell);
  }
};

// Of the packing only the stride differs between the forms, 4 bytes or 1, so either exports 32
// bytes.
template <class Cell>
constexpr digest_block kBlockSet = {
    .init = Md2<Cell>::init,
    .block = Md2<Cell>::block,
    .final = Md2<Cell>::final,
    .state_size = sizeof(Md2<Cell>),
    .packing = {.count = 2 * kBlockSize, .width = 1, .stride = sizeof(Cell)},
};

template <class Cell>
constexpr Z1_DGST_METH md2(const char* name) {
  return {
      .name = name,
      .oid = item_of(oid<1, 2, 840, 113549, 2, 2>),
      .length = kBlockSize,
      .block_size = kBlockSize,
      .driver = &z0_digest_g16_small,
      .block_set = &kBlockSet<Cell>,
      .type = Z1_DGST_METH::kTypeOther,
  };
}

}  // namespace

constexpr Z1_DGST_METH kMd2Fast = md2<uint32_t>("md2 C fast");
constexpr Z1_DGST_METH kMd2Small = md2<uint8_t>("md2 C small");

}  // namespace velm
