/*
 * Runs the digest-based and FIPS 186 random layers in a chain and compares their bytes and
 * statuses with known answers. A test builds the chain, sets the digest through the layer's id,
 * then seeds and draws. The FIPS 186 tests get that order from start(), together with the block
 * size and key, and call it again whenever they need the same starting state.
 */
#include <set>

#include "fixture.h"

namespace velm::test {
namespace {

using DigestGenerators = ChainTest;

TEST_F(DigestGenerators, FollowTheirModels) {
  const std::map<std::string, std::pair<const Z_RAND_METH*, int32_t>> methods = {
      {"hash_df", {Z_RAND_METH_hash_df(), kRandHashDf}},
      {"md", {Z_RAND_METH_md(), kRandMd}},
      {"dgst", {Z_RAND_METH_dgst(), kRandDgst}}};
  const std::map<std::string, const Z1_DGST_METH*> digests = {
      {"md5", &kMd5Fast}, {"sha1", &kSha1Fast}, {"sha512", &kSha512Fast}};
  for (const Case& c : read_cases(project_vectors("random/generators.rsp"))) {
    SCOPED_TRACE(c.where);
    const auto [meth, id] = methods.at(c.text("Method"));
    build({meth});
    ASSERT_OK(set(id, 0, digests.at(c.text("Digest"))));
    // Steps run in file order on one chain, because a draw depends on the seeds and draws before
    // it.
    for (size_t i = 0; i < c.fields.count("Step"); ++i) {
      const std::string step = c.text("Step", i);
      // Five characters are cut from either kind of step, so both step words must be four letters
      // and a separator. For a draw, the hex is the expected output and its length is the request.
      const Data bytes = from_hex(step.substr(5));
      if (step.starts_with("seed")) {
        ASSERT_OK(seed(bytes));
      } else {
        ASSERT_EQ(draw(bytes.size()), bytes) << "step " << i;
      }
    }
  }
}

TEST_F(DigestGenerators, GiveNothingWithoutAUsableDigest) {
  for (const auto& [meth, id] : {std::pair{Z_RAND_METH_md(), kRandMd}, {Z_RAND_METH_dgst(), kRandDgst}}) {
    build({meth});
    EXPECT_EQ(set(id, 0, &kDigestNull), kBadParameter);
    EXPECT_EQ(seed(pattern(4)), kNullArgument);
    EXPECT_EQ(try_draw(4), kNullArgument);
  }
}

TEST_F(DigestGenerators, HashDfUsesEachSeedOnce) {
  build({Z_RAND_METH_hash_df()});
  ASSERT_OK(set(kRandHashDf, kHashDfDigest, &kSha1Fast));
  EXPECT_EQ(try_draw(4), kFailed);
  ASSERT_OK(seed(from_text("abc")));

  const uint32_t bits = 12;
  ASSERT_OK(set(kRandHashDf, kHashDfOutputBits, &bits));
  // Twelve bits need two bytes, so one byte is refused. The seed survives the refusal: the draw
  // below still answers for "abc" without a new seed.
  EXPECT_EQ(try_draw(1), kBadLength);
  ASSERT_OK(set(kRandHashDf, kHashDfOutputBits, &bits));
  EXPECT_EQ(draw(4), from_hex("0c7b 0000"));  // the first 12 bits of SHA-1(01 0000000c "abc")
  EXPECT_EQ(try_draw(4), kFailed);
}

class Fips186 : public ChainTest {
 protected:
  void start(const Data& key) {
    build({Z_RAND_METH_fips186()});
    ASSERT_OK(set(kRandFips186, kFips186Digest, &kSha1Fast));
    // A draw is refused unless the key is exactly one block long, so the block size follows the
    // key.
    ASSERT_OK(set(kRandBlockSize, key.size()));
    ASSERT_OK(set_bytes(kRandFips186, kFips186Key, key));
  }

  // FIPS 186-2, appendix 5, and change notice 1.
  const Data kKey = from_hex("bd029bbe7f51960bcf9edb2b61f06f0feb5a38b6");
  const Data kFirstUnit = from_hex("2070b3223dba372fde1c0ffc7b2e3b498b260614 3c6c18bacb0f6c55babb13788e20d737a3275116");
};

TEST_F(Fips186, GivesThePublishedUnitHoweverItIsAskedFor) {
  start(kKey);
  const Data whole = draw(200);
  EXPECT_EQ(slice(whole, 0, 40), kFirstUnit);
  start(kKey);
  Data pieces = draw(0);
  // The requests are 1, 2, 3, 5, 8, 13, 21, 34, 55 and 58 bytes; the one of 21 runs from byte 32
  // to 53, across the 40-byte unit's edge.
  for (const auto piece : odd_pieces(whole)) pieces = pieces + draw(piece.size());
  EXPECT_EQ(pieces, whole);
}

TEST_F(Fips186, NeedsAWholeKeyAndSha1) {
  start(kKey);
  ASSERT_OK(set(kRandBlockSize, 40));
  EXPECT_EQ(try_draw(1), kRefused);
  EXPECT_EQ(seed(kKey), kRefused);
  // A key of 39 bytes is accepted here and refused at the draw, which compares it with the block
  // size of 40.
  ASSERT_OK(set_bytes(kRandFips186, kFips186Key, pattern(39)));
  EXPECT_EQ(try_draw(1), kRefused);
  EXPECT_EQ(set_bytes(kRandFips186, kFips186Key, pattern(65)), kBadLength);
  ASSERT_OK(set_bytes(kRandFips186, kFips186Key, pattern(40)));
  EXPECT_OK(try_draw(40));
  ASSERT_OK(set(kRandFips186, kFips186Digest, &kSha256Fast));
  EXPECT_EQ(try_draw(1), kUnsuitableDigest);
}

TEST_F(Fips186, EverySeedByteCounts) {
  const Data input = pattern(107);
  std::set<Data> outputs;
  // One round past the end leaves the input unchanged, which makes 108 outputs for 107 bytes. A
  // byte that had no effect would repeat the unchanged output and shrink the set.
  for (size_t changed = 0; changed <= input.size(); ++changed) {
    Data variant = input;
    if (changed < input.size()) variant[changed] ^= 1;
    start(kKey);
    ASSERT_OK(seed(variant));
    outputs.insert(draw(20));
  }
  EXPECT_EQ(outputs.size(), input.size() + 1);

  start(kKey);
  for (const auto piece : odd_pieces(input)) ASSERT_OK(seed(piece));
  EXPECT_TRUE(outputs.contains(draw(20)));
}

TEST_F(Fips186, RefusesTheKeyAsSeed) {
  start(kKey);
  ASSERT_OK(seed(kKey));
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_EQ(seed(pattern(1)), kFailed);
  ASSERT_OK(set(kRandKeyTest, kTestOff));
  EXPECT_OK(try_draw(1));
  ASSERT_OK(set(kRandKeyTest, kTestForceFailure));
  EXPECT_EQ(try_draw(1), kFailed);
}

TEST_F(Fips186, NeverServesAUnitThatFailedItsTest) {
  start(kKey);
  EXPECT_EQ(draw(40), kFirstUnit);
  // Setting the same key again makes the first unit come up a second time. That draw must fail,
  // and the next must not hand out the held-back unit.
  ASSERT_OK(set_bytes(kRandFips186, kFips186Key, kKey));
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_NE(draw(40), kFirstUnit);

  ASSERT_OK(set(kRandContinuousTest, kTestForceFailure));
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_FALSE(leaks(kKey, [&] { chain.reset(); }));
}

}  // namespace
}  // namespace velm::test
