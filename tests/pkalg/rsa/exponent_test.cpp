// The exponent and blinding layers, and whole chains over them.

#include <sstream>

#include "bignum/library.h"
#include "fixture.h"
#include "support/hygiene.h"
#include "symmetric/digest/methods.h"

namespace velm::test {
namespace {

// The two lists split the private tests: this one exponentiates without blinding, so a test of it
// needs no public exponent, while the next one blinds and relies on e to do so.
constexpr ChainListGetter kPrivate = chain_list<Z2_ALG_METH_rsa_raw, Z2_ALG_METH_rsa_private>;
constexpr ChainListGetter kBlinded = Z2_ALG_MFUNC_rsa_raw_private_blinding;

// The key comes by value, so the caller's map stays whole. Erasing an id that the map lacks does
// nothing, which lets one item list serve keys with differing numbers of primes.
KeyNumbers without(KeyNumbers key, std::initializer_list<AlgItem> items) {
  for (const AlgItem item : items) key.erase(item.id);
  return key;
}

// Splits at white space, so one field of a case can hold many numbers. Each goes through the same
// stripping as its counterpart, so inputs and expected outputs have one form.
std::vector<Data> numbers(const std::string& list) {
  std::vector<Data> found;
  std::istringstream words(list);
  for (std::string word; words >> word;) found.push_back(stripped(from_hex(word)));
  return found;
}

class RsaExponent : public RsaLayerTest {
 protected:
  // Runs every list through decrypt, the public ones too: the exponent comes from the layer in the
  // chain, not from the direction. Both fields are indexed by the same i, so `to` must hold at
  // least as many numbers as `from`.
  static void expect_images(const Chain& chain, const Case& c, const char* from, const char* to) {
    const std::vector<Data> inputs = numbers(c.text(from));
    const std::vector<Data> outputs = numbers(c.text(to));
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(decrypt(chain, inputs[i]), outputs[i]) << "number " << i;
  }
  static void expect_private(const Chain& chain, const Case& c) { expect_images(chain, c, "Cipher", "Plain"); }

  static uint32_t blinding_mode(const Chain& chain) {
    // Starts from a value that no test expects, so that a query which succeeds without writing
    // anything is noticed.
    uint32_t mode = UINT32_MAX;
    EXPECT_OK(Z2_ALG_CTX_get(chain.get(), kItemBlindingMode, &mode));
    return mode;
  }

