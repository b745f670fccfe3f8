/*
 * Drives Diffie-Hellman through the library's C interface: the two-phase key exchange, key
 * generation and parameter generation. The groups and values of RFC 5114 give known answers, and
 * where a value is drawn at random the tests check the arithmetic instead, that g^x mod p is y.
 * One exchange object serves a whole test: an init loads a group, phase 1 settles the private
 * value and returns the public one, and phase 2 turns the peer's public value into the shared
 * secret. A scripted random source makes the draws predictable where their length or range
 * matters.
 */
#include "../discrete_log_test.h"

namespace velm::test {
namespace {

// The three groups of RFC 5114, each with its exchange. A section's paragraphs make one case.
std::vector<Case> rfc5114() {
  std::vector<Case> groups;
  for (const Case& paragraph : read_cases(debian_vectors("asymmetric/DH/RFC5114.txt"))) {
    if (paragraph.has("P")) {
      groups.push_back(paragraph);
    } else {
      // The section's first paragraph has to be the one with P, because back() needs a group to
      // add to.
      groups.back().fields.insert(paragraph.fields.begin(), paragraph.fields.end());
    }
  }
  return groups;
}

class Dh : public DiscreteLogTest {
 protected:
  // Holds the group alone, without a private or public value, so that an exchange begun with it
  // has to be given a private value or draw one.
  Key domain_of(const Case& vector) const {
    return make_key(Z_PKEY_TYPE_DH, {{Z_PKEY_DH_PRIME, vector.bytes("P")},
                                     {Z_PKEY_DH_GENERATOR, vector.bytes("G")},
                                     {Z_PKEY_DH_ORDER, vector.bytes("Q")}});
  }

  // The key lives only until the end of this statement, so the phases that follow work from what
  // the init took out of it.
  void start(const Case& vector) const { must(Z_CR_key_exchange_init(party.get(), domain_of(vector).get())); }
  Data phase_1() const { return output(Z_CR_key_exchange_phase_1, party, 256); }
  Data phase_2(const Data& peer) const { return transform(Z_CR_key_exchange_phase_2, party, peer, 256); }
  Data read(int32_t id) const { return data_of(get<Z_ITEM>(party, id)); }

  // Here room is both the size of the buffer and the length passed in and out. The default of 256
  // bytes fits the 2048-bit primes, the largest of RFC 5114.
  Z_STATUS phase_1_status(uint32_t room = 256) const {
    Data out(room);
    return Z_CR_key_exchange_phase_1(party.get(), out.data(), &room);
  }

  Z_STATUS phase_2_status(const Data& peer, uint32_t room = 256) const {
    Data out(room);
    return Z_CR_key_exchange_phase_2(party.get(), peer.data(), size32(peer), out.data(), &room);
  }

  // The private value in use, which must belong to the public one.
  Data checked_private() const {
    // Phase 1 has to come first: until it has run, an exchange that was given no private value
    // reads back an empty one. The initialisers of one declaration run from left to right, which
    // keeps this order.
    const Data y = phase_1(), x = read(Z_CR_INFO_DH_PRIVATE);
    expect_pair(x, y, read(Z_CR_INFO_DH_GENERATOR), read(Z_CR_INFO_DH_PRIME));
    EXPECT_EQ(read(Z_CR_INFO_DH_PUBLIC), y);
    return x;
  }

  const std::vector<Case> groups = rfc5114();
  // Refers into groups, which must therefore be declared before it and stay unchanged.
  const Case& group = groups.front();
  Object party = make(Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_DH);
};

TEST_F(Dh, AgreesLikeRfc5114) {
  ASSERT_EQ(groups.size(), 3U);
  for (const Case& vector : groups) {
    SCOPED_TRACE(vector.where);
    start(vector);
    // Set after the init, because an init drops the private value that was in use before it.
    ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE, vector.bytes("XstatIUT")));
    EXPECT_EQ(phase_1(), vector.bytes("YstatIUT"));
    EXPECT_EQ(phase_2(vector.bytes("YstatCAVS")), vector.bytes("Z"));

