/*
 * Checks the making of DSA keys and of DSA parameters against NIST's vectors, and by arithmetic
 * where the result is random. For keys, one generator object gets an init and a set of parameters,
 * and a scripted random source then forces the private value that NIST lists. For parameters, a
 * generator is made for one of two standards and given a size, and a seed makes P, Q and the
 * counter repeatable. Other tests change settings between runs, to see that no stale value
 * survives and that bad settings are refused with the right status.
 */
#include "dsa_test.h"

namespace velm::test {
namespace {

class DsaKeys : public DsaTest {
 protected:
  // The key carries X and Y too, but setting the parameters takes neither: with the random
  // generators withheld, a key asked for right after this call fails with Z_ERR_NOT_FOUND.
  void start(const Case& vector) const {
    must(Z_CR_generate_key_init(generator.get()));
    must(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, key_of(vector).get()));
  }

  Z_STATUS status() const { return generate(Z_CR_generate_key, generator, make_key(Z_PKEY_TYPE_DSA)); }

  // The private value of the next key, which must be a true pair.
  Data next_private() const {
    // The pair is checked against the P and G that the key itself reports, so it must be true
    // under whatever parameters the generator holds at that moment. The generator must also report
    // the same private value as the key.
    const Key key = generated(Z_CR_generate_key, generator, Z_PKEY_TYPE_DSA);
    const Data x = field(key, Z_PKEY_DSA_PRIVATE);
    expect_pair(x, field(key, Z_PKEY_DSA_PUBLIC), field(key, Z_PKEY_DSA_G), field(key, Z_PKEY_DSA_P));
    EXPECT_EQ(data_of(get<Z_ITEM>(generator, Z_CR_INFO_DSA_PRIVATE)), x);
    return x;
  }

  const std::vector<Case> pairs = nist_cases("FIPS_186-3/KeyPair.rsp");
  const Case& sample = pairs.front();
  const Object generator = make(Z_CR_TYPE_KEYGEN, Z_CR_ID_DSA_KEY_GENERATION);
};

TEST_F(DsaKeys, MatchNist) {
  // Set once, the source stays in use through the init of each round.
  ASSERT_OK(set(generator, Z_CR_INFO_RANDOM_OLD, random));
  for (const Case& vector : pairs) {
    SCOPED_TRACE(vector.where);
    start(vector);
    // The private value is the candidate plus one, so X - 1 yields X. The script holds nothing
    // beyond it, so that a second candidate would find the source empty.
    random.script = minus_one(vector.bytes("X"));
    const Key key = generated(Z_CR_generate_key, generator, Z_PKEY_TYPE_DSA);
    // The generator returns numbers without leading zeros, while the file may pad them.
    EXPECT_EQ(field(key, Z_PKEY_DSA_PRIVATE), stripped(vector.bytes("X")));
    EXPECT_EQ(field(key, Z_PKEY_DSA_PUBLIC), stripped(vector.bytes("Y")));
    EXPECT_EQ(field(key, Z_PKEY_DSA_Q), vector.bytes("Q"));
  }
}

TEST_F(DsaKeys, StayTruePairsWhateverIsSetInBetween) {
  start(sample);
  ASSERT_OK(set(generator, Z_CR_INFO_DSA_PUBLIC, Data{5}));  // without an x it cannot be meant
  const Data first = next_private();
  // A leading zero leaves the value of P as it was, so the key must stay the same.
  ASSERT_OK(set(generator, Z_CR_INFO_DSA_P, Data{0} + sample.bytes("P")));
  EXPECT_EQ(next_private(), first);

  const Case other = nist_cases("FIPS_186-2/KeyPair.rsp").front();
  Data last = first;
  // The parameters are replaced one at a time, so the first two rounds run on a mixture of both
  // sets. Even there y must be g^x mod p, and each change must bring a new x.
  for (const auto& [id, name] : {std::pair{Z_CR_INFO_DSA_P, "P"}, {Z_CR_INFO_DSA_Q, "Q"}, {Z_CR_INFO_DSA_G, "G"}}) {
    ASSERT_OK(set(generator, id, other.bytes(name)));
    const Data x = next_private();
    EXPECT_NE(std::exchange(last, x), x) << name;
  }
  // Brings a new key over the same parameters, which outlast the init.
  ASSERT_OK(Z_CR_generate_key_init(generator.get()));
  EXPECT_NE(next_private(), last);
}

// A set of the parameters from a key that lacks one of them changes none, so that the next key is made over the old
// ones whole.
TEST_F(DsaKeys, KeepTheirParametersWholeThroughARefusedSet) {
  const Case& larger = *std::ranges::find_if(pairs, [](const Case& c) { return c.in_section("L=2048, N=224"); });
  // Lacks P but brings a foreign Q and G, which must not be kept when the set is refused.
  const Key partial = make_key(Z_PKEY_TYPE_DSA, {{Z_PKEY_DSA_Q, larger.bytes("Q")}, {Z_PKEY_DSA_G, larger.bytes("G")}});
  ASSERT_OK(set(generator, Z_CR_INFO_RANDOM_OLD, random));
  start(sample);
  EXPECT_EQ(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, partial.get()), Z_ERR_NOT_FOUND);
  EXPECT_EQ(data_of(get<Z_ITEM>(generator, Z_CR_INFO_DSA_Q)), sample.bytes("Q"));
  // Had the refused set left the foreign Q and G behind, this P would complete a mixture. The
  // script below gives the listed Y only if P, Q and G are all the sample's.
  ASSERT_OK(set(generator, Z_CR_INFO_DSA_P, sample.bytes("P")));

