/*
 * Tests the HMAC and elliptic-curve random bit generators against published answers, and for what
 * they do with missing entropy, refused settings, buffering and a reduction modulo q. A
 * known-answer case flows from a vector file through check_answers, which picks a generator by the
 * section title, to check_answer, which scripts the entropy, instantiates and draws twice. Several
 * other tests start from reproducible, whose fixed entropy lets two separate generators be
 * compared byte for byte. Where entropy is scripted, the script has to be in place before the
 * instantiation or draw that consumes it.
 */
#include <map>

#include "random_test.h"

namespace velm::test {
namespace {

constexpr int32_t kDrbgs[] = {Z_CR_ID_RANDOM_HMAC_SHA1, Z_CR_ID_RANDOM_EC};

// The digests of NIST's files that the module has, and the HMAC DRBG on each.
const std::map<std::string, std::pair<int32_t, int32_t>> kDigests = {
    {"SHA-1", {Z_CR_ID_SHA1, Z_CR_ID_RANDOM_HMAC_SHA1}},
    {"SHA-224", {Z_CR_ID_SHA224, Z_CR_ID_RANDOM_HMAC_SHA224}},
    {"SHA-256", {Z_CR_ID_SHA256, Z_CR_ID_RANDOM_HMAC_SHA256}},
    {"SHA-384", {Z_CR_ID_SHA384, Z_CR_ID_RANDOM_HMAC_SHA384}},
    {"SHA-512", {Z_CR_ID_SHA512, Z_CR_ID_RANDOM_HMAC_SHA512}},
};

// Instantiates either generator, buffered, from the source that it has.
Z_STATUS instantiate(const Object& random, const Data& personalisation = {}, int32_t strength = 128,
                     int32_t digest = Z_CR_ID_SHA256) {
  const uint32_t length = size32(personalisation);
  // Each algorithm has its own parameter struct. The HMAC one has no place for strength or digest,
  // so there both arguments go unused.
  if (get<int32_t>(random, Z_CR_INFO_ALGORITHM) == Z_CR_ID_RANDOM_EC) {
    return set(random, Z_CR_INFO_DRBG_PARAMETERS,
               Z_CR_EC_DRBG_PARAMETERS{strength, 1, length, personalisation.data(), 0, digest, Z_CR_ENTROPY_KEEP});
  }
  return set(random, Z_CR_INFO_DRBG_PARAMETERS,
             Z_CR_HMAC_DRBG_PARAMETERS{Z_CR_DRBG_BUFFERED, length, personalisation.data(), Z_CR_ENTROPY_KEEP});
}

class DrbgObject : public RandomTest {
 protected:
  // A generator whose output is the same each time.
  Object reproducible(int32_t id) const {
    Object random = generator(id);
    must(set(random, Z_CR_INFO_ENTROPY_MODE, Z_CR_ENTROPY_TEST));
    must(set(random, Z_CR_INFO_PREDICTION_RESISTANCE, Z_CR_DRBG_BUFFERED));
    return random;
  }

  // Runs the first cases of each section, and answers how many that were.
  size_t check_answers(const std::string& path, size_t per_section) {
    size_t checked = 0;
    std::map<int32_t, Object> generators;
    for (const Case& vector : read_cases(path)) {
      const std::string& title = vector.section.front();
      // Cuts the title from SHA to its end: P-256 SHA-224 would give SHA-224. A case whose digest
      // the table lacks is skipped without being counted.
      const auto digest = kDigests.find(title.substr(title.find("SHA")));
      if (digest == kDigests.end() || vector.index >= per_section) continue;
      SCOPED_TRACE(vector.where);
      const int32_t id = title.starts_with("P-") ? Z_CR_ID_RANDOM_EC : digest->second.second;
      // One object per id serves all its cases, so check_answer has to leave nothing behind that
      // would alter the next.
      if (!generators.contains(id)) generators[id] = generator(id);
      check_answer(generators[id], vector, digest->second.first);
      ++checked;
    }
    return checked;
  }