    // The other side has both its values, and needs no phase 1.
    const Key key = make_key(Z_PKEY_TYPE_DH, {{Z_PKEY_DH_PRIME, vector.bytes("P")},
                                              {Z_PKEY_DH_GENERATOR, vector.bytes("G")},
                                              {Z_PKEY_DH_PUBLIC, vector.bytes("YstatCAVS")},
                                              {Z_PKEY_DH_PRIVATE, vector.bytes("XstatCAVS")}});
    ASSERT_OK(Z_CR_key_exchange_init(party.get(), key.get()));
    EXPECT_EQ(phase_2(vector.bytes("YstatIUT")), vector.bytes("Z"));
  }
}

TEST_F(Dh, RefusesBadPeersAndShortBuffersAndRecovers) {
  const Data p = group.bytes("P"), peer = group.bytes("YstatCAVS");
  EXPECT_EQ(phase_1_status(), Z_ERR_NULL_ARG);
  start(group);
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE, group.bytes("XstatIUT")));
  // A private value alone is not enough for phase 2. Phase 1 has to have made the public one.
  EXPECT_EQ(phase_2_status(peer), Z_ERR_INTERNAL_ERROR);
  // The prime has 1024 bits, so 127 bytes are one too few. The refusal must leave the pair as it
  // is, for the next call still gives the expected public value.
  EXPECT_EQ(phase_1_status(127), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(phase_1(), group.bytes("YstatIUT"));
  // Values outside 2 to p - 2: 0, then 1 with a leading zero, p - 1, p, and the good peer with a
  // byte 1 in front, which adds 2^1024 to it and so takes it past p.
  for (const Data& bad : {Data{0}, Data{0, 1}, minus_one(p), p, Data{1} + peer}) {
    EXPECT_EQ(phase_2_status(bad), Z_ERR_BAD_DATA);
  }
  // p - 2 is the largest value that is accepted. The 2 at the end of this test is the smallest.
  EXPECT_OK(phase_2_status(minus_one(minus_one(p))));
  EXPECT_EQ(phase_2_status(peer, 127), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(phase_2(peer), group.bytes("Z"));

  // 2^8 is 256, the bytes 1 and 0, far shorter than the 128 bytes of the prime. Phase 1 runs again
  // so that the public value belongs to the new private one.
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE, Data{8}));
  phase_1();
  EXPECT_EQ(phase_2({2}), (Data{1, 0}));  // without leading zeros
}

TEST_F(Dh, KeepsATruePairWhateverIsReadOrSet) {
  start(group);
  // The init draws nothing. The pair comes into being in phase 1.
  EXPECT_EQ(read(Z_CR_INFO_DH_PRIVATE), Data{});
  EXPECT_EQ(read(Z_CR_INFO_DH_PUBLIC), Data{});
  Data last = checked_private();
  // Values are read without leading zeros, so the length varies. To have 12 bytes or fewer, a draw
  // of 160 bits would need eight zero bytes at its front.
  EXPECT_GT(last.size(), 12U);
  // Runs phase 1, checks that the pair is true, and compares the private value with that of the
  // call before, which it replaces. Each call therefore judges just the steps since the last one.
  const auto has_changed = [&] {
    const Data x = checked_private();
    return std::exchange(last, x) != x;
  };

  // The same prime again is no change and keeps the pair. Another generator or another prime makes
  // the old public value false, so a new pair must follow.
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIME, group.bytes("P")));
  EXPECT_FALSE(has_changed());
  ASSERT_OK(set(party, Z_CR_INFO_DH_GENERATOR, Data{2}));
  EXPECT_TRUE(has_changed());
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIME, groups[1].bytes("P")));
  EXPECT_TRUE(has_changed());
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE, pattern(20)));
  EXPECT_TRUE(has_changed());

  start(group);
  EXPECT_TRUE(has_changed());
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE_BITS, 200U));
  EXPECT_FALSE(has_changed());
  start(group);  // after a setting too
  // Nobody knows a private value for 5, so it must not be reported beside the one in use. Phase 1
  // has to come up with a true pair again.
  ASSERT_OK(set(party, Z_CR_INFO_DH_PUBLIC, Data{5}));
  EXPECT_TRUE(has_changed());
}