  random.script = minus_one(sample.bytes("X"));
  const Key key = generated(Z_CR_generate_key, generator, Z_PKEY_TYPE_DSA);
  EXPECT_EQ(field(key, Z_PKEY_DSA_PUBLIC), stripped(sample.bytes("Y")));
  EXPECT_EQ(field(key, Z_PKEY_DSA_Q), sample.bytes("Q"));
  EXPECT_EQ(field(key, Z_PKEY_DSA_G), stripped(sample.bytes("G")));
}

TEST_F(DsaKeys, FollowAGivenPrivateValueWithoutAnyGenerator) {
  // Relies on the identifiers of these generators being consecutive. The key generator already
  // exists, so it must look for a random generator when it makes the key.
  for (int32_t id = Z_CR_ID_RANDOM_HMAC_SHA1; id <= Z_CR_ID_RANDOM_HMAC_SHA512; ++id) withhold(Z_CR_TYPE_RANDOM, id);
  start(sample);
  EXPECT_EQ(status(), Z_ERR_NOT_FOUND);
  // A private value that was set needs no draw, just its public value. The second round shows that
  // a new one replaces the old pair without another init.
  for (const Data& x : {sample.bytes("X"), pairs[1].bytes("X")}) {
    ASSERT_OK(set(generator, Z_CR_INFO_DSA_PRIVATE, x));
    EXPECT_EQ(next_private(), x);
  }
}

TEST_F(DsaKeys, OfAnySizeHaveAGeneratorAndATinyQIsRefused) {
  // Without an init the state is wrong. With one, it is the parameters that are not found.
  EXPECT_EQ(status(), Z_ERR_INVALID_STATE);
  ASSERT_OK(Z_CR_generate_key_init(generator.get()));
  EXPECT_EQ(status(), Z_ERR_NOT_FOUND);

  start(sample);
  // The zeros lengthen P by 3200 bits in writing but not in value. With HMAC-SHA-256 withheld as
  // well, a random generator must still be found for it.
  ASSERT_OK(set(generator, Z_CR_INFO_DSA_P, Data(400) + sample.bytes("P")));
  withhold(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA256);
  EXPECT_LE(next_private().size(), 20U);

  // A Q of zero counts as absent. A Q of 1 leaves no private value between 1 and q - 1, and a Q of
  // 2 leaves just one, so both are refused.
  for (const auto& [q, expected] :
       {std::pair{Data{0}, Z_ERR_NOT_FOUND}, {{1}, Z_ERR_BAD_VALUE}, {{2}, Z_ERR_BAD_VALUE}}) {
    ASSERT_OK(set(generator, Z_CR_INFO_DSA_Q, q));
    EXPECT_EQ(status(), expected);
  }
}

