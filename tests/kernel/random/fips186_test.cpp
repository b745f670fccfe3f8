/*
 * Checks a generator that turns a key, and any seed that follows it, into a byte stream. The
 * fixture makes objects that take no entropy, or objects keyed by the test, so that outputs can be
 * compared byte for byte. Seed bytes fill the key first, and nothing is drawn until it is whole.
 * The tests then try split input, restarts, entropy callbacks, seed files and forced failures.
 */
#include "random_test.h"

namespace velm::test {
namespace {

class Fips186Object : public RandomTest {
 protected:
  Object without_entropy(int32_t id = Z_CR_ID_RANDOM_FIPS186) const {
    Object random = generator(id);
    must(set(random, Z_CR_INFO_NO_ENTROPY, 1));
    return random;
  }

  // The block size goes in first because setting it restarts the object and drops a key already
  // given. A 20-byte key needs the size 20 before it is seeded.
  Object keyed(const Data& key, int32_t id = Z_CR_ID_RANDOM_FIPS186) const {
    Object random = generator(id);
    must(set(random, Z_CR_INFO_RANDOM_BLOCK_SIZE, size32(key)));
    must(seed(random, key));
    return random;
  }
};

TEST_F(Fips186Object, MatchesTheExampleOfTheChangeNotice) {
  const Data key = from_hex("bd029bbe7f51960bcf9edb2b61f06f0feb5a38b6");
  EXPECT_EQ(to_hex(draw(keyed(key), 40)),
            "2070b3223dba372fde1c0ffc7b2e3b498b2606143c6c18bacb0f6c55babb13788e20d737a3275116");

  // That unit modulo the q of appendix 5. With the continuous test on it would only be the test's reference.
  const Data q = from_hex("c773218c737ec8ee993b4f2ded30f48edace915f");
  const Object reduced = keyed(key, Z_CR_ID_RANDOM_FIPS186_MODQ);
  ASSERT_OK(set(reduced, Z_CR_INFO_RANDOM_MODULUS, q));
  ASSERT_OK(set(reduced, Z_CR_INFO_CONTINUOUS_TEST, Z_CR_TEST_OFF));
  // The addresses are compared: the object points at the caller's modulus, so q must outlive it.
  EXPECT_EQ(get<Z_ITEM>(reduced, Z_CR_INFO_RANDOM_MODULUS).data, q.data());
  // A request for 19 bytes is refused and uses up no output, or the next draw would miss the
  // expected value.
  EXPECT_EQ(try_draw(reduced, 19), Z_ERR_FAILED);
  EXPECT_EQ(to_hex(draw(reduced, 20)), "a309a975795a03f45202b25acb0df2c5aba74d6b");
}

TEST_F(Fips186Object, MatchesNist) {
  const auto path = extra_vectors("FIPS186_VSTGEN.rsp");
  if (!path) GTEST_SKIP();
  size_t checked = 0;
  for (const Case& vector : read_cases(*path)) {
    if (!vector.in_section("Xchange - SHA1")) continue;
    const Object random = keyed(vector.bytes("XKey"), Z_CR_ID_RANDOM);
    // The key is already whole, so these bytes act as XSEED.
    ASSERT_OK(seed(random, vector.bytes("XSeed")));
    EXPECT_EQ(draw(random, 40), vector.bytes("X")) << vector.where;
    ++checked;
  }
  // Guards against a file or section filter that yields no cases and would pass silently.
  EXPECT_EQ(checked, 160U);
}

TEST_F(Fips186Object, SeedsAndRequestsMayBeSplitAnywhere) {
  const Data input = pattern(200);
  const Object whole = without_entropy(), pieces = without_entropy(), other = without_entropy();
  ASSERT_OK(seed(whole, input));
  for (const auto piece : odd_pieces(input)) ASSERT_OK(seed(pieces, {piece.begin(), piece.end()}));
  const Data expected = draw(whole, 300);
  Data joined;
  for (const auto piece : odd_pieces(expected)) joined = joined + draw(pieces, size32(piece));
  EXPECT_EQ(joined, expected);

  ASSERT_OK(seed(other, slice(input, 0, 199) + Data{static_cast<uint8_t>(~input.back())}));
  EXPECT_NE(draw(other, 300), expected) << "the last byte of seed counts too";
}

TEST_F(Fips186Object, GivesNothingUntilTheKeyIsWhole) {
  const Object random = without_entropy();
  for (const int32_t restart : {Z_CR_INFO_RANDOM_RESET, Z_CR_INFO_RANDOM_BLOCK_SIZE}) {
    // The key is 40 bytes by default: 39 leave it short, added entropy does not fill the gap, and
    // one more byte does. Either restart drops the key, so the next round begins from nothing.
    ASSERT_OK(seed(random, pattern(39)));
    ASSERT_OK(set(random, Z_CR_INFO_ADD_ENTROPY, Z_CR_SOURCES_FAST));
    EXPECT_EQ(try_draw(random), Z_ERR_FAILED);
    ASSERT_OK(seed(random, {static_cast<uint8_t>(restart)}));
    EXPECT_OK(try_draw(random));
    ASSERT_OK(set(random, restart, 40));
    EXPECT_EQ(try_draw(random), Z_ERR_FAILED);
  }
}

TEST_F(Fips186Object, KeysItselfFromJustWhatTheCallbackDelivers) {
  const Data key = pattern(40);
  const Object random = generator(Z_CR_ID_RANDOM_FIPS186);
  // Three deliveries and then an empty script make four draws fail. Only the 15 good bytes are
  // kept, so the 25 sent later complete the key: 15 + 25 = 40.
  ScriptedEntropy entropy(random, {{}, pattern(41), slice(key, 0, 15)});
  for (const char* delivery : {"none", "too much", "a part", "a failure"}) {
    EXPECT_EQ(try_draw(random), Z_ERR_FAILED) << delivery;
  }
  EXPECT_EQ(set(random, Z_CR_INFO_GATHER_ENTROPY, 5), Z_ERR_FAILED);
  entropy.pieces = {slice(key, 15, 40)};
  EXPECT_EQ(draw(random, 80), draw(keyed(key), 80));
}

TEST_F(Fips186Object, ASeedFileDoesNotStandInForTheKey) {
  const TemporaryFile file(pattern(100));
  for (const char* path : {file.path(), kMissingFile, "/"}) {
    const Object one = generator(Z_CR_ID_RANDOM), another = generator(Z_CR_ID_RANDOM);
    EXPECT_EQ(seed_from(one, path), path == file.path() ? Z_OK : Z_ERR_FAILED) << path;
    seed_from(another, path);
    EXPECT_NE(draw(one, 40), draw(another, 40)) << path;

    const Object starved = generator(Z_CR_ID_RANDOM);
    const ScriptedEntropy entropy(starved, {pattern(4)});
    EXPECT_EQ(seed_from(starved, path), Z_ERR_FAILED);
    EXPECT_EQ(try_draw(starved), Z_ERR_FAILED) << path;

    const Object manual = without_entropy();
    const Z_STATUS status = seed_from(manual, path);
    // With entropy off the file is the one source of key. Its 100 bytes cover the 40 needed, while
    // an unreadable path leaves the draw failing as the seeding did.
    EXPECT_EQ(try_draw(manual), status) << path;
  }
}

TEST_F(Fips186Object, ItsTestsCanFail) {
  for (const int32_t test : {Z_CR_INFO_KEY_TEST, Z_CR_INFO_CONTINUOUS_TEST}) {
    const Object random = generator(Z_CR_ID_RANDOM_FIPS186);
    EXPECT_EQ(set(random, test, -1), Z_ERR_BAD_VALUE);
    EXPECT_EQ(get<uint32_t>(random, test), Z_CR_TEST_ON);
    ASSERT_OK(set(random, test, Z_CR_TEST_FORCE_FAILURE));
    EXPECT_EQ(try_draw(random, 80), Z_ERR_FAILED);
    ASSERT_OK(set(random, test, Z_CR_TEST_ON));
    EXPECT_OK(try_draw(random, 80));
  }
  const Object random = keyed(pattern(64));
  ASSERT_OK(seed(random, pattern(64)));
  EXPECT_EQ(try_draw(random), Z_ERR_FAILED) << "XSEED equals XKEY";
}

}  // namespace
}  // namespace velm::test
