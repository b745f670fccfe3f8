/*
 * Checks the digest objects against published vectors, then their rules about state. One
 * parameterised fixture runs each algorithm over its vectors, with whole messages and pieces going
 * through a single object that was initialised once. The SHA algorithms also run the chained Monte
 * Carlo test. A second fixture uses SHA-256 to check the need for an init, refused settings,
 * allocations and the wiping of memory.
 */
#include "support/api_test.h"
#include "support/hygiene.h"
#include "symmetric/digest/digest_vectors.h"

namespace velm::test {
namespace {

class EachDigest : public ApiTest, public testing::WithParamInterface<DigestAlgorithm> {
 protected:
  EachDigest() { must(Z_CR_digest_init(digest.get())); }

  // Every message goes through the one object, with no init between them.
  void check(const std::vector<Case>& vectors) {
    for (const Case& vector : vectors) {
      SCOPED_TRACE(vector.where);
      const Data message = message_of(vector);
      EXPECT_EQ(transform(Z_CR_digest, digest, message, GetParam().length), vector.bytes("MD"));

      for (const auto piece : odd_pieces(message)) {
        ASSERT_OK(Z_CR_digest_update(digest.get(), piece.data(), size32(piece)));
        // The copy replaces the original in the middle of a message, and the implementation is
        // then set again, so the partial state has to survive both steps after each piece.
        digest = duplicate(digest);
        ASSERT_OK(set(digest, Z_CR_INFO_IMPLEMENTATION_INDEX, 0));
      }
      EXPECT_EQ(output(Z_CR_digest_final, digest, GetParam().length), vector.bytes("MD"));
    }
  }

  Object digest = make(Z_CR_TYPE_DIGEST, GetParam().id);
};
INSTANTIATE_TEST_SUITE_P(, EachDigest, testing::ValuesIn(kDigests), digest_name);

TEST_P(EachDigest, MatchesThePublishedVectorsWholeAndInPiecesAcrossCopies) {
  EXPECT_EQ(get<uint32_t>(digest, Z_CR_INFO_DIGEST_LENGTH), GetParam().length);
  EXPECT_EQ(get<uint32_t>(digest, Z_CR_INFO_DIGEST_BLOCK_SIZE), GetParam().block_size);
  check(GetParam().short_messages());
  check(GetParam().nist_cases("LongMsg"));
}

using EachSha = EachDigest;
// The alias gives these tests a suite of their own over the same fixture, so that its parameter
// list can leave out the first two digests.
INSTANTIATE_TEST_SUITE_P(, EachSha, testing::ValuesIn(std::begin(kDigests) + 2, std::end(kDigests)), digest_name);

// SHAVS, 6.4: each message is the three digests before it.
TEST_P(EachSha, PassesTheMonteCarloTest) {
  constexpr size_t kSteps = 1000;
  const uint32_t size = GetParam().length;
  Data seed;
  for (const Case& vector : GetParam().nist_cases("Monte")) {
    // A seed case carries no digest to compare; the cases after it go on from the last result.
    if (vector.has("Seed")) {
      seed = vector.bytes("Seed");
      continue;
    }
    // The buffer holds the three starting digests and room for 1000 more. Each step hashes a
    // window of three digests, writes the result right behind it and moves on by one. With 20-byte
    // digests, step 0 reads bytes 0 to 59 and writes 60 to 79.
    Data chain = seed + seed + seed + Data(kSteps * size);
    uint8_t* message = chain.data();
    for (uint32_t step = 0, length = 0; step < kSteps; ++step, message += size) {
      must(Z_CR_digest(digest.get(), message, 3 * size, message + 3 * size, &length));
    }
    // The last digest is both the answer to this case and the seed of the next.
    seed.assign(chain.end() - size, chain.end());
    ASSERT_EQ(seed, vector.bytes("MD")) << vector.where;
  }
}

class Digest : public ApiTest {
 protected:
  const Data message = pattern(45);
  Object digest = make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256);
  uint8_t out[32] = {};
  uint32_t length = 0;
};

TEST_F(Digest, NeedsAnInitWhichNeitherACopyNorASwitchSupplies) {
  // Choosing an implementation works before the init but does not replace it.
  ASSERT_OK(set(digest, Z_CR_INFO_IMPLEMENTATION_INDEX, -1));
  const Object copy = duplicate(digest);
  for (Z_CR* object : {digest.get(), copy.get()}) {
    EXPECT_EQ(Z_CR_digest_update(object, message.data(), size32(message)), Z_ERR_INIT_NOT_CALLED);
    EXPECT_EQ(Z_CR_digest(object, message.data(), size32(message), out, &length), Z_ERR_INIT_NOT_CALLED);
    EXPECT_EQ(Z_CR_digest_final(object, out, &length), Z_ERR_INIT_NOT_CALLED);
  }
}

TEST_F(Digest, AnInitDropsTheMessageButARefusedSettingDoesNot) {
  // The second init must discard the first round's message, or the digest below would cover it
  // twice.
  for (int round = 0; round < 2; ++round) {
    ASSERT_OK(Z_CR_digest_init(digest.get()));
    ASSERT_OK(Z_CR_digest_update(digest.get(), message.data(), size32(message)));
  }
  EXPECT_EQ(set(digest, Z_CR_INFO_IMPLEMENTATION_INDEX, 1), Z_ERR_NOT_IMPLEMENTED);
  EXPECT_EQ(set(digest, Z_CR_INFO_DIGEST_LENGTH, 20), Z_ERR_NOT_SUPPORTED);
  EXPECT_EQ(Z_CR_get_info(digest.get(), Z_CR_INFO_KEY_LENGTH, &length), Z_ERR_NOT_SUPPORTED);
  starve([&] { return set(digest, Z_CR_INFO_IMPLEMENTATION_INDEX, 0); });
  // The settings refused above came between update and final, and must have left the message as it
  // was.
  EXPECT_EQ(output(Z_CR_digest_final, digest, sizeof out), digest_of(Z_CR_ID_SHA256, message));
}

TEST_F(Digest, AllocatesNothingForAMessageAndLeavesNoTraceOfIt) {
  // The watch has to exist before the object takes in the message.
  const ReleaseWatch watch({message});
  ASSERT_OK(Z_CR_digest_init(digest.get()));
  // Counting starts after the init, since only the handling of a message is said to allocate
  // nothing.
  const size_t before = tracking::allocations();
  ASSERT_OK(Z_CR_digest(digest.get(), message.data(), size32(message), out, &length));
  // The 45 bytes do not fill a 64-byte block, so they wait unhashed in the object when it is
  // copied and released.
  ASSERT_OK(Z_CR_digest_update(digest.get(), message.data(), size32(message)));
  EXPECT_EQ(tracking::allocations(), before);
  ASSERT_OK(set(duplicate(digest), Z_CR_INFO_IMPLEMENTATION_INDEX, 0));
  // The fixture would release its object only after the watch had gone, so it is released here.
  digest.reset();
}

TEST_F(Digest, TheNullDigestIsEmpty) {
  digest = make(Z_CR_TYPE_DIGEST, Z_CR_ID_DIGEST_NULL);
  ASSERT_OK(Z_CR_digest_init(digest.get()));
  // The expected length is 0: the call succeeds and yields no bytes.
  EXPECT_EQ(transform(Z_CR_digest, duplicate(digest), message, 0), Data{});
  EXPECT_EQ(set(digest, Z_CR_INFO_IMPLEMENTATION_INDEX, 0), Z_ERR_NOT_IMPLEMENTED);
}

}  // namespace
}  // namespace velm::test