class DsaParameters : public DsaTest {
 protected:
  Object start(int32_t id, uint32_t bits) const {
    Object generator = make(Z_CR_TYPE_PARAMGEN, id);
    must(Z_CR_generate_parameter_init(generator.get()));
    // Zero means that no size is set, for the tests of a generator without one.
    if (bits != 0) must(set(generator, Z_CR_INFO_KEY_BITS, bits));
    return generator;
  }

  Key run(const Object& generator) const { return generated(Z_CR_generate_parameter, generator, Z_PKEY_TYPE_DSA); }

  Z_STATUS status(const Object& generator) const {
    return generate(Z_CR_generate_parameter, generator, make_key(Z_PKEY_TYPE_DSA));
  }

  static void expect_like(const Key& key, const Case& vector) {
    EXPECT_EQ(field(key, Z_PKEY_DSA_P), vector.bytes("P"));
    EXPECT_EQ(field(key, Z_PKEY_DSA_Q), vector.bytes("Q"));
    EXPECT_EQ(field(key, Z_PKEY_DSA_G), stripped(vector.bytes("G")));
    EXPECT_EQ(field(key, Z_PKEY_DSA_SEED), vector.bytes("Seed"));
    // Where the vector lists no H, the key must report an empty one.
    EXPECT_EQ(field(key, Z_PKEY_DSA_H), vector.has("H") ? vector.bytes("H") : Data{});
    uint32_t counter = 0;
    must(Z_PKEY_get_info(key.get(), Z_PKEY_DSA_COUNTER, &counter));
    EXPECT_EQ(counter, vector.number("c"));
  }
};

TEST_F(DsaParameters, MatchNistForFips186_2) {
  const Object generator = start(Z_CR_ID_DSA_FIPS186_2_PARAMETER_GENERATION, 1024);
  for (const Case& vector : read_cases(debian_vectors("asymmetric/DSA/FIPS_186-2/PQGGen.rsp"))) {
    SCOPED_TRACE(vector.where);
    // Extra bytes behind the seed must change nothing: the result is still the vector's, and the
    // seed read back afterwards is the listed one without the tail.
    ASSERT_OK(set(generator, Z_CR_INFO_DSA_SEED, vector.bytes("Seed") + pattern(vector.index)));
    expect_like(run(generator), vector);
    EXPECT_EQ(data_of(get<Z_ITEM>(generator, Z_CR_INFO_DSA_SEED)), vector.bytes("Seed"));
  }
}

// The longer digests are reached by withholding the shorter ones. With them q is the digest's low bits.
TEST_F(DsaParameters, MatchNistForFips186_3) {
  const std::vector<Case> cases = read_cases(project_vectors("pkalg/dsa/parameters_186_3.rsp"));
  // In ascending order, because each pass ends by withholding its digest, which makes the
  // generator go on to the next longer one. The first number is what the vectors give as SHA.
  const std::pair<uint32_t, int32_t> digests[] = {
      {1, Z_CR_ID_SHA1}, {224, Z_CR_ID_SHA224}, {256, Z_CR_ID_SHA256}, {384, Z_CR_ID_SHA384}, {512, Z_CR_ID_SHA512}};
  for (const auto& [sha, id] : digests) {
    for (const Case& vector : cases) {
      // Fifty rounds on a large prime take long and show the same for every digest, so the large sizes run with one.
      // Under an emulator the largest, 3072 bits, adds nothing that 2048 bits with a q of 256 bits does not show.
      const uint32_t largest = sha == 256 ? (sizeof(void*) == 8 ? 3072 : 2048) : sha == 224 ? 2048 : 1024;
      if (vector.number("SHA") != sha || vector.number("L") > largest) continue;
      SCOPED_TRACE(vector.where);
      const Object generator = start(Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION, vector.number("L"));
      // The size of Q is set for 256 bits alone. In the other cases the default for L has to lead
      // to the Q of the vector.
      if (vector.number("N") == 256) must(set(generator, Z_CR_INFO_DSA_Q_BITS, 256U));
      ASSERT_OK(set(generator, Z_CR_INFO_DSA_SEED, vector.bytes("Seed")));
      expect_like(run(generator), vector);
    }
    withhold(Z_CR_TYPE_DIGEST, id);
  }
}

