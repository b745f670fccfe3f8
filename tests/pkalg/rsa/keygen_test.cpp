/*
 * Generates RSA keys with three generators and checks them with separate arithmetic. A Request is
 * turned into a configured chain, the chain generates, and the key is read back as a map that is
 * either checked number by number or compared with a known key. The random stream in the fixture
 * decides the outcome: fixed seeds repeat a key, while short or stuck output provokes failures.
 * Chains are used again after failures, to show that no old key stays and that later runs work.
 */
#include "fixture.h"
#include "support/natural.h"

namespace velm::test {
namespace {

struct Request {
  ChainListGetter list;
  uint32_t bits;
  uint32_t primes = 2;
  Data e = {};  // empty for the default
  uint32_t strength = 80;
};

constexpr ChainListGetter kMultiPrime = Z2_ALG_MFUNC_rsa_keygen;
constexpr ChainListGetter kX931 = Z2_ALG_MFUNC_rsagen_x931;
constexpr ChainListGetter kFips = Z2_ALG_MFUNC_rsagen_fips186_3;

class RsaKeygen : public RsaLayerTest {
 protected:
  Chain generator(const Request& request) {
    Chain chain = make(request.list);
    EXPECT_OK(set_number(chain.get(), kItemRsaModulusBits, request.bits));
    EXPECT_OK(set_number(chain.get(), kItemRsaPrimeCount, request.primes));
    EXPECT_OK(set_number(chain.get(), kItemRsaStrength, request.strength));
    // The item is left alone when e is empty, so the generator's own default of 65537 applies,
    // which expect_valid then looks for.
    if (!request.e.empty()) {
      EXPECT_OK(set_bytes(chain.get(), kItemRsaGenerationExponent, request.e));
    }
    return chain;
  }

  // Every number that the generator owns to.
  static KeyNumbers read_key(const Chain& chain) {
    KeyNumbers key;
    // Tries every id below that of a twenty-first prime, more than the largest request here, with
    // its 16 primes, needs. Ids that the chain does not know are skipped.
    for (int32_t id = 0; id < rsa_prime_item(20).id; ++id) {
      AlgBytes item = {};
      // The first call has no buffer and serves to learn the length, so apart from
      // kNoSuchComponent its status is ignored. The second call fills the buffer. A number that is
      // known but not set appears as an empty entry, which the failure tests rely on.
      if (Z2_ALG_CTX_get(chain.get(), {kAlgRsaKey, id}, &item) == kNoSuchComponent) continue;
      key[id].resize(item.length);
      item.data = key[id].data();
      EXPECT_OK(Z2_ALG_CTX_get(chain.get(), {kAlgRsaKey, id}, &item));
    }
    return key;
  }