TEST_F(Dh, DrawsAsManyBitsAsThePrimeCallsFor) {
  ScriptedRandom random;
  ASSERT_OK(set(party, Z_CR_INFO_RANDOM_OLD, random));
  const auto drawn_bytes = [&](uint32_t prime_bits) {
    // An all-ones number of exactly prime_bits bits. For 385 it is 49 bytes, the first (1 << 1) -
    // 1 = 1; for 256 it is 33 bytes with a zero in front. It need not be prime, as only its length
    // counts here.
    Data p(prime_bits / 8 + 1, 0xFF);
    p[0] = static_cast<uint8_t>((1U << prime_bits % 8) - 1);
    const Key key = make_key(Z_PKEY_TYPE_DH, {{Z_PKEY_DH_PRIME, p}, {Z_PKEY_DH_GENERATOR, {3}}});
    must(Z_CR_key_exchange_init(party.get(), key.get()));
    // All ones leave no leading zero bytes to be stripped, so the size read back is the size
    // drawn.
    random.script = Data(64, 0xFF);
    output(Z_CR_key_exchange_phase_1, party, p.size());
    return read(Z_CR_INFO_DH_PRIVATE).size();
  };
  // Prime bits with the private bits expected, mostly taken from both sides of a step: 384 bits
  // still call for 64, or 8 bytes, and 385 for 96, or 12 bytes.
  const std::pair<uint32_t, size_t> steps[] = {{256, 32},   {257, 64},   {384, 64},   {385, 96},  {1024, 160},
                                               {1025, 192}, {2048, 224}, {2049, 256}, {3073, 288}};
  for (const auto& [prime_bits, bits] : steps) EXPECT_EQ(8 * drawn_bytes(prime_bits), bits) << prime_bits;

  // An explicit size replaces the one from the table: 161 bits need 21 bytes, where 1024 bits of
  // prime alone would give 20. A size of 159 can be set, but phase 1 refuses it.
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE_BITS, 161U));
  EXPECT_EQ(drawn_bytes(1024), 21U);
  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE_BITS, 159U));
  EXPECT_EQ(phase_1_status(), Z_ERR_BAD_VALUE);

  ASSERT_OK(set(party, Z_CR_INFO_DH_PRIVATE_BITS, 160U));
  // The init drops the pair, so that phase 1 must draw again. The 19 bytes left in the source
  // cannot fill 160 bits, and the short read has to surface as an error.
  start(group);
  random.script = pattern(19);
  EXPECT_EQ(phase_1_status(), Z_ERR_INTERNAL_ERROR);
}

// SP 800-56A, 5.6.1.1.4: x = c + 1 for the first candidate c that is at most q - 2. Each candidate of 160 bits comes
// with a byte that the draw drops.
TEST_F(Dh, DrawsPrivateValuesBelowTheOrder) {
  const Data q = group.bytes("Q");
  ASSERT_EQ(q.size(), 20U);
  // The first row ends at the top of the range: q and q - 1 are refused, and q - 2 gives q - 1.
  // The second ends at the bottom: 2^160 - 1 is refused, and 0 gives 1.
  const struct {
    std::vector<Data> candidates;
    Data x;
  } cases[] = {
      {{q, minus_one(q), minus_one(minus_one(q))}, minus_one(q)},
      {{Data(q.size(), 0xFF), Data(q.size())}, Data{1}},
  };
  ScriptedRandom random;
  const Object generator = make(Z_CR_TYPE_KEYGEN, Z_CR_ID_DH_KEY_GENERATION);
  ASSERT_OK(set(generator, Z_CR_INFO_RANDOM_OLD, random));
  ASSERT_OK(set(party, Z_CR_INFO_RANDOM_OLD, random));
  ASSERT_OK(Z_CR_set_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, domain_of(group).get()));
  for (const auto& [candidates, x] : cases) {
    const auto script = [&random, &candidates = candidates] {
      random.script.clear();
      // Data(1) is one zero byte, the one that is dropped. Data{1} would be a byte of value 1.
      for (const Data& candidate : candidates) random.script = random.script + candidate + Data(1);
    };
    script();
    ASSERT_OK(Z_CR_generate_key_init(generator.get()));
    EXPECT_EQ(field(generated(Z_CR_generate_key, generator, Z_PKEY_TYPE_DH), Z_PKEY_DH_PRIVATE), x);
    script();
    start(group);
    EXPECT_EQ(checked_private(), x);
    // An empty script shows that the exchange went through all the candidates, the refused ones
    // too.
    EXPECT_EQ(random.script, Data{});
  }
}

