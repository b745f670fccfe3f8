// AES (FIPS 197), with each round as sixteen table lookups.
#include <algorithm>

#include "symmetric/cipher/aes_tables.h"
#include "symmetric/cipher/method.h"
#include "symmetric/cipher/table_rows.h"

namespace velm {
namespace {

using namespace aes;

// Expands AES keys and runs the rounds by lookups that do the byte substitution and column mixing
// together. Setting a key leaves the round keys, their number and the matching tables in a
// Schedule, and Rounds reads all three from there for each block. Encryption and decryption share
// the same round code and differ in tables, key order and shift. Fast, Small and Tiny pick the
// lookups, and block_method joins each to a mode.
constexpr size_t kColumns = 4;
constexpr size_t kMinRounds = 10;
constexpr size_t kMaxRounds = 14;

// The pointers carry no type, and each lookup casts them to the table layout it expects. A set
// must therefore go with the lookups of its own variant.
struct TableSet {
  const void* rounds;
  const void* last_round;
};

// The keys stand in the order in which Rounds uses them, whichever the direction. Keys of 16, 24
// and 32 bytes fill 11, 13 and 15 blocks.
struct Schedule {
  uint32_t rounds;
  uint32_t key_words;
  TableSet tables;  // of the direction that the keys are in
  Block16 keys[kMaxRounds + 1];
};

using AesKeyArea = KeyArea<Block16, Schedule>;

// Row 0 is the top byte of a column: in 0x11223344, row 1 holds 0x22.
VELM_INLINE constexpr uint32_t byte_in_row(size_t row, uint32_t column) { return (column >> (24 - 8 * row)) & 0xff; }
VELM_INLINE constexpr uint32_t placed_in_row(size_t row, uint32_t byte) { return byte << (24 - 8 * row); }

uint32_t sub_word(uint32_t word) {
  uint32_t result = 0;
  unroll<4>([&](size_t row) { result |= placed_in_row(row, z0_aes_sbox[byte_in_row(row, word)]); });
  return result;
}

// FIPS 197, 5.2.
void z0_aes_set_key(Schedule& schedule, Bytes key) {
  const auto key_words = static_cast<uint32_t>(key.size() / sizeof(uint32_t));
  schedule.key_words = key_words;
  // Key words of 4, 6 or 8 give 10, 12 or 14 rounds.
  schedule.rounds = key_words + 6;
  const auto w = [&](size_t i) -> uint32_t& { return schedule.keys[i / kColumns][i % kColumns]; };

  for (size_t i = 0; i < key_words; ++i) w(i) = load<kBig>(&key[i * sizeof(uint32_t)]);
  const uint8_t* constant = Rcon.data();
  uint32_t word = w(key_words - 1);
  // `word` carries the word before w(i), and `phase` is i modulo key_words. A 16-byte key fills
  // words 4 to 43 and uses ten constants.
  for (size_t i = key_words, phase = 0; i < kColumns * (schedule.rounds + 1); ++i) {
    if (phase == 0) word = sub_word(std::rotl(word, 8)) ^ placed_in_row(0, *constant++);
    // Only 32-byte keys, of eight words, get this extra substitution, halfway through each group.
    if (phase == 4 && key_words > 6) word = sub_word(word);
    w(i) = word ^= w(i - key_words);
    if (++phase == key_words) phase = 0;
  }
}

// Turns the encryption schedule into that of the equivalent inverse cipher (FIPS 197, 5.3.5), or back.
void z0_aes_convert_key(Schedule& schedule, bool to_encryption) {
  // The first and last keys stay unmixed. The ones between are the same set before and after the
  // reversal, so the one order of steps serves both directions.
  for (size_t round = 1; round < schedule.rounds; ++round) {
    for (uint32_t& column : schedule.keys[round]) {
      column = to_encryption ? mix_column(column) : inverse_mix_column(column);
    }
  }
  std::reverse(schedule.keys, schedule.keys + schedule.rounds + 1);
}

template <const TableSet& kEncryption, const TableSet& kDecryption, bool kConverts>
LayerStatus z0_cipher_aes_set_key(Z1_CIPH_CTX& ctx, Bytes key, const uint8_t* iv, uint32_t flags) {
  Schedule& schedule = AesKeyArea::lay_out(ctx, iv, flags);
  // The length is checked in the context, because `key` may be empty when only the IV or the
  // direction changes.
  if (ctx.key_len != 16 && ctx.key_len != 24 && ctx.key_len != 32) return LayerStatus::kBadLength;

  if (!key.empty()) {
    z0_aes_set_key(schedule, key);
    // Freshly expanded keys are in encryption order. Without this, a context that had been
    // decrypting would keep a direction that its new keys do not have.
    ctx.direction = kCipherEncrypt;
  }
  if (turn_direction(ctx, flags) && kConverts) z0_aes_convert_key(schedule, ctx.direction == kCipherEncrypt);
  // Without conversion, the encryption tables stay in use even when the context decrypts, to match
  // keys that were never turned.
  schedule.tables = kConverts && ctx.direction == kCipherDecrypt ? kDecryption : kEncryption;
  return LayerStatus::kOk;
}

// A lookup is made from a pointer of the table set, and answers what a byte in a row adds to its column.

using FourTableLookup = TableRows<4, 256>;

// One table stands in for four, since the rows' entries are rotations of each other: 0xaabbccdd in
// row 0 becomes 0xddaabbcc in row 1.
struct RotatingLookup {
  VELM_INLINE uint32_t operator()(size_t row, uint32_t byte) const {
    return std::rotr((*static_cast<const WordTable*>(table))[byte], static_cast<int>(8 * row));
  }
  const void* table;
};

// The second row of the encryption table is the S-box itself.
struct EmbeddedSboxLookup {
  VELM_INLINE uint32_t operator()(size_t row, uint32_t byte) const {
    return placed_in_row(row, byte_in_row(1, (*static_cast<const WordTable*>(table))[byte]));
  }
  const void* table;
};

// For a last round, which substitutes and shifts but does not mix columns, so each byte lands in
// its own row alone.
struct SboxLookup {
  VELM_INLINE uint32_t operator()(size_t row, uint32_t byte) const {
    return placed_in_row(row, (*static_cast<const ByteTable*>(table))[byte]);
  }
  const void* table;
};

// Ignores the pointer from the schedule and names the table outright. It is the one that
// kSmallDecryption holds, so the answers are those of Small.
struct FixedInverseSboxLookup : SboxLookup {
  explicit FixedInverseSboxLookup(const void* /*table*/) : SboxLookup{&z0_aes_dl_s} {}
};

// How many columns ShiftRows moves each row further than the one above it.
enum Shift : size_t { kForward = 1, kInverse = kColumns - 1 };

// The cipher, or with kInverse the equivalent inverse cipher.
template <Shift kShift, class Lookup, class LastLookup, bool kUnrolled>
class Rounds {
 public:
  using Block = Block16;
  // Defined after the class because it holds a Rounds by value, which needs the complete type.
  class CounterRun;