  static void expect_valid(const KeyNumbers& key, const Request& request) {
    // These are n, e and d, a prime and an exponent for each prime, and a coefficient for each but
    // the first: 3 + 2k + (k - 1) = 2 + 3k. Two primes thus give 8 numbers.
    ASSERT_EQ(key.size(), 2 + 3 * request.primes);
    const auto number = [&](AlgItem item) { return Natural(key.at(item.id)); };
    const Natural e = number(kItemRsaPublicExponent);
    const Natural d = number(kItemRsaPrivateExponent);
    EXPECT_TRUE(e == (request.e.empty() ? Natural(65537) : Natural(request.e)));
    Natural product = 1;
    for (int32_t i = 0; i < static_cast<int32_t>(request.primes); ++i) {
      const Natural prime = number(rsa_prime_item(i));
      EXPECT_TRUE(prime.is_probable_prime());
      // The division rounds down, so 129 bits in two primes give 64 and 65. For 500 bits in 16
      // primes, the first twelve have 31 bits and the last four 32. The other two generators put
      // the longer prime first: 513 gives 257 and 256.
      const int32_t drawn_as = request.list == kMultiPrime ? i : 1 - i;  // the later primes get the odd bits
      EXPECT_EQ(prime.bits(), (request.bits + drawn_as) / request.primes);
      // Tested modulo each prime less one, so it does not matter whether d was reduced by the
      // product of these numbers or by their least common multiple.
      EXPECT_TRUE(e * d % (prime - 1) == 1);
      EXPECT_TRUE(d % (prime - 1) == number(rsa_exponent_item(i)));
      // `product` still holds only the primes before this one, so it must be multiplied after this
      // check. The test of i comes first because there is no coefficient 0 to look up.
      EXPECT_TRUE(i == 0 || number(rsa_coefficient_item(i)) * product % prime == 1);
      product = product * prime;
    }
    EXPECT_TRUE(product == number(kItemRsaModulus));
    EXPECT_EQ(product.bits(), request.bits);
  }
};

TEST_F(RsaKeygen, EachRunGivesAnotherValidKeyOfTheExactSize) {
  // 36 bits is the least that the multi-prime generator takes, as 35 is refused further down. The
  // odd sizes and the 16 primes exercise the uneven split of the bits.
  for (const Request& request : std::initializer_list<Request>{{kMultiPrime, 512},
                                                               {kMultiPrime, 129, 2, {3}},
                                                               {kMultiPrime, 36},
                                                               {kMultiPrime, 64, 1},
                                                               {kMultiPrime, 256, 3},
                                                               {kMultiPrime, 500, 16},
                                                               {kX931, 513},
                                                               {kFips, 512, 2, {3}}}) {
    SCOPED_TRACE(request.bits);
    const Chain chain = generator(request);
    KeyNumbers last;
    for (uint32_t run = 0; run < 3; ++run) {
      Stream current(run);  // the one of the run before is gone
      ASSERT_OK(Z2_ALG_CTX_set(chain.get(), kItemRandom, &current.ctx));
      ASSERT_OK(Z2_ALG_keygen(chain.get()));
      const KeyNumbers key = read_key(chain);
      expect_valid(key, request);
      // The exchange hands back the key of the run before while storing the new one. In the first
      // run that is an empty map, which differs from any key.
      EXPECT_NE(std::exchange(last, key), key);
    }
  }
}

TEST_F(RsaKeygen, StartingValuesDetermineTheKey) {
  for (const auto& [section, list] : {std::pair{"x931", kX931}, {"fips186-3", kFips}}) {
    for (const Case& c : cases("keys.rsp", section)) {
      SCOPED_TRACE(c.where);
      // The prime count of 0 has to be without effect for these two lists, although the
      // multi-prime generator refuses it.
      const Chain chain = generator({list, c.number("Bits"), 0, c.bytes("E"), c.number("Strength")});
      // Only the generator for the one-time-pad mode is seeded. The other goes on from where
      // earlier cases left it, so the expected key must not depend on it.
      stream.states[0] = c.number("Seed");
      ASSERT_OK(Z2_ALG_keygen(chain.get()));
      EXPECT_EQ(read_key(chain), key_of(c));
      // A generator that switches the mode off has to switch it on again before it returns.
      EXPECT_TRUE(stream.pad_mode);
    }
  }
}

TEST_F(RsaKeygen, RefusesWhatCanGiveNoKey) {
  // The third exponent, 01 00, is 256: large enough, but even, and so never invertible modulo a
  // prime less one.
  for (const Request& request : std::initializer_list<Request>{{kMultiPrime, 512, 2, {0}},
                                                               {kMultiPrime, 512, 2, {1}},
                                                               {kMultiPrime, 512, 2, {1, 0}},
                                                               {kMultiPrime, 512, 0},
                                                               {kMultiPrime, 512, UINT32_MAX},
                                                               {kMultiPrime, 0},
                                                               {kMultiPrime, 35},
                                                               {kMultiPrime, UINT32_MAX},
                                                               {kX931, 511},
                                                               {kX931, 512, 2, {4}},
                                                               {kFips, 1024, 2, {}, 0},
                                                               {kFips, 1024, 2, {}, 400},
                                                               {kFips, 1024, 2, {}, UINT32_MAX}}) {
    EXPECT_EQ(Z2_ALG_keygen(generator(request).get()), kBadParameter) << request.bits << ", " << request.primes;
  }

  // A generator that repeats itself offers no second prime.
  const Chain chain = generator({kMultiPrime, 40});
  // Every draw now consists of the same bytes, so both 20-bit primes would be equal. The search
  // must give up instead of going on for ever.
  stream.stuck_at = 0x21;
  EXPECT_EQ(Z2_ALG_keygen(chain.get()), kBadParameter);
}

TEST_F(RsaKeygen, AFailureLeavesNoKeyAndNoHarm) {
  for (const Request& request : {Request{kMultiPrime, 128}, Request{kX931, 512}}) {
    const Chain chain = generator(request);
    ASSERT_OK(Z2_ALG_keygen(chain.get()));
    uint8_t byte = 0;
    AlgBytes too_short = {&byte, 1};
    EXPECT_EQ(Z2_ALG_CTX_get(chain.get(), kItemRsaModulus, &too_short), kBufferTooSmall);

    // A prime of half the modulus takes bits / 16 bytes, 8 or 32 here. The stream delivers five
    // fewer, 3 or 27.
    stream.longest = request.bits / 16 - 5;
    EXPECT_EQ(Z2_ALG_keygen(chain.get()), kRefused);
    // The key of the successful run before must be gone too, not left in place as if it were the
    // new one.
    EXPECT_EQ(read_key(chain).at(kItemRsaModulus.id), Data{});
    stream.longest = UINT32_MAX;
    ASSERT_OK(Z2_ALG_keygen(chain.get()));
    expect_valid(read_key(chain), request);
  }

  const Chain chain = generator({kMultiPrime, 96, 3});
  // Resetting the state makes the first generator repeat its draws in each round, so that `nth`
  // moves along the same course of work.
  with_each_allocation_refused([&] { stream.states[0] = 0; }, [&] { return Z2_ALG_keygen(chain.get()); },
                               [&] { EXPECT_EQ(read_key(chain).at(rsa_prime_item(0).id), Data{}); });
}

}  // namespace
}  // namespace velm::test