TEST_F(Dh, GeneratesANewKeyForEachInit) {
  const Object generator = make(Z_CR_TYPE_KEYGEN, Z_CR_ID_DH_KEY_GENERATION);
  const auto next_private = [&](const Case& vector) {
    const Key key = generated(Z_CR_generate_key, generator, Z_PKEY_TYPE_DH);
    const Data x = field(key, Z_PKEY_DH_PRIVATE);
    expect_pair(x, field(key, Z_PKEY_DH_PUBLIC), vector.bytes("G"), vector.bytes("P"));
    EXPECT_EQ(field(key, Z_PKEY_DH_ORDER), vector.bytes("Q"));
    return x;
  };
  ASSERT_OK(Z_CR_set_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, domain_of(group).get()));
  // Parameters do not stand in for the init.
  EXPECT_EQ(generate(Z_CR_generate_key, generator, make_key(Z_PKEY_TYPE_DH)), Z_ERR_INIT_NOT_CALLED);
  ASSERT_OK(Z_CR_generate_key_init(generator.get()));
  const Data first = next_private(group);
  // Without a new init the generator hands out the same key again.
  EXPECT_EQ(next_private(group), first);
  ASSERT_OK(Z_CR_generate_key_init(generator.get()));
  EXPECT_NE(next_private(group), first);
  // Another group does away with the old key even without an init. The new order is longer than 20
  // bytes, so a private value above that size cannot come from the first group.
  ASSERT_OK(Z_CR_set_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, domain_of(groups[1]).get()));
  EXPECT_GT(next_private(groups[1]).size(), 20U);

  const Key copy = make_key(Z_PKEY_TYPE_DH);
  ASSERT_OK(Z_CR_get_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, copy.get()));
  EXPECT_EQ(field(copy, Z_PKEY_DH_PRIME), groups[1].bytes("P"));
  Z_ITEM absent;
  EXPECT_EQ(Z_PKEY_get_info(copy.get(), Z_PKEY_DH_PRIVATE, &absent), Z_ERR_NOT_FOUND);
}

// A set of the parameters from a key that lacks one of them changes none, so that the next key is made over the old
// ones whole.
TEST_F(Dh, KeepsItsParametersWholeThroughARefusedSet) {
  const Case& old = groups[1];
  const Object generator = make(Z_CR_TYPE_KEYGEN, Z_CR_ID_DH_KEY_GENERATION);
  // Lacks the generator but brings another prime and order, which a set that stored values as it
  // found them would already have taken over.
  const Key partial =
      make_key(Z_PKEY_TYPE_DH, {{Z_PKEY_DH_PRIME, groups[2].bytes("P")}, {Z_PKEY_DH_ORDER, groups[2].bytes("Q")}});
  ASSERT_OK(Z_CR_set_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, domain_of(old).get()));
  EXPECT_EQ(Z_CR_set_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, partial.get()), Z_ERR_NOT_FOUND);
  const Key copy = make_key(Z_PKEY_TYPE_DH);
  ASSERT_OK(Z_CR_get_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, copy.get()));
  for (const auto& [id, name] : {std::pair{Z_PKEY_DH_PRIME, "P"}, {Z_PKEY_DH_GENERATOR, "G"}, {Z_PKEY_DH_ORDER, "Q"}})
    EXPECT_EQ(field(copy, id), old.bytes(name)) << name;

  // Had the refused set left a mixture behind, this would complete it, and the key made next would
  // show the foreign prime or order.
  ASSERT_OK(set(generator, Z_CR_INFO_DH_GENERATOR, old.bytes("G")));
  ASSERT_OK(Z_CR_generate_key_init(generator.get()));
  const Key key = generated(Z_CR_generate_key, generator, Z_PKEY_TYPE_DH);
  expect_pair(field(key, Z_PKEY_DH_PRIVATE), field(key, Z_PKEY_DH_PUBLIC), old.bytes("G"), old.bytes("P"));
  EXPECT_EQ(field(key, Z_PKEY_DH_ORDER), old.bytes("Q"));
}