  // Must stay ahead of the references below, since members are initialized in the order of their
  // declaration. The references go by position, so the order of the cases in the section matters.
  const std::vector<Case> keys = cases("keys.rsp", "powers");
  const Case& large = keys[0];
  const Case& tiny = keys[1];
  const Case& three_primes = keys.back();
};

TEST_F(RsaExponent, EveryWayAgreesWithTheModel) {
  for (const Case& c : keys) {
    SCOPED_TRACE(c.where);
    const KeyNumbers key = key_of(c);
    expect_images(make(Z2_ALG_MFUNC_rsa_raw_public, key), c, "Plain", "Cipher");
    expect_images(make(Z2_ALG_MFUNC_rsa_raw_public_small, key), c, "Plain", "Cipher");
    // Taking away e and d leaves only the primes with their exponents and coefficients, which
    // forces the CRT form. The next check does the opposite: n and d alone.
    expect_private(make(kPrivate, without(key, {kItemRsaPublicExponent, kItemRsaPrivateExponent})), c);
    expect_private(make(kPrivate, {{kItemRsaModulus.id, c.bytes("N")}, {kItemRsaPrivateExponent.id, c.bytes("D")}}), c);
    expect_private(make(kBlinded, key), c);
    expect_private(make(Z2_ALG_MFUNC_rsa_raw_private_blinding_small, key), c);
  }
}

TEST_F(RsaExponent, IncompletePrimesAreNotUsed) {
  const KeyNumbers key = key_of(three_primes);
  // The keys lack, in turn, all of the third prime, its coefficient, and the first prime's
  // exponent. In the first case the two primes left look complete, but their product is not n, so
  // using them would give wrong results. Each key has to fall back to d.
  for (const KeyNumbers& partial : {without(key, {rsa_prime_item(2), rsa_exponent_item(2), rsa_coefficient_item(2)}),
                                    without(key, {rsa_coefficient_item(2)}), without(key, {rsa_exponent_item(0)})}) {
    expect_private(make(kPrivate, partial), three_primes);
    const Chain keyless = make(kPrivate, without(partial, {kItemRsaPrivateExponent}));
    // The second call meets whatever the first refusal left in the chain and has to be refused as
    // well.
    for (int time = 0; time < 2; ++time) EXPECT_EQ(decrypt(keyless, {2}), kMissingValue);
  }
}

TEST_F(RsaExponent, RefusesBadKeysAndInputsAndThenWorks) {
  for (const ChainListGetter list : {kPrivate, kBlinded, Z2_ALG_MFUNC_rsa_raw_private_blinding_small}) {
    EXPECT_EQ(decrypt(make(list), {2}), kMissingValue);
    const Chain chain = make(list, key_of(tiny));
    // The input has to be below the modulus, so n itself is the smallest number to be refused.
    EXPECT_EQ(decrypt(chain, tiny.bytes("N")), kBadLength);
    EXPECT_EQ(decrypt(chain, {2}, 1), kBufferTooSmall);
    expect_private(chain, tiny);

    // Exponents that disagree with e, in the CRT form and alone, give results that are refused.
    KeyNumbers wrong = key_of(tiny);
    wrong[kItemRsaPrivateExponent.id].back() ^= 2;
    // Both exponents are changed because either the CRT form or d may be the one in use. Flipping
    // bit 1 moves each of them by 2, so the result no longer returns to the input under e.
    wrong[rsa_exponent_item(0).id].back() ^= 2;
    // The numbers go into the chain that has just worked, so anything it derived from the right
    // key has to give way, both here and when the right key is put back.
    for (const auto& [id, number] : wrong) ASSERT_OK(set_bytes(chain.get(), {kAlgRsaKey, id}, number));
    for (int time = 0; time < 2; ++time) EXPECT_EQ(decrypt(chain, {2}), kFaultyResult);
    for (const auto& [id, number] : key_of(tiny)) ASSERT_OK(set_bytes(chain.get(), {kAlgRsaKey, id}, number));
    expect_private(chain, tiny);
  }
  for (const ChainListGetter list : {Z2_ALG_MFUNC_rsa_raw_public, Z2_ALG_MFUNC_rsa_raw_public_small}) {
    const Chain chain = make(list, without(key_of(tiny), {kItemRsaPublicExponent}));
    EXPECT_EQ(encrypt(chain, {2}), kMissingValue);
    ASSERT_OK(set_bytes(chain.get(), kItemRsaPublicExponent, Data{1}));
    // An exponent of 1 would leave the input as it is. It is refused again on the second call, and
    // a good exponent then makes the same chain work: 2^3 = 8.
    for (int time = 0; time < 2; ++time) EXPECT_EQ(encrypt(chain, {2}), kBadValue);
    ASSERT_OK(set_bytes(chain.get(), kItemRsaPublicExponent, Data{3}));
    EXPECT_EQ(encrypt(chain, {2}), Data{8});
  }
}

TEST_F(RsaExponent, PrecomputationFollowsTheItems) {
  // Declared before the chain, so it is destroyed after it.
  Z1_BN_LIB library = {.dmem = mem, .bnme_lookup = Z1_BN_BNME_lookup_fast};
  const Chain chain = make(kBlinded, key_of(three_primes));
  // Asks for the name of the method behind the precomputation with the given index; \"NA\" is the
  // answer where there is none.
  const auto name = [&](uint32_t index) {
    AlgMethodName query = {.index = index};
    EXPECT_OK(Z2_ALG_CTX_get(chain.get(), kQueryMethodName, &query));
    return std::string(query.name);
  };
  expect_private(chain, three_primes);
  // Setting items replaces only the ids that this key has. The earlier key had one prime more, so
  // its third prime, exponent and coefficient stay in the chain.
  for (const auto& [id, number] : key_of(large)) ASSERT_OK(set_bytes(chain.get(), {kAlgRsaKey, id}, number));
  expect_private(chain, large);  // by d: the third prime of the old key is still there

  ASSERT_OK(Z2_ALG_CTX_set(chain.get(), kItemLibrary, &library));
  expect_private(chain, large);
  EXPECT_EQ(name(0), "word 8r32");  // n and e, which check each result
  EXPECT_EQ(name(1), "word 8r32");
  EXPECT_EQ(name(5), "NA");
  // The item takes no value, hence the null. The key still works afterwards, though index 1 has no
  // method any more.
  ASSERT_OK(Z2_ALG_CTX_set(chain.get(), kItemDiscardPrecomputation, nullptr));
  expect_private(chain, large);
  EXPECT_EQ(name(1), "NA");
}

TEST_F(RsaExponent, BlindingAppliesToPrivateWordsOnly) {
  const Chain chain = make(kBlinded, without(key_of(tiny), {kItemRsaPublicExponent}));
  // Since 2^3 = 8, the private exponent takes 8 back to 2. Encrypting needs no e here and leaves
  // the applied flag unset, whereas signing with blinding on is refused until e is there or the
  // mode is 0.
  EXPECT_EQ(encrypt(chain, {8}), Data{2});
  EXPECT_EQ(blinding_mode(chain), kBlindingOn);
  EXPECT_EQ(sign(chain, {8}), kKeyRefused);
  ASSERT_OK(set_number(chain.get(), kItemBlindingMode, 0));
  EXPECT_EQ(sign(chain, {8}), Data{2});
  EXPECT_EQ(blinding_mode(chain), 0U);

  ASSERT_OK(set_number(chain.get(), kItemBlindingMode, kBlindingOn));
  ASSERT_OK(set_bytes(chain.get(), kItemRsaPublicExponent, tiny.bytes("E")));
  // The source now delivers at most 15 bytes at a time, too few for a blinding factor, and signing
  // must fail rather than go on with a short one.
  stream.longest = 15;
  EXPECT_EQ(sign(chain, {8}), kRefused);
  ASSERT_OK(Z2_ALG_CTX_set(chain.get(), kItemRandom, nullptr));
  EXPECT_EQ(sign(chain, {8}), kNoRandomSource);
  // A factor set by hand stands in for the missing random source. This one shares a prime with n,
  // so the chain has to move on to another that can be inverted; the signature is still 2.
  ASSERT_OK(set_bytes(chain.get(), kItemBlindingFactor, tiny.bytes("Prime0")));  // it has no inverse
  EXPECT_EQ(sign(chain, {8}), Data{2});
  EXPECT_EQ(blinding_mode(chain), kBlindingOn | kBlindingApplied);
}

TEST_F(RsaExponent, BlindingChangesWhatIsExponentiatedEachTime) {
  // With d = 1 in place of the true one the factors do not cancel: r^3 / r is left. The exponentiation is not told
  // e, which would show its results to be wrong.
  const Chain chain = make(
      kBlinded,
      {{kItemRsaModulus.id, tiny.bytes("N")}, {kItemRsaPublicExponent.id, {3}}, {kItemRsaPrivateExponent.id, {1}}});
  // Reaches past the first two links so that only the exponentiation loses e. The blinding keeps
  // it, as it needs e to form r^3.
  ASSERT_OK(set_bytes(chain->next->next, kItemRsaPublicExponent, Data{}));
  ASSERT_OK(set_bytes(chain.get(), kItemBlindingFactor, Data{2}));
  // The input 1 leaves r^2 as the result. The first factor is 2, giving 4; the second result, 16,
  // shows that the factor was squared to 4 in between.
  EXPECT_EQ(decrypt(chain, {1}), Data{4});
  EXPECT_EQ(decrypt(chain, {1}), Data{16});

  // Steps of 17 never leave the multiples of a factor 17.
  ASSERT_OK(Z2_ALG_CTX_set(chain.get(), kItemRandom, nullptr));
  // n is 187. Each multiple of 17 shares that factor with it, so none has an inverse, and the
  // search has to end with an error.
  ASSERT_OK(set_bytes(chain.get(), kItemRsaModulus, Data{17 * 11}));
  ASSERT_OK(set_bytes(chain.get(), kItemBlindingFactor, Data{17}));
  EXPECT_EQ(decrypt(chain, {1}), kNoInverse);
}

TEST_F(RsaExponent, NothingDerivedFromTheKeyOrTheBaseIsReleasedUnwiped) {
  const Case c = cases("keys.rsp", "blinding").front();
  // The derived numbers hold for one key only, so the case must belong to the same modulus as the
  // key used below.
  ASSERT_EQ(c.bytes("N"), large.bytes("N"));
  std::vector<Data> secrets = numbers(c.text("Derived"));
  for (const auto& [id, number] : key_of(large)) {
    if (id != kItemRsaModulus.id && id != kItemRsaPublicExponent.id) secrets.push_back(number);
  }
  // Set up before the chain exists and still in place when it is reset, so the watch covers
  // releases during setup, both runs and the teardown.
  const ReleaseWatch watch(traces_of(secrets));
  Chain chain = make(kBlinded, key_of(large));
  ASSERT_OK(set_bytes(chain.get(), kItemBlindingFactor, c.bytes("Base")));
  for (int run = 0; run < 2; ++run) EXPECT_EQ(decrypt(chain, c.bytes("Cipher")), stripped(c.bytes("Plain")));
  chain.reset();
}

TEST_F(RsaExponent, RawVerificationComparesNumbers) {
  const Chain chain = make(Z2_ALG_MFUNC_rsa_raw_verify, key_of(tiny));
  // 255^3 = 16581375, which is fd02ff and less than n, so no reduction takes place. Zeros in front
  // change nothing on either side.
  const Data cube = from_hex("fd02ff");
  EXPECT_TRUE(verifies(chain, {0xff}, cube));
  EXPECT_TRUE(verifies(chain, {0, 0xff}, Data(13) + cube));
  EXPECT_FALSE(verifies(chain, {0xff}, from_hex("fd02")));
  // n^3 leaves 0 modulo n, the number that empty data stands for. The signature must still fail,
  // because it is not below the modulus.
  EXPECT_FALSE(verifies(chain, tiny.bytes("N"), {}));
}

TEST_F(RsaExponent, SchemesSurviveEachRefusedAllocation) {
  const Data digest = pattern(20);
  const auto configured = [&](ChainListGetter list) {
    Chain chain = make(list, key_of(large));
    // All three digests are set whatever the scheme, so one helper serves every list. The 20 bytes
    // of `digest` are the length of a SHA-1 result.
    for (const AlgItem item : {kItemDigest, kItemPssDigest, kItemOaepDigest}) {
      EXPECT_OK(Z2_ALG_CTX_set(chain.get(), item, &kSha1Fast));
    }
    return chain;
  };
  Chain chain;
  for (const auto& lists : {std::pair<ChainListGetter, ChainListGetter>{Z2_ALG_MFUNC_pkcs1_asn1_sign_blinding,
                                                                        Z2_ALG_MFUNC_pkcs1_asn1_verify},
                            {Z2_ALG_MFUNC_x931_sign_blinding, Z2_ALG_MFUNC_x931_verify},
                            {Z2_ALG_MFUNC_pss_sign_blinding, Z2_ALG_MFUNC_pss_verify}}) {
    const Chain verifier = configured(lists.second);
    const auto expect_working = [&] { EXPECT_TRUE(verifies(verifier, sign(chain, digest).output, digest)); };
    // A new chain for each round keeps the precomputation of one round from sparing the next its
    // allocations. The chain that was refused memory then has to sign correctly.
    with_each_allocation_refused([&] { chain = configured(lists.first); }, [&] { return sign(chain, digest).status; },
                                 expect_working);
  }

  const Data ciphertext = encrypt(configured(Z2_ALG_MFUNC_oaep_encrypt), digest).output;
  with_each_allocation_refused([&] { chain = configured(Z2_ALG_MFUNC_oaep_decrypt); },
                               [&] { return decrypt(chain, ciphertext).status; },
                               [&] { EXPECT_EQ(decrypt(chain, ciphertext), digest); });
  // Here building the chain is itself the work. A refusal must leave the pointer null, with no
  // half-built chain behind it.
  with_each_allocation_refused([&] { chain.reset(); },
                               [&] { return Z2_ALG_CTX_new_chain(chain.in_out(), kBlinded(), mem); },
                               [&] { EXPECT_FALSE(chain); });
}

}  // namespace
}  // namespace velm::test