  VELM_INLINE explicit Rounds(const void* sched) : Rounds(*static_cast<const Schedule*>(sched)) {}

  VELM_INLINE Block operator()(const Block& block) const { return run_from<1>(block ^ keys_[0]); }

 private:
  VELM_INLINE explicit Rounds(const Schedule& schedule)
      : lookup_{schedule.tables.rounds},
        last_lookup_{schedule.tables.last_round},
        keys_(schedule.keys),
        rounds_(schedule.rounds) {}

  template <class AnyLookup>
  VELM_INLINE static Block round(const AnyLookup& lookup, const Block& state, const Block& key) {
    // Starting from the key makes the XOR of the lookups add the round key as well.
    Block next = key;
    unroll<kColumns>([&](size_t column) VELM_INLINE { add_column(next, lookup, column, state[column]); });
    return next;
  }

  // Adds what one column of the state gives to the next state.
  template <class AnyLookup>
  VELM_INLINE static void add_column(Block& next, const AnyLookup& lookup, size_t column, uint32_t value) {
    // The subtraction may wrap below zero, which does no harm as 4 divides the range of size_t.
    // From column 0, row 1 goes to column 3 when encrypting and to column 1 when decrypting.
    unroll<4>([&](size_t row)
                  VELM_INLINE { next[(column - kShift * row) % kColumns] ^= lookup(row, byte_in_row(row, value)); });
  }

