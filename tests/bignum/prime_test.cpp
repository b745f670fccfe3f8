/*
 * Checks random numbers, the two primality tests and the two prime searches against a repeatable
 * source of bytes. A test steers that source through stream, which rand points at: it sets a seed,
 * a stuck byte or a limit, makes its calls with pctx and ctx, and can then read back how much was
 * drawn. The searches are compared with stored cases for both the prime and the bytes used. Other
 * tests cut off bytes or allocations and expect an error.
 */
#include "bignum/prime.h"

#include <set>

#include "fixture.h"

namespace velm::test {
namespace {

// A linear congruential generator that tells what was asked of it.
struct Stream {
  uint32_t state = 0;
  uint32_t drawn = 0;
  uint32_t limit = UINT32_MAX;  // deliveries beyond it fall short
  std::optional<uint8_t> stuck_at;
  std::vector<std::pair<int32_t, uint32_t>> pad_switches;  // each with the bytes drawn before it
};

constexpr Z_RAND_METH kStreamMethod = {
    .bytes =
        [](Z_RAND_CTX& ctx, MutableBytes out, uint32_t* produced) {
          Stream& stream = *static_cast<Stream*>(ctx.state);
          *produced = std::min(length_of(out), stream.limit - stream.drawn);
          stream.drawn += *produced;
          for (uint8_t& byte : out.first(*produced)) {
            stream.state = stream.state * 1664525 + 1013904223;
            // The top byte, because the low bits of such a generator repeat after short periods.
            // From state 0 the first step gives 1013904223 = 0x3c6ef35f, so the first byte is 3c.
            byte = stream.stuck_at.value_or(stream.state >> 24);
          }
          // A short delivery is also answered with kOk, so a caller learns of it from *produced
          // alone.
          return LayerStatus::kOk;
        },
    .set =
        [](Z_RAND_CTX& ctx, int32_t id, int32_t sub, const void* /*value*/) {
          Stream& stream = *static_cast<Stream*>(ctx.state);
          if (id == kRandOneTimePad) stream.pad_switches.emplace_back(sub, stream.drawn);
          return LayerStatus::kOk;
        },
};

class Primes : public BignumTest {
 protected:
  Primes() { EXPECT_OK(Z1_BN_PRIME_CTX_setup(pctx, &rand, 0, ctx)); }

  bool passes_miller_rabin(const Z1_BN& n) {
    bool prime = true;
    EXPECT_OK(Z1_BN_is_miller_rabin_prime(pctx, n, Z1_BN_calculate_miller_rabin_checks(n), ctx, &prime));
    return prime;
  }

  bool passes_lucas(const Z1_BN& n) {
    bool prime = true;
    EXPECT_OK(Z1_BN_is_lucas_prime(n, ctx, &prime));
    return prime;
  }

  void expect_search(const Case& c, decltype(Z1_BN_generate_prime) search) {
    // Assigned in place, because rand holds the address of stream. The fields not named return to
    // their defaults, which also clears the count of bytes drawn.
    stream = {.state = c.number("Seed")};
    ASSERT_OK(Z1_BN_PRIME_CTX_setup(pctx, &rand, c.number("Count"), ctx));
    Z1_BN prime = stale();
    ASSERT_OK(search(pctx, prime, c.number("Bits"), ctx));
    EXPECT_EQ(text(prime), c.text("Prime"));
    EXPECT_EQ(stream.drawn, c.number("Drawn"));
  }

