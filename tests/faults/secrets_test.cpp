/*
 * Works out which secret bytes the module must handle, then searches every block handed to the
 * release hook for them. Small models of AES, DES, RC4, HMAC and two random generators turn keys
 * into the schedules and states derived from them; traces_of cuts these into eight-byte runs, and
 * expect_no_trace looks each block up in that set. The tests build the traces first, install the
 * hook, exercise the module and remove the hook before the data it refers to goes away. For
 * generated keys the order is turned round, and released blocks are saved until the private values
 * can be read.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include <velm/random_info.h>

#include "support/every_row.h"
#include "support/vectors.h"

namespace velm::test {
namespace {

using Word = std::array<uint8_t, 4>;

// GF(2^8) modulo x^8 + x^4 + x^3 + x + 1, FIPS 197, 4.2.
uint8_t multiply(uint8_t a, uint8_t b) {
  // Adds a shifted copy of a for each set bit of b. For 0x80 times 2, the first pass adds nothing
  // and turns a into 0x1b, and the second adds that, so the product is 0x1b.
  uint8_t product = 0;
  for (; b != 0; b >>= 1) {
    if ((b & 1) != 0) product ^= a;
    a = static_cast<uint8_t>(a << 1 ^ ((a & 0x80) != 0 ? 0x1b : 0));
  }
  return product;
}

// FIPS 197, 5.1.1: the multiplicative inverse, then the affine transformation.
uint8_t substitute(uint8_t byte) {
  uint8_t inverse = 0;
  // Zero has no inverse and skips the search, which leaves 0 and gives 0x63. Any other byte finds
  // its inverse by 255 at the latest, so the loop ends.
  for (int candidate = 1; byte != 0 && inverse == 0; ++candidate) {
    if (multiply(byte, static_cast<uint8_t>(candidate)) == 1) inverse = static_cast<uint8_t>(candidate);
  }
  uint8_t out = 0x63 ^ inverse;
  // The two shifts make a rotation to the left, once the cast has cut off what passes bit 7. For
  // byte 1 the inverse is 1, and 0x63 ^ 1 ^ 2 ^ 4 ^ 8 ^ 0x10 gives 0x7c.
  for (int shift = 1; shift <= 4; ++shift) out ^= static_cast<uint8_t>(inverse << shift | inverse >> (8 - shift));
  return out;
}

// FIPS 197, 5.2, and 5.3.5 for the equivalent inverse cipher. Both come as big-endian words in the order of 5.2; the
// inverse one in the reverse order of its rounds too.
std::vector<Data> aes_schedules(const Data& key) {
  const size_t nk = key.size() / 4;
  // Keys of 16, 24 and 32 bytes give 10, 12 and 14 rounds, so 44, 52 and 60 words.
  const size_t rounds = nk + 6;
  std::vector<Word> w(4 * (rounds + 1));
  for (size_t i = 0; i < nk; ++i) std::copy_n(&key[4 * i], 4, w[i].begin());
  uint8_t rcon = 1;
  for (size_t i = nk; i < w.size(); ++i) {
    Word t = w[i - 1];
    if (i % nk == 0) {
      std::rotate(t.begin(), t.begin() + 1, t.end());
      for (uint8_t& b : t) b = substitute(b);
      t[0] ^= rcon;
      // Doubling in the field gives 1, 2, 4 and so on to 0x80, then 0x1b and 0x36; a 16-byte key
      // uses all ten.
      rcon = multiply(rcon, 2);
    } else if (nk > 6 && i % nk == 4) {
      // Reached by 32-byte keys alone, where nk is 8: words 12, 20, 28 and so on get this extra
      // substitution.
      for (uint8_t& b : t) b = substitute(b);
    }
    for (size_t j = 0; j < 4; ++j) w[i][j] = w[i - nk][j] ^ t[j];
  }

  std::vector<Word> dw = w;
  // The first and last round keys stay unmixed; with 10 rounds, words 4 to 39 change.
  for (size_t i = 4; i < 4 * rounds; ++i) {
    static constexpr std::array<uint8_t, 4> kRow = {0x0e, 0x0b, 0x0d, 0x09};
    for (size_t r = 0; r < 4; ++r) {
      uint8_t mixed = 0;
      // Each row of the matrix is the one above it moved right by one place: for r = 1 and c = 0
      // the index is 3, so the factor is 0x09.
      for (size_t c = 0; c < 4; ++c) mixed ^= multiply(kRow[(c + 4 - r) % 4], w[i][c]);
      dw[i][r] = mixed;
    }
  }
  // Rounds change places but the four words within one keep theirs. Both orders are needed because
  // a run of eight bytes can cross from one round key into the next, where they differ.
  std::vector<Word> reversed;
  for (size_t round = rounds + 1; round-- > 0;) reversed.insert(reversed.end(), &dw[4 * round], &dw[4 * round + 4]);

  std::vector<Data> schedules;
  for (const auto* words : {&w, &dw, &reversed}) {
    Data& bytes = schedules.emplace_back();
    for (const Word& word : *words) bytes.insert(bytes.end(), word.begin(), word.end());
  }
  return schedules;
}

// FIPS 46-3, appendix 1: the round keys, each as its eight groups of six bits.
std::array<std::array<uint8_t, 8>, 16> des_round_keys(const uint8_t* key) {
  static constexpr uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                       35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                       46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
  static constexpr uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                       26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                       51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
  static constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
  // The tables count bits from 1, starting at the top bit of the first byte: bit 57 is the top bit
  // of key[7].
  const auto key_bit = [&](int n) { return (key[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1; };
  std::array<uint8_t, 56> cd{};
  for (size_t i = 0; i < cd.size(); ++i) cd[i] = static_cast<uint8_t>(key_bit(kPc1[i]));
  std::array<std::array<uint8_t, 8>, 16> keys{};
  for (size_t round = 0; round < 16; ++round) {
    for (int half = 0; half < 2; ++half) {
      // The two halves of 28 bits rotate separately, and the shifts add up from round to round, to
      // 28 in the end.
      std::rotate(cd.begin() + 28 * half, cd.begin() + 28 * half + kShifts[round], cd.begin() + 28 * (half + 1));
    }
    for (size_t bit = 0; bit < 48; ++bit) {
      keys[round][bit / 6] = static_cast<uint8_t>(keys[round][bit / 6] << 1 | cd[kPc2[bit] - 1]);
    }
  }
  return keys;
}

// A round key as two words, one for the odd boxes and one for the even: the six bits of box b lie from bit 4b - 2 up,
// with the first bit lowest, as the rounds take them from the rotated half block.
Data des_schedule(const uint8_t* key, bool decrypting) {
  auto keys = des_round_keys(key);
  // Decryption uses the same round keys, last one first.
  if (decrypting) std::ranges::reverse(keys);
  Data bytes;
  for (const auto& groups : keys) {
    for (const int first_box : {1, 2}) {
      uint32_t word = 0;
      for (int box = first_box; box <= 8; box += 2) {
        uint32_t reversed = 0;
        // A group holds its first bit at bit 5; this moves it to bit 0, and the others likewise.
        for (int bit = 0; bit < 6; ++bit) reversed |= ((groups[box - 1] >> (5 - bit)) & 1U) << bit;
        // Box 1 lands on bits 2 to 7 and box 7 on bits 26 to 31. Box 8 starts at bit 30 and wraps
        // round to bits 0 to 3, which is why this rotates instead of shifting.
        word |= std::rotl(reversed, 4 * box - 2);
      }
      for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
  }
  return bytes;
}

// RC4's permutation after its key schedule, and after the bytes of one round trip's message.
std::vector<Data> rc4_states(const Data& key, size_t message) {
  Data s(256);
  std::iota(s.begin(), s.end(), uint8_t{0});
  uint8_t j = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    j = static_cast<uint8_t>(j + s[i] + key[i % key.size()]);
    std::swap(s[i], s[j]);
  }
  std::vector<Data> states = {s};
  uint8_t i = 0;
  j = 0;
  // Only the swaps are carried out, since the permutation is wanted and not the key stream. The
  // indices are bytes, so they wrap at 256.
  for (size_t n = 0; n < message; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + s[i]);
    std::swap(s[i], s[j]);
  }
  states.push_back(s);
  return states;
}

// RFC 2104: the key, padded with zeros to the block, under ipad and opad. Only its own bytes are telling.
std::vector<Data> hmac_pads(const Data& key) {
  std::vector<Data> pads;
  for (const uint8_t pad : {0x36, 0x5c}) {
    Data& padded = pads.emplace_back(key);
    for (uint8_t& b : padded) b ^= pad;
  }
  return pads;
}

// Runs of eight bytes, read as one number in the order of this machine.
using Traces = std::unordered_set<uint64_t>;
constexpr size_t kRun = sizeof(uint64_t);

uint64_t run_at(const uint8_t* bytes) {
  uint64_t run = 0;
  std::memcpy(&run, bytes, kRun);
  return run;
}

// Every run of eight bytes of a secret: as it stands, reversed, and as 32-bit words of the other byte order.
Traces traces_of(const std::vector<Data>& secrets) {
  Traces traces;
  for (const Data& secret : secrets) {
    for (auto first = secret.begin(); first + kRun <= secret.end(); ++first) {
      // Each step works on the result of the one before. Bytes 01234567 go in as they are, then as
      // 76543210, 32107654 and 45670123.
      Data run(first, first + kRun);
      traces.insert(run_at(run.data()));
      std::ranges::reverse(run);
      traces.insert(run_at(run.data()));
      std::rotate(run.begin(), run.begin() + kRun / 2, run.end());
      traces.insert(run_at(run.data()));
      std::ranges::reverse(run);
      traces.insert(run_at(run.data()));
    }
  }
  return traces;
}

bool blank(std::span<const uint8_t> block) {
  // Comparing the block with itself one byte further on shows that all its bytes are equal, so a
  // zero first byte makes all of them zero. The empty test must come first, as block[0] needs a
  // byte to read.
  return block.empty() || (block[0] == 0 && std::memcmp(block.data(), block.data() + 1, block.size() - 1) == 0);
}

void expect_no_trace(const Traces& traces, std::span<const uint8_t> block) {
  if (blank(block)) return;
  // A secret may start at any offset, so the search moves on by single bytes. A block under eight
  // bytes is not searched. A failed assertion leaves this function only; the caller carries on
  // with its next block.
  for (size_t i = 0; i + kRun <= block.size(); ++i) {
    ASSERT_FALSE(traces.contains(run_at(&block[i])))
        << "in a block of " << block.size() << ": " << to_hex(std::span(&block[i], kRun));
  }
}

class Secrets : public EveryRow {
 protected:
  Traces traces_of_every_secret() const;
};

Traces Secrets::traces_of_every_secret() const {
  // The local name hides the method, hence this->. The list must start with the key, which needs
  // at least 32 bytes, and then the password. Both are copied because the vector grows below,
  // which would leave references into it dangling.
  std::vector<Data> secrets = this->secrets();
  const Data key = secrets.front();
  const Data password = secrets[1];
  for (const size_t size : {16, 24, 32}) {
    for (Data& schedule : aes_schedules(Data(key.begin(), key.begin() + static_cast<ptrdiff_t>(size)))) {
      secrets.push_back(std::move(schedule));
    }
  }
  // The first 24 bytes are taken as three DES keys, each in both directions.
  for (const size_t offset : {0, 8, 16}) {
    for (const bool decrypting : {false, true}) secrets.push_back(des_schedule(&key[offset], decrypting));
  }
  for (const size_t size : {5, 16}) {
    for (Data& state : rc4_states(Data(key.begin(), key.begin() + static_cast<ptrdiff_t>(size)), 32)) {
      secrets.push_back(std::move(state));
    }
  }
  for (const Data& hmac_key : {key, password}) {
    for (Data& pad : hmac_pads(hmac_key)) secrets.push_back(std::move(pad));
  }
  for (const Row& row : rows()) {
    if (row.type != Z_CR_TYPE_KDF) continue;
    // A derived key may go on to serve as a cipher key, so its AES and DES schedules count as
    // secrets too. The DES one reads eight bytes, which the derived key must have.
    const Data derived = exercise(row);
    secrets.push_back(derived);
    for (Data& schedule : aes_schedules(derived)) secrets.push_back(std::move(schedule));
    for (const bool decrypting : {false, true}) secrets.push_back(des_schedule(derived.data(), decrypting));
  }
  return traces_of(secrets);
}

TEST_F(Secrets, AreWipedBeforeTheirBlocksAreReleased) {
  const Traces traces = traces_of_every_secret();
  size_t blocks = 0;
  tracking::on_release([&](std::span<const uint8_t> block) {
    ++blocks;
    expect_no_trace(traces, block);
  });
  for (const Row& row : rows()) exercise(row);
  tracking::on_release({});
  // Without this count, a hook that was never called would let the test pass with nothing
  // searched.
  EXPECT_GT(blocks, rows().size());
}

// The ways out of a failure are the ones that forget to wipe. Generations, which are long, are left out.
TEST_F(Secrets, AreWipedWhereAnAllocationFails) {
  const Traces traces = traces_of_every_secret();
  tracking::on_release([&](std::span<const uint8_t> block) { expect_no_trace(traces, block); });
  for (const Row& row : rows()) {
    if (row.type == Z_CR_TYPE_KEYGEN || row.type == Z_CR_TYPE_PARAMGEN) continue;
    // Refuses one allocation further on each time, until a run ends without reaching the refused
    // one. The result of the run is ignored, as only the released blocks matter here.
    for (size_t nth = 0;; ++nth) {
      tracking::fail_allocation(nth);
      try {
        exercise(row);
      } catch (const std::runtime_error&) {
      }
      if (!tracking::stop_failing()) break;
    }
  }
  tracking::on_release({});
}

std::vector<Data> private_values(const Key& key) {
  std::vector<int32_t> ids;
  switch (Z_PKEY_get_type(key.get())) {
    case Z_PKEY_TYPE_RSA:
      ids = {Z_PKEY_RSA_PRIVATE_EXPONENT, Z_PKEY_RSA_PRIME_P,    Z_PKEY_RSA_PRIME_Q,
             Z_PKEY_RSA_EXPONENT_P,       Z_PKEY_RSA_EXPONENT_Q, Z_PKEY_RSA_COEFFICIENT};
      break;
    case Z_PKEY_TYPE_DSA: ids = {Z_PKEY_DSA_PRIVATE}; break;
    // Any type other than RSA and DSA is read as a DH key.
    default: ids = {Z_PKEY_DH_PRIVATE};
  }
  std::vector<Data> values;
  for (const int32_t id : ids) values.push_back(field(key, id));
  return values;
}

// Private values become known only at the end, so every block released on the way is kept, and searched then.
TEST_F(Secrets, OfAGeneratedKeyAreNotReleased) {
  for (const Row& row : rows()) {
    if (row.type != Z_CR_TYPE_KEYGEN) continue;
    SCOPED_TRACE(testing::Message() << "id " << row.id);
    std::vector<Data> released;
    tracking::on_release([&](std::span<const uint8_t> block) {
      if (!blank(block)) released.emplace_back(block.begin(), block.end());
    });
    Key key = generate(row);
    const std::vector<Data> values = private_values(key);
    // The key is released while the hook is still in place, so its own blocks are searched as
    // well; its private values have to be read before that.
    key.reset();
    tracking::on_release({});
    ASSERT_FALSE(values.empty());
    const Traces traces = traces_of(values);
    for (const Data& block : released) expect_no_trace(traces, block);
    EXPECT_FALSE(released.empty());
  }
}

// The states of an HMAC DRBG, SP 800-90A, 10.1.2, written out with the module's HMAC. The published answer that the
// generator must give checks the model too.
class GeneratorStates : public Secrets {
 protected:
  struct Model {
    const GeneratorStates& test;
    Data k = Data(32, 0x00);
    Data v = Data(32, 0x01);
    std::vector<Data> states;

    Data hmac(const Data& message) const {
      const Object mac = test.make(Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA256, Z_CR_SUB_MAC);
      must(Z_CR_mac_init(mac.get(), test.secret_key(k).get()));
      return transform(Z_CR_mac, mac, message, Z_CR_MAX_DIGEST_LENGTH);
    }

    void update(const Data& provided) {
      for (const uint8_t round : {0, 1}) {
        // With no data there is one pass only. Otherwise a second follows, and v is always renewed
        // under the k just made.
        if (round == 1 && provided.empty()) break;
        k = hmac(v + Data{round} + provided);
        v = hmac(v);
        for (const Data* state : {&k, &v}) states.push_back(*state);
        for (Data& pad : hmac_pads(k)) states.push_back(std::move(pad));
      }
    }

    // Additional input is mixed in before the output and again after it; the closing update runs
    // even when there is none. A length of 40 takes two blocks of 32 bytes, cut back at the end.
    Data generate(const Data& additional, size_t length) {
      if (!additional.empty()) update(additional);
      Data out;
      while (out.size() < length) {
        v = hmac(v);
        states.push_back(v);
        out = out + v;
      }
      update(additional);
      out.resize(length);
      return out;
    }
  };
};

TEST_F(GeneratorStates, OfAnHmacDrbgAreWiped) {
  const Case vector = read_cases(project_vectors("kernel/random/hmac_drbg.rsp")).at(2);
  ASSERT_TRUE(vector.in_section("SHA-256")) << vector.where;
  const Data expected = vector.bytes("ReturnedBits");
  const Data personalisation = vector.bytes("PersonalizationString");
  Model model{*this};
  model.update(vector.bytes("EntropyInput") + vector.bytes("Nonce") + personalisation);
  Data modelled;
  // The second request replaces the result of the first, and it is the second that the vector's
  // answer belongs to.
  for (const size_t request : {0, 1})
    modelled = model.generate(vector.bytes("AdditionalInput", request), expected.size());
  // A wrong model would yield traces that match nothing, and the search below would pass without
  // proving anything.
  ASSERT_EQ(modelled, expected);

  model.states.push_back(vector.bytes("EntropyInput"));
  const Traces traces = traces_of(model.states);
  tracking::on_release([&](std::span<const uint8_t> block) { expect_no_trace(traces, block); });
  {
    // The inner block destroys the generator while the hook is still set, so the state it releases
    // at its end is searched too.
    const Object random = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA256);
    const Z_CR_ENTROPY_CALLBACK callback = {
        [](void* argument, uint8_t* out, uint32_t, uint32_t room, uint32_t* length, uint32_t* bits) -> int32_t {
          auto& pieces = *static_cast<std::vector<Data>*>(argument);
          // Hands out one piece per call, the entropy and then the nonce. A further request, or a
          // piece too large for the room, is refused with 1, so an unexpected reseed shows up as a
          // failure.
          if (pieces.empty() || pieces.front().size() > room) return 1;
          *length = size32(pieces.front());
          *bits = 8 * *length;
          std::ranges::copy(pieces.front(), out);
          pieces.erase(pieces.begin());
          return 0;
        }};
    std::vector<Data> pieces = {vector.bytes("EntropyInput"), vector.bytes("Nonce")};
    Z_CR_ENTROPY_CALLBACK given = callback;
    given.argument = &pieces;
    must(Z_CR_set_info(random.get(), Z_CR_INFO_ENTROPY_CALLBACK, &given));
    must(set(random, Z_CR_INFO_DRBG_PARAMETERS,
             Z_CR_HMAC_DRBG_PARAMETERS{Z_CR_DRBG_BUFFERED, size32(personalisation), personalisation.data(),
                                       Z_CR_ENTROPY_KEEP}));
    must(set(random, Z_CR_INFO_PREDICTION_RESISTANCE, Z_CR_DRBG_UNBUFFERED));
    Data out(expected.size());
    for (const size_t request : {0, 1}) {
      const Data additional = vector.bytes("AdditionalInput", request);  // held, not copied
      must(set(random, Z_CR_INFO_ADDITIONAL_INPUT, additional));
      uint32_t length = 0;
      must(Z_CR_random_bytes(random.get(), size32(out), out.data(), &length));
      // Takes the input away before the local that holds its bytes is destroyed at the end of this
      // pass.
      must(set(random, Z_CR_INFO_ADDITIONAL_INPUT, Data{}));
    }
    EXPECT_EQ(out, expected);
  }
  tracking::on_release({});
}

// FIPS 180-2, 6.1.2: one block through SHA-1's compression function, from its initial value.
std::array<uint8_t, 20> sha1_compress(const std::array<uint8_t, 64>& block) {
  std::array<uint32_t, 5> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
  std::array<uint32_t, 80> w{};
  for (size_t t = 0; t < 16; ++t) {
    w[t] = uint32_t{block[4 * t]} << 24 | uint32_t{block[4 * t + 1]} << 16 | uint32_t{block[4 * t + 2]} << 8 |
           block[4 * t + 3];
  }
  for (size_t t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  // This copies h, so the initial values are still there to be added after the 80 steps.
  auto [a, b, c, d, e] = h;
  for (size_t t = 0; t < 80; ++t) {
    const uint32_t f = t < 20 ? (b & c) | (~b & d) : t < 40 || t >= 60 ? b ^ c ^ d : (b & c) | (b & d) | (c & d);
    const uint32_t k = t < 20 ? 0x5a827999 : t < 40 ? 0x6ed9eba1 : t < 60 ? 0x8f1bbcdc : 0xca62c1d6;
    const uint32_t next = std::rotl(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = next;
  }
  const std::array<uint32_t, 5> added = {h[0] + a, h[1] + b, h[2] + c, h[3] + d, h[4] + e};
  std::array<uint8_t, 20> out{};
  for (size_t i = 0; i < 20; ++i) out[i] = static_cast<uint8_t>(added[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

// FIPS 186-2, appendix 3.1, with change notice 1: w = G(XKEY), XKEY = 1 + XKEY + w mod 2^b, here with b = 160 and
// no XSEED. The first unit is the notice's example.
TEST_F(GeneratorStates, OfFips186AreWiped) {
  constexpr size_t kUnits = 8;
  Data xkey = from_hex("bd029bbe7f51960bcf9edb2b61f06f0feb5a38b6");
  const Data key = xkey;
  std::vector<Data> states = {key};
  Data modelled;
  for (size_t step = 0; step < 2 * kUnits; ++step) {
    std::array<uint8_t, 64> block{};
    // The 20 bytes of xkey are followed by 44 zeros, without the padding and length of an ordinary
    // SHA-1 message, so a plain hash call would not give w.
    std::ranges::copy(xkey, block.begin());
    const std::array<uint8_t, 20> w = sha1_compress(block);
    // Starting the carry at 1 supplies the added 1. The sum runs from the last byte to the first:
    // in the first step 1 + 0xb6 + 0x14 gives 0xcb. The carry left at the end is dropped, which
    // reduces the sum modulo 2^160.
    unsigned carry = 1;
    for (size_t i = xkey.size(); i-- > 0;) {
      carry += xkey[i] + w[i];
      xkey[i] = static_cast<uint8_t>(carry);
      carry >>= 8;
    }
    // The new xkey is secret; w is not listed, because it is the output the caller receives.
    states.push_back(xkey);
    modelled.insert(modelled.end(), w.begin(), w.end());
  }
  // One unit is two values of w, 40 bytes, so the 16 steps give 320 bytes.
  ASSERT_EQ(to_hex(Data(modelled.begin(), modelled.begin() + 40)),
            "2070b3223dba372fde1c0ffc7b2e3b498b2606143c6c18bacb0f6c55babb13788e20d737a3275116");

  const Traces traces = traces_of(states);
  tracking::on_release([&](std::span<const uint8_t> block) { expect_no_trace(traces, block); });
  {
    const Object random = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_FIPS186);
    must(set(random, Z_CR_INFO_RANDOM_BLOCK_SIZE, size32(key)));
    must(Z_CR_random_seed(random.get(), key.data(), size32(key)));
    Data out(modelled.size());
    uint32_t length = 0;
    must(Z_CR_random_bytes(random.get(), size32(out), out.data(), &length));
    EXPECT_EQ(out, modelled);
  }
  tracking::on_release({});
}

}  // namespace
}  // namespace velm::test