TEST_F(DsaParameters, AreFreshWithoutASeedAndReportTheSeedThatWorked) {
  for (const auto& [id, bits] : {std::pair{Z_CR_ID_DSA_FIPS186_2_PARAMETER_GENERATION, 576U},
                                 {Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION, 1024U}}) {
    const Object generator = start(id, bits);
    const Key first = run(generator);
    expect_group(field(first, Z_PKEY_DSA_P), field(first, Z_PKEY_DSA_Q), field(first, Z_PKEY_DSA_G), bits, 160);
    // The init forgets the seed of the first run, so the next prime is a different one.
    ASSERT_OK(Z_CR_generate_parameter_init(generator.get()));
    EXPECT_NE(field(run(generator), Z_PKEY_DSA_P), field(first, Z_PKEY_DSA_P));
    // A search may discard several seeds before one leads to a prime. Only if the key reports the
    // one that succeeded does it give the same P again.
    ASSERT_OK(set(generator, Z_CR_INFO_DSA_SEED, field(first, Z_PKEY_DSA_SEED)));
    EXPECT_EQ(field(run(generator), Z_PKEY_DSA_P), field(first, Z_PKEY_DSA_P));
  }
}

TEST_F(DsaParameters, RefuseBadSizesAndSeedsAtOnce) {
  const Object old = start(Z_CR_ID_DSA_FIPS186_2_PARAMETER_GENERATION, 0);
  const Object current = start(Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION, 0);
  for (const Object* generator : {&old, &current}) {
    EXPECT_EQ(status(*generator), Z_ERR_NOT_FOUND);
    // Refused when set, not when used: 448 and 4160 are multiples of 64 but out of range, and 800
    // is 12.5 times 64.
    for (const uint32_t bits : {0, 448, 800, 4160})
      EXPECT_EQ(set(*generator, Z_CR_INFO_KEY_BITS, bits), Z_ERR_BAD_VALUE);
    ASSERT_OK(set(*generator, Z_CR_INFO_KEY_BITS, 1024U));
    // The pointer handed over is valid, but the key it points to is null.
    EXPECT_EQ(generate(Z_CR_generate_parameter, *generator, Key()), Z_ERR_NULL_ARG);
    // One byte below and one above the lengths that are allowed, 20 to 64. Setting such a seed
    // works, and the run refuses it.
    for (const size_t size : {19, 65}) {
      ASSERT_OK(set(*generator, Z_CR_INFO_DSA_SEED, pattern(size)));
      EXPECT_EQ(status(*generator), Z_ERR_BAD_LENGTH);
    }
  }
  EXPECT_EQ(set(old, Z_CR_INFO_DSA_Q_BITS, 160U), Z_ERR_NOT_SUPPORTED);
  EXPECT_EQ(set(current, Z_CR_INFO_DSA_Q_BITS, 192U), Z_ERR_BAD_VALUE);
  // 224 bits are a size of Q as such, but not with a P of 1024, which shows when the run compares
  // the two. The seed of 65 bytes is still set, so the status also shows that the sizes are judged
  // before the seed.
  ASSERT_OK(set(current, Z_CR_INFO_DSA_Q_BITS, 224U));
  EXPECT_EQ(status(current), Z_ERR_BAD_VALUE);
}

}  // namespace
}  // namespace velm::test