  Stream stream;
  Z_RAND_CTX rand{.meth = &kStreamMethod, .state = &stream};
  Z1_BN_PRIME_CTX pctx{mem};
};

TEST_F(Primes, RandomNumbersHaveTheBitsAskedFor) {
  // With 1 bit there is no room for a second top bit, and with 33 the two top bits and the bottom
  // one give 180000001. A source of ff shows that surplus bits are masked off: 9 bits give 1ff,
  // not ffff.
  const std::tuple<uint8_t, int32_t, TopBits, BottomBit, const char*> rows[] = {
      {0x00, 1, TopBits::kTwoSet, BottomBit::kAny, "1"},
      {0x00, 8, TopBits::kTwoSet, BottomBit::kAny, "c0"},
      {0x00, 33, TopBits::kTwoSet, BottomBit::kSet, "180000001"},
      {0x00, 64, TopBits::kAny, BottomBit::kAny, "0"},
      {0xff, 9, TopBits::kAny, BottomBit::kAny, "1ff"},
      {0xff, 32, TopBits::kAny, BottomBit::kAny, "ffffffff"},
  };
  for (const auto& [byte, bits, top, bottom, expected] : rows) {
    stream = {.stuck_at = byte};
    Z1_BN bn = stale();
    EXPECT_OK(Z1_BN_rand(bn, &rand, bits, top, bottom, ctx));
    EXPECT_EQ(text(bn), expected);
    EXPECT_EQ(stream.drawn, (bits + 7) / 8 + 1U);
  }
}

TEST_F(Primes, RandomNumbersNeedASizeAndEveryByteTheyUse) {
  Z1_BN bn(mem);
  const auto draw = [&](Z_RAND_CTX* from, int32_t bits) {
    stream = {.limit = 4};
    return Z1_BN_rand(bn, from, bits, TopBits::kAny, BottomBit::kAny, ctx);
  };
  // Four bytes fill 32 bits, and going without the additional byte that a draw asks for is no
  // error. With 33 bits the number itself lacks its fifth byte.
  EXPECT_OK(draw(&rand, 32));
  expect_recorded(draw(&rand, 33), LayerStatus::kRefused);
  expect_recorded(draw(&rand, 0), LayerStatus::kBadParameter);
  expect_recorded(draw(nullptr, 8), LayerStatus::kNoRandomSource);
}

TEST_F(Primes, TheTableIsBoundedAndItsResiduesAreRight) {
  // Asking for 3 gives 256 primes and asking for 10000 stops at 6144, while 4 is granted as asked:
  // 2, 3, 5, 7.
  for (const auto& [asked, count, last] : {std::array{3U, 256U, 1619U}, {4U, 4U, 7U}, {10000U, 6144U, 60953U}}) {
    ASSERT_OK(Z1_BN_PRIME_CTX_setup(pctx, &rand, asked, ctx));
    ASSERT_EQ(pctx.count, count);
    EXPECT_EQ(pctx.primes[count - 1], last);
  }
  for (const Data& bytes : {pattern(3), pattern(20), Data(32, 0xff)}) {
    small_residues(pctx.residues, number(to_hex(bytes)), pctx);
    for (uint32_t i = 0; i < pctx.count; ++i) {
      uint32_t residue = 0;
      // Long division byte by byte from the top. The residue stays below 60953, so shifting it by
      // 8 stays within 24 bits.
      for (const uint8_t byte : bytes) residue = (residue << 8 | byte) % pctx.primes[i];
      ASSERT_EQ(pctx.residues[i], residue);
    }
  }
}

TEST_F(Primes, BothTestsAgreeWithTrialDivisionOnSmallNumbers) {
  const std::set<uint32_t> lucas_pseudoprimes = {323, 377, 1159};  // OEIS A217120
  Z1_BN bn(mem);
  for (uint32_t n = 0; n < 1200; ++n) {
    bool odd_prime = n > 2;
    for (uint32_t d = 2; d < n; ++d) odd_prime = odd_prime && n % d != 0;
    Z1_BN_set_word(bn, n, ctx);
    EXPECT_EQ(passes_miller_rabin(bn), odd_prime) << n;
    EXPECT_EQ(passes_lucas(bn), odd_prime || lucas_pseudoprimes.contains(n)) << n;
  }
}

TEST_F(Primes, PseudoprimesAreRejectedAndLargePrimesPass) {
  // The last two are 2^127 - 1 and 2^521 - 1. A square is a special case for a Lucas test, as no
  // parameter has the Jacobi symbol -1 that its search looks for.
  const std::pair<std::string, bool> rows[] = {
      {"7ff", false},                              // the first strong pseudoprime to base 2
      {"bfa17dc7", false},                         // a Carmichael number, and strong to the bases 2, 3, 5 and 7
      {"351591274f9af9fb", false},                 // strong to the prime bases up to 23
      {"3ffffffffffffffc000000000000001", false},  // the square of the prime 2^61 - 1
      {"ffffffff00000001", true},                  // 2^32 divides its predecessor
      {"7" + std::string(31, 'f'), true},
      {"1" + std::string(130, 'f'), true},
  };
  for (const auto& [hex, prime] : rows) {
    EXPECT_EQ(passes_miller_rabin(number(hex)), prime) << hex;
    EXPECT_EQ(passes_lucas(number(hex)), prime) << hex;
  }
}

TEST_F(Primes, AFailureIsNeverAVerdictOfPrime) {
  const Z1_BN n = number("7" + std::string(31, 'f'));
  bool prime = true;
  stream.limit = 20;
  expect_recorded(Z1_BN_is_prime(&prime, pctx, n, 5, ctx), LayerStatus::kRefused);
  // The flag went in as true, so the failed call itself must have cleared it.
  EXPECT_FALSE(prime);
  EXPECT_EQ(Z1_BN_is_prime(&prime, Z1_BN_PRIME_CTX(mem), n, 5, ctx), LayerStatus::kNoRandomSource);
  EXPECT_OK(ctx.error);

  stream = {};
  for (const bool lucas : {false, true}) {
    expect_allocation_failures_reported([&](Z1_BN_CTX& fresh) {
      const LayerStatus status =
          lucas ? Z1_BN_is_lucas_prime(n, fresh, &prime) : Z1_BN_is_prime(&prime, pctx, n, 1, fresh);
      // In each round the flag must follow the status: false while an allocation is refused, true
      // in the last round.
      EXPECT_EQ(prime, !failed(status));
      return status;
    });
  }
}

TEST_F(Primes, TheRandomSearchMatchesTheModelDrawForDraw) {
  for (const Case& c : cases("searches.rsp", "random")) {
    SCOPED_TRACE(c.where);
    expect_search(c, Z1_BN_generate_prime);
  }
}

TEST_F(Primes, TheX931SearchMatchesTheModelAndSparesThePad) {
  for (const Case& c : cases("searches.rsp", "x931")) {
    SCOPED_TRACE(c.where);
    expect_search(c, Z1_BN_generate_x931_prime);
    // The pad goes off once the starting bytes are drawn, 13 for 101 bits, and on again after the
    // last draw.
    const decltype(stream.pad_switches) switches = {{kPadModeOff, (c.number("Bits") + 7) / 8},
                                                    {kPadModeOn, stream.drawn}};
    EXPECT_EQ(stream.pad_switches, switches);
  }
}

TEST_F(Primes, SearchesEndWhenTheyCannotSucceed) {
  Z1_BN bn(mem);
  for (const int32_t bits : {-1, 0, 11}) {
    expect_recorded(Z1_BN_generate_prime(pctx, bn, bits, ctx), LayerStatus::kBadParameter);
  }
  expect_recorded(Z1_BN_generate_x931_prime(pctx, bn, 0, ctx), LayerStatus::kBadParameter);

  stream = {.limit = 12};
  EXPECT_EQ(Z1_BN_generate_x931_prime(pctx, bn, 101, ctx), LayerStatus::kRefused);
  // 101 bits start with 13 bytes. With 12 the first draw falls short; with 13 the search gets as
  // far as switching the pad off and fails on a later draw.
  stream = {.limit = 13};
  expect_recorded(Z1_BN_generate_x931_prime(pctx, bn, 101, ctx), LayerStatus::kRefused);
  ASSERT_EQ(stream.pad_switches.size(), 1U);
  EXPECT_EQ(stream.pad_switches[0].first, kPadModeOff);

  for (const auto search : {Z1_BN_generate_prime, Z1_BN_generate_x931_prime}) {
    expect_allocation_failures_reported([&](Z1_BN_CTX& fresh) {
      // Rewinds the generator so that each round repeats the same search and the nth allocation
      // falls at the same point of it. The limit of 13 from above would otherwise still apply.
      stream.state = 0;
      stream.limit = UINT32_MAX;
      Z1_BN prime(mem);
      return search(pctx, prime, 40, fresh);
    });
  }
}

}  // namespace
}  // namespace velm::test