  template <size_t kFirst>
  VELM_INLINE Block run_from(Block state) const {
    if constexpr (kUnrolled) {
      unroll<kMinRounds - kFirst>([&](size_t i) VELM_INLINE { state = round(lookup_, state, keys_[kFirst + i]); });
      // Rounds beyond the tenth key come in pairs, as the count is 10, 12 or 14. With 10 the loop
      // is skipped, and key 10 goes to the last round below.
      for (size_t i = kMinRounds; i < rounds_; i += 2) {
        state = round(lookup_, round(lookup_, state, keys_[i]), keys_[i + 1]);
      }
    } else {
      for (size_t i = kFirst; i < rounds_; ++i) state = round(lookup_, state, keys_[i]);
    }
    return round(last_lookup_, state, keys_[rounds_]);
  }

  Lookup lookup_;
  LastLookup last_lookup_;
  const Block* keys_;
  size_t rounds_;
};

// Encrypts blocks that differ in their last byte alone. That byte reaches one column in the first round, so all but
// five lookups of the first two rounds are the same for every block, and are made once.
template <Shift kShift, class Lookup, class LastLookup, bool kUnrolled>
class Rounds<kShift, Lookup, LastLookup, kUnrolled>::CounterRun {
 public:
  VELM_INLINE CounterRun(const void* sched, const Block& counter) : cipher_(sched) {
    const Block first = round(cipher_.lookup_, counter ^ cipher_.keys_[0], cipher_.keys_[1]);
    // XOR with the same share takes it out again. The last byte is row 3 of column 3, which the
    // forward shift moves to column 0; with kInverse it would land elsewhere.
    first_column_ = first[0] ^ share_of(counter.back());
    second_ = round(cipher_.lookup_, first, cipher_.keys_[2]);
    // Adding column 0 a second time cancels it, leaving only what the other three columns give.
    add_column(second_, cipher_.lookup_, 0, first[0]);
  }

  // `count` is the last word of the block.
  VELM_INLINE Block operator()(uint32_t count) const {
    Block state = second_;
    // Only the low byte of `count` is read. When a carry leaves that byte, as from 0x01ff to
    // 0x0200, a new run must be made.
    add_column(state, cipher_.lookup_, 0, first_column_ ^ share_of(count));
    return cipher_.template run_from<3>(state);
  }

 private:
  VELM_INLINE uint32_t share_of(uint32_t count) const {
    return cipher_.lookup_(3, byte_in_row(3, count ^ cipher_.keys_[0].back()));
  }