 private:
  static void check_answer(const Object& random, const Case& vector, int32_t digest) {
    const Data entropy_input = vector.bytes("EntropyInput"), expected = vector.bytes("ReturnedBits");
    const bool resistant = vector.has("EntropyInputPR");
    // The pieces are handed out in order: the entropy input first, then the nonce.
    ScriptedEntropy entropy(random, {entropy_input, vector.bytes("Nonce")});
    // The strength in bits comes from the length of the entropy input: 16 bytes ask for 128.
    ASSERT_OK(instantiate(random, vector.bytes("PersonalizationString"), 8 * size32(entropy_input), digest));
    // Has to follow the instantiation, which sets the buffered mode for the HMAC generators.
    ASSERT_OK(set(random, Z_CR_INFO_PREDICTION_RESISTANCE,
                  resistant ? Z_CR_DRBG_PREDICTION_RESISTANT : Z_CR_DRBG_UNBUFFERED));
    Data output;
    // Both requests are made, but the published bits are those of the second; the first just moves
    // the state on.
    for (const size_t request : {0, 1}) {
      if (resistant) entropy.pieces.push_back(vector.bytes("EntropyInputPR", request));
      const Data additional = vector.bytes("AdditionalInput", request);
      ASSERT_OK(set(random, Z_CR_INFO_ADDITIONAL_INPUT, additional));
      output = draw(random, size32(expected));
      // Cleared so that the input reaches neither the next request nor the next case on this
      // object.
      ASSERT_OK(set(random, Z_CR_INFO_ADDITIONAL_INPUT, Data{}));
    }
    EXPECT_EQ(output, expected);
  }
};

TEST_F(DrbgObject, MatchesPublishedAnswers) {
  EXPECT_EQ(check_answers(project_vectors("kernel/random/hmac_drbg.rsp"), 1), 5U);
  EXPECT_EQ(check_answers(project_vectors("kernel/random/dual_ec.rsp"), 1), 4U);
}

TEST_F(DrbgObject, HmacMatchesNist) {
  for (const char* file : {"HMAC_DRBG_no_reseed.rsp", "HMAC_DRBG_pr_true.rsp"}) {
    // These files are optional, and the test is skipped without them. The count, 80 sections of 15
    // cases, would fall short if titles stopped matching and cases were passed over.
    const auto path = extra_vectors(file);
    if (!path) GTEST_SKIP();
    EXPECT_EQ(check_answers(*path, 15), 1200U);
  }
}

TEST_F(DrbgObject, DualEcMatchesNist) {
  for (const char* file : {"Dual_EC_DRBG_no_reseed.rsp", "Dual_EC_DRBG_pr_true.rsp"}) {
    const auto path = extra_vectors(file);
    if (!path) GTEST_SKIP();
    EXPECT_EQ(check_answers(*path, 1), 192U);
  }
}

TEST_F(DrbgObject, BadEntropyStopsAllOutputUntilAnInstantiationSucceeds) {
  const Data nonce = pattern(8);
  // In order: nothing at all, an empty piece, one byte too many, one too few, and good entropy
  // without a nonce. At the default strength of 128 bits the right length is 16.
  const std::deque<Data> scripts[] = {{}, {{}, nonce}, {pattern(17), nonce}, {pattern(15), nonce}, {pattern(16)}};
  for (const int32_t id : kDrbgs) {
    const Object random = reproducible(id), pad = generator(Z_CR_ID_RANDOM_OTP);
    ASSERT_OK(Z_CR_set_info(pad.get(), Z_CR_INFO_PAD_GENERATOR, random.get()));
    ASSERT_OK(set(pad, Z_CR_INFO_PAD_BYPASS, 1));
    for (const auto& script : scripts) {
      SCOPED_TRACE(testing::Message() << id << ", script " << &script - scripts);
      // A good script comes first in each pass, which shows that the failure of the pass before
      // can be mended.
      ScriptedEntropy entropy(random, {pattern(16), nonce});
      ASSERT_OK(instantiate(random));
      EXPECT_OK(try_draw(pad, 1));  // which leaves output in the buffer
      entropy.pieces = script;
      EXPECT_EQ(instantiate(random), Z_ERR_FAILED);
      EXPECT_EQ(try_draw(random, 1), Z_ERR_FAILED);
      EXPECT_EQ(try_draw(pad, 1), Z_ERR_FAILED) << "through the lent chain";
    }
  }
}

TEST_F(DrbgObject, PredictionResistanceNeedsEntropyForEachRequest) {
  for (const int32_t id : kDrbgs) {
    const Object random = generator(id);
    ASSERT_OK(set(random, Z_CR_INFO_PREDICTION_RESISTANCE, Z_CR_DRBG_PREDICTION_RESISTANT));
    // One piece is enough for one request; the second finds the script empty.
    const ScriptedEntropy entropy(random, {pattern(16)});
    EXPECT_OK(try_draw(random));
    EXPECT_EQ(try_draw(random), Z_ERR_FAILED) << id;
  }
}

TEST_F(DrbgObject, BufferedRequestsShareABlockUntilItIsFlushed) {
  for (const int32_t id : kDrbgs) {
    // 19 bytes stay within one block of HMAC-SHA1, which has 20. The two draws take 12 of them,
    // and after the flush the remaining 7 must not be what comes next.
    const Data expected = draw(reproducible(id), 19);
    const Object random = reproducible(id);
    EXPECT_EQ(draw(random, 5), slice(expected, 0, 5));
    EXPECT_EQ(draw(random, 7), slice(expected, 5, 12));
    ASSERT_OK(set(random, Z_CR_INFO_DRBG_FLUSH, 0));
    EXPECT_NE(draw(random, 7), slice(expected, 12, 19));
  }
}

TEST_F(DrbgObject, RefusedSettingsChangeNothing) {
  for (const int32_t id : kDrbgs) {
    SCOPED_TRACE(id);
    // The refusals below share this object, and the last line compares its output with that of an
    // untouched twin, so a setting that half took effect would show.
    const Object random = reproducible(id);
    for (const int32_t strength : {-1, 0, 129}) EXPECT_EQ(set(random, Z_CR_INFO_DRBG_STRENGTH, strength), Z_ERR_FAILED);
    EXPECT_EQ(set(random, Z_CR_INFO_PREDICTION_RESISTANCE, 2), Z_ERR_BAD_VALUE);
    EXPECT_EQ(set(random, Z_CR_INFO_ADD_ENTROPY, 3), Z_ERR_BAD_VALUE);
    if (id == Z_CR_ID_RANDOM_EC) {
      for (const int32_t strength : {-1, 0, 257}) EXPECT_EQ(instantiate(random, {}, strength), Z_ERR_BAD_VALUE);
      EXPECT_EQ(instantiate(random, {}, 192, Z_CR_ID_DIGEST_NULL), Z_ERR_BAD_VALUE);
      EXPECT_EQ(instantiate(random, {}, 192, Z_CR_ID_RANDOM), Z_ERR_NOT_FOUND);
      EXPECT_EQ(seed(random, pattern(10)), Z_ERR_FAILED) << "with test entropy";
      EXPECT_OK(seed(random, from_hex("")));
    } else {
      EXPECT_EQ(set(random, Z_CR_INFO_ENTROPY_MODE, Z_CR_ENTROPY_KEEP), Z_ERR_BAD_VALUE);
      EXPECT_EQ(set(random, Z_CR_INFO_DRBG_PARAMETERS, Z_CR_HMAC_DRBG_PARAMETERS{2}), Z_ERR_BAD_VALUE);
    }
    EXPECT_OK(set(random, Z_CR_INFO_DRBG_SELF_TEST, 0));
    EXPECT_EQ(get<int32_t>(random, Z_CR_INFO_DRBG_STRENGTH), 128);
    EXPECT_EQ(get<uint32_t>(random, Z_CR_INFO_ENTROPY_MODE), Z_CR_ENTROPY_TEST);
    EXPECT_EQ(get<uint32_t>(random, Z_CR_INFO_PREDICTION_RESISTANCE), Z_CR_DRBG_BUFFERED);
    EXPECT_EQ(draw(random, 50), draw(reproducible(id), 50));
  }
}

TEST_F(DrbgObject, StartsWithTheDocumentedParameters) {
  const auto hmac = get<Z_CR_HMAC_DRBG_PARAMETERS>(generator(Z_CR_ID_RANDOM_HMAC_SHA256), Z_CR_INFO_DRBG_PARAMETERS);
  EXPECT_EQ(std::tuple(hmac.prediction_resistance, hmac.personalisation_length, hmac.entropy_mode),
            std::tuple(1, 0, 0));
  const auto ec = get<Z_CR_EC_DRBG_PARAMETERS>(generator(Z_CR_ID_RANDOM_EC), Z_CR_INFO_DRBG_PARAMETERS);
  EXPECT_EQ(std::tuple(ec.strength, ec.flag, ec.personalisation_length, ec.digest, ec.entropy_mode),
            std::tuple(128, 1, 0, Z_CR_ID_SHA256, 0));
}

TEST_F(DrbgObject, DualEcLendsAndTakesItsState) {
  using State = std::span<const uint8_t>;
  const Object one = generator(Z_CR_ID_RANDOM_EC), another = generator(Z_CR_ID_RANDOM_EC);
  // The state passes over before either object has drawn, so both go on from the same point.
  const auto state = get<State>(one, Z_CR_INFO_RES_EC_STATE);
  EXPECT_EQ(set(another, Z_CR_INFO_RES_EC_STATE, state.first(31)), Z_ERR_BAD_LENGTH);
  ASSERT_OK(set(another, Z_CR_INFO_RES_EC_STATE, state));
  EXPECT_EQ(draw(one, 40), draw(another, 40));
}

TEST_F(DrbgObject, DualEcReducesModuloQ) {
  // q is 2^32 in 5 bytes, so a draw of twice its length has 10: the first covers bytes 0 to 9, the
  // second 10 to 19. Modulo q the last four, 16 to 19, remain, with a zero in front to fill 5
  // bytes.
  const Data q = from_hex("0100000000");
  const Object reduced = reproducible(Z_CR_ID_RANDOM_EC_MODQ);
  ASSERT_OK(set(reduced, Z_CR_INFO_RANDOM_MODULUS, q));
  // The second draw of twice the length of q, modulo 2^32.
  EXPECT_EQ(draw(reduced, 5), Data{0} + slice(draw(reproducible(Z_CR_ID_RANDOM_EC), 20), 16, 20));
}

}  // namespace
}  // namespace velm::test