TEST_F(Dh, GeneratesParametersOfTheExactSizesOrRefusesAtOnce) {
  const Object generator = make(Z_CR_TYPE_PARAMGEN, Z_CR_ID_DH_PARAMETER_GENERATION);
  const auto status = [&] { return generate(Z_CR_generate_parameter, generator, make_key(Z_PKEY_TYPE_DH)); };
  const auto next_prime = [&](size_t p_bits, size_t q_bits) {
    const Key key = generated(Z_CR_generate_parameter, generator, Z_PKEY_TYPE_DH);
    const Data p = field(key, Z_PKEY_DH_PRIME);
    expect_group(p, field(key, Z_PKEY_DH_ORDER), field(key, Z_PKEY_DH_GENERATOR), p_bits, q_bits);
    EXPECT_EQ(data_of(get<Z_ITEM>(generator, Z_CR_INFO_DH_PRIME)), p);
    return p;
  };
  EXPECT_EQ(status(), Z_ERR_INVALID_STATE);
  ASSERT_OK(Z_CR_generate_parameter_init(generator.get()));
  next_prime(1024, 160);
  ASSERT_OK(set(generator, Z_CR_INFO_DH_PRIME_BITS, 301U));
  // Two runs under one init must give different primes, unlike key generation, which repeats its
  // key. The order's 64 bits follow from the prime's 301, as no order size has been set.
  EXPECT_NE(next_prime(301, 64), next_prime(301, 64));

  ASSERT_OK(set(generator, Z_CR_INFO_DH_PRIME_BITS, 64U));
  // For a prime of 64 bits the order may have 61 bits but not 62. The last two values would wrap
  // round to small ones if a few bits were added: UINT32_MAX + 3 is 2 in 32 bits.
  for (const uint32_t bits : {0U, 31U, 62U, 63U, 64U, UINT32_MAX - 1, UINT32_MAX}) {
    ASSERT_OK(set(generator, Z_CR_INFO_DH_ORDER_BITS, bits));
    EXPECT_EQ(status(), Z_ERR_BAD_VALUE) << bits;
  }
  ASSERT_OK(set(generator, Z_CR_INFO_DH_ORDER_BITS, 61U));
  // Repeated because a size that is one bit off may turn up in some runs only.
  for (int run = 0; run < 8; ++run) next_prime(64, 61);
}

TEST_F(Dh, ReportsEveryRefusedAllocationAndWipesItsSecrets) {
  const Data x = group.bytes("XstatIUT"), peer = group.bytes("YstatCAVS");
  const Key key =
      make_key(Z_PKEY_TYPE_DH,
               {{Z_PKEY_DH_PRIME, group.bytes("P")}, {Z_PKEY_DH_GENERATOR, group.bytes("G")}, {Z_PKEY_DH_PRIVATE, x}});
  const ReleaseWatch watch(traces_of({x, group.bytes("Z")}));
  starve([&] {
    // Starts from the init each time, so that a run does not depend on what a failed one left
    // behind.
    Z_STATUS status = Z_CR_key_exchange_init(party.get(), key.get());
    if (status == Z_OK) status = phase_1_status();
    return status == Z_OK ? phase_2_status(peer) : status;
  });
  EXPECT_EQ(phase_2(peer), group.bytes("Z"));
  EXPECT_EQ(read(Z_CR_INFO_DH_PRIVATE), x);
  // Released here, while the watch still exists. As a member of the fixture it would otherwise
  // outlive the watch.
  party.reset();
}

}  // namespace
}  // namespace velm::test