  Rounds cipher_;
  uint32_t first_column_;  // after the first round, without the last byte's share
  Block second_;           // the state after the second round, without that column's share
};

template <const TableSet& kEncryption, const TableSet& kDecryption>
struct Aes {
  static constexpr Z1_CIPH_METH kRecord = {
      .max_key_len = 32,
      .def_key_len = 16,
      .min_key_len = 16,
      .key_area_size = sizeof(AesKeyArea),
      .set_key = z0_cipher_aes_set_key<kEncryption, kDecryption, true>,
  };
  // For modes that use the forward cipher in both directions, as CFB, OFB and CTR do.
  static constexpr auto kSetKeyEnc = z0_cipher_aes_set_key<kEncryption, kDecryption, false>;
};

constexpr TableSet kLargeEncryption = {&z0_aes_e_l, &z0_aes_el_l};
constexpr TableSet kLargeDecryption = {&z0_aes_d_l, &z0_aes_dl_l};
// Both rounds name the same table, because EmbeddedSboxLookup takes the S-box out of it.
constexpr TableSet kSmallEncryption = {&z0_aes_e_s, &z0_aes_e_s};
constexpr TableSet kSmallDecryption = {&z0_aes_d_s, &z0_aes_dl_s};

struct Fast : Aes<kLargeEncryption, kLargeDecryption> {
  using Encrypt = Rounds<kForward, FourTableLookup, FourTableLookup, true>;
  using Decrypt = Rounds<kInverse, FourTableLookup, FourTableLookup, true>;
};

struct Small : Aes<kSmallEncryption, kSmallDecryption> {
  using Encrypt = Rounds<kForward, RotatingLookup, EmbeddedSboxLookup, false>;
  using Decrypt = Rounds<kInverse, RotatingLookup, SboxLookup, false>;
};

struct Tiny : Small {
  using Decrypt = Rounds<kInverse, RotatingLookup, FixedInverseSboxLookup, false>;
};

constexpr auto kEcbOid = oid<2, 16, 840, 1, 101, 3, 4, 1, 1>;
constexpr auto kCbcOid = oid<2, 16, 840, 1, 101, 3, 4, 1, 2>;
constexpr auto kCfbOid = oid<2, 16, 840, 1, 101, 3, 4, 1, 4>;
constexpr auto kOfbOid = oid<2, 16, 840, 1, 101, 3, 4, 1, 3>;
constexpr auto kCtrOid = oid<2, 1, 1, 1>;

}  // namespace

constexpr Z1_CIPH_METH kAesEcbFast = block_method<Fast, Mode::kEcb>("aes-ecb C fast", kEcbOid);
constexpr Z1_CIPH_METH kAesCbcFast = block_method<Fast, Mode::kCbc>("aes-cbc C fast", kCbcOid);
constexpr Z1_CIPH_METH kAesCfbFast = block_method<Fast, Mode::kCfb>("aes-cfb128 C fast", kCfbOid);
constexpr Z1_CIPH_METH kAesOfbFast = block_method<Fast, Mode::kOfb>("aes-ofb128 C fast", kOfbOid);
constexpr Z1_CIPH_METH kAesCtrFast = block_method<Fast, Mode::kCtr>("aes-ctr C fast", kCtrOid);

constexpr Z1_CIPH_METH kAesEcbSmall = block_method<Small, Mode::kEcb>("aes-ecb C small", kEcbOid);
constexpr Z1_CIPH_METH kAesCbcSmall = block_method<Small, Mode::kCbc>("aes-cbc C small", kCbcOid);
constexpr Z1_CIPH_METH kAesCfbSmall = block_method<Small, Mode::kCfb>("aes-cfb128 C small", kCfbOid);
constexpr Z1_CIPH_METH kAesOfbSmall = block_method<Small, Mode::kOfb>("aes-ofb128 C small", kOfbOid);
constexpr Z1_CIPH_METH kAesCtrSmall = block_method<Small, Mode::kCtr>("aes-ctr C small", kCtrOid);

// Tiny inherits key setup and Encrypt from Small, so the two differ only where blocks are
// decrypted.
constexpr Z1_CIPH_METH kAesEcbTiny = block_method<Tiny, Mode::kEcb>("aes-ecb C tiny", kEcbOid);
constexpr Z1_CIPH_METH kAesCbcTiny = block_method<Tiny, Mode::kCbc>("aes-cbc C tiny", kCbcOid);
constexpr Z1_CIPH_METH kAesCfbTiny = block_method<Tiny, Mode::kCfb>("aes-cfb128 C tiny", kCfbOid);
constexpr Z1_CIPH_METH kAesOfbTiny = block_method<Tiny, Mode::kOfb>("aes-ofb128 C tiny", kOfbOid);
constexpr Z1_CIPH_METH kAesCtrTiny = block_method<Tiny, Mode::kCtr>("aes-ctr C tiny", kCtrOid);

}  // namespace velm
