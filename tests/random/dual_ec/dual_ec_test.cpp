// The Dual EC mechanism on its own, with entropy that the test hands it piece by piece.
#include "random/dual_ec.h"

#include <algorithm>
#include <deque>

#include "entropy/methods.h"
#include "support/layer_test.h"
#include "symmetric/digest/methods.h"

namespace velm::test {
namespace {

// Each test queues pieces of entropy, which deliver hands to the source, and the source to the
// generator attached to it. The queue is declared before both contexts, so it is destroyed after
// them and the pointer given to the callback stays good.
class DualEcTest : public LayerTest {
 protected:
  DualEcTest() {
    EXPECT_OK(Z1_ENTR_CTX_new_entropy(source.out(), Z1_ENTR_METH_cb(), mem));
    const EntropyCallback callback{&entropy, deliver};
    EXPECT_OK(Z1_ENTR_CTX_set(source.get(), kEntropyCallback, kEntropyCallbackRecord, &callback));
  }

  // Fails when nothing is queued.
  static LayerStatus deliver(void* arg, uint32_t want_bits, MutableBytes out, Gathered& got) {
    // Each call uses up one piece, cut to the room offered, and claims the wanted bits however
    // short the piece is. A test can thus count requests by what is left in the queue.
    auto& queue = *static_cast<std::deque<Data>*>(arg);
    if (queue.empty()) return LayerStatus::kRefused;
    got = {std::min(size32(out), size32(queue.front())), want_bits};
    std::copy_n(queue.front().begin(), got.bytes, out.begin());
    queue.pop_front();
    return LayerStatus::kOk;
  }

  // The generator is ready to be instantiated but has no state yet. Entropy and digest have to be
  // in place first, and a second call replaces the generator of the first.
  void create(const Z_RAND_METH* meth = Z_RAND_METH_ecdrbg_p256()) {
    ASSERT_OK(Z_RAND_CTX_new_random(drbg.out(), meth, mem));
    ASSERT_OK(Z_RAND_CTX_ctrl(drbg.get(), kRandAttachEntropy, 0, source.get()));
    ASSERT_OK(set(kDualEcDigest, Z1_DGST_METH_sha256_fast()));
  }

  // The first piece serves as the entropy input and the second as the nonce. Since the default
  // pieces are fixed, two instantiations with the same settings give the same state, on which
  // several tests rely.
  LayerStatus instantiate(std::deque<Data> pieces = {pattern(32, 1), pattern(16, 2)}) {
    entropy = std::move(pieces);
    return Z_RAND_CTX_ctrl(drbg.get(), kRandInstantiate, 0, nullptr);
  }

  LayerStatus set(int32_t sub, const void* value) { return Z_RAND_CTX_set(drbg.get(), kRandDualEc, sub, value); }
  LayerStatus set_bytes(int32_t sub, Bytes bytes) { return set(sub, &bytes); }

  LayerStatus try_generate(size_t size = 1) {
    Data out(size);
    return draw_exactly(drbg.get(), out);
  }

  std::string generate(size_t size) {
    Data out(size);
    EXPECT_OK(draw_exactly(drbg.get(), out));
    return to_hex(out);
  }

  // The secret state in hex, so that two states compare as strings and a mismatch prints legibly.
  std::string state() {
    Bytes s;
    EXPECT_OK(Z_RAND_CTX_ctrl(drbg.get(), kRandDualEc, kDualEcReadState, &s));
    return to_hex(s);
  }

  std::deque<Data> entropy;
  Owned<Z1_ENTR_CTX> source;
  Owned<Z_RAND_CTX> drbg;
};

TEST_F(DualEcTest, NistVectorsWithSha256) {
  const std::map<std::string, const Z_RAND_METH*> kSections = {{"P-256 SHA-256", Z_RAND_METH_ecdrbg_p256()},
                                                               {"P-384 SHA-256", Z_RAND_METH_ecdrbg_p384()},
                                                               {"P-521 SHA-256", Z_RAND_METH_ecdrbg_p521()}};
  const auto path = extra_vectors("Dual_EC_DRBG_pr_true.rsp");
  if (!path) GTEST_SKIP() << "VELM_EXTRA_VECTORS is not set";
  size_t checked = 0;
  for (const Case& c : read_cases(*path)) {
    // One case of each group is enough, and sections for other curves or digests are passed over.
    if (c.index != 0 || !kSections.contains(c.section[0])) continue;
    create(kSections.at(c.section[0]));
    const Data personalisation = c.bytes("PersonalizationString"), expected = c.bytes("ReturnedBits");
    // The personalisation string has no setting of its own: additional input that is set before
    // instantiation takes its place.
    ASSERT_OK(set_bytes(kDualEcAdditionalInput, personalisation));
    ASSERT_OK(instantiate({c.bytes("EntropyInput"), c.bytes("Nonce")}));
    // From here on each request reseeds first, so each needs a fresh piece of entropy in the
    // queue.
    ASSERT_OK(Z_RAND_CTX_set(drbg.get(), kRandPredictionResistance, 1, nullptr));
    std::string output;
    // The vectors give the bits of the second request. The first is made for its effect on the
    // state, and its output is overwritten.
    for (const size_t request : {0, 1}) {
      const Data addin = c.bytes("AdditionalInput", request);
      entropy = {c.bytes("EntropyInputPR", request)};
      ASSERT_OK(set_bytes(kDualEcAdditionalInput, addin));
      output = generate(expected.size());
    }
    EXPECT_EQ(output, to_hex(expected)) << c.where;
    ++checked;
  }
  // Keeps the test from passing on a file in which nothing matched: at least twelve cases, four
  // for each of the three curves.
  EXPECT_GE(checked, 4 * kSections.size());
}

TEST_F(DualEcTest, SelfTestPassesAndItsFailureEndsTheService) {
  create();
  ASSERT_OK(instantiate());
  // The self-test must leave the running instantiation usable, as the next request shows.
  EXPECT_OK(Z1_RAND_ecdrbg_self_test(drbg.get()));
  EXPECT_OK(try_generate());

  // With its first allocation refused the self-test cannot complete, which counts as a failure of
  // the generator. Instantiating again still succeeds but does not bring the service back.
  tracking::fail_allocation(0);
  EXPECT_EQ(Z1_RAND_ecdrbg_self_test(drbg.get()), LayerStatus::kNoMemory);
  ASSERT_OK(instantiate());
  // With entropy at hand, the two failures below cannot be put down to an empty queue.
  entropy = {pattern(16)};
  EXPECT_EQ(try_generate(), LayerStatus::kFailed);
  EXPECT_EQ(Z_RAND_CTX_seed(drbg.get(), {}), LayerStatus::kFailed);
}

TEST_F(DualEcTest, GivesNothingUntilAnInstantiationSucceeds) {
  create();
  const Data addin = pattern(8), too_long(kDualEcMaxInput + 1);
  ASSERT_OK(set_bytes(kDualEcAdditionalInput, addin));
  EXPECT_EQ(try_generate(), LayerStatus::kFailed);
  ASSERT_OK(instantiate());
  const std::string personalised = state();

  // The only piece goes to the entropy input, so the request for the nonce is refused. The earlier
  // instantiation does not survive the attempt, and the next request fails.
  EXPECT_EQ(instantiate({pattern(16)}), LayerStatus::kRefused) << "no nonce";
  EXPECT_EQ(try_generate(), LayerStatus::kFailed);
  ASSERT_OK(set_bytes(kDualEcAdditionalInput, too_long));
  EXPECT_EQ(instantiate(), LayerStatus::kBadLength);
  EXPECT_EQ(try_generate(), LayerStatus::kFailed);

  // The oversized input has taken the place of the first one, which must be set again for the
  // states to be comparable.
  ASSERT_OK(set_bytes(kDualEcAdditionalInput, addin));
  ASSERT_OK(instantiate());
  EXPECT_EQ(state(), personalised) << "nothing of the failed attempts is mixed in";
  EXPECT_OK(try_generate());
}

TEST_F(DualEcTest, RefusedSettingsChangeNothing) {
  create(Z_RAND_METH_ecdrbg_p521());
  ASSERT_OK(instantiate());
  const std::string before = state();

  // Zero, a negative value and one more than 256.
  for (const int32_t strength : {0, -8, 257}) {
    EXPECT_EQ(set(kDualEcMaxStrength, &strength), LayerStatus::kStrengthRefused);
    EXPECT_EQ(set(kDualEcStrength, &strength), LayerStatus::kStrengthRefused);
  }
  // The state of P-521 has 66 bytes, with a single bit in the first: 521 = 65 * 8 + 1. A first
  // byte of 02 is thus out of range, 65 bytes are too few, and 01 followed by ff is the largest
  // value that fits.
  EXPECT_EQ(set_bytes(kDualEcWriteState, Data{0x02} + Data(65)), LayerStatus::kBadValue);
  EXPECT_EQ(set_bytes(kDualEcWriteState, Data(65)), LayerStatus::kBadLength);
  EXPECT_EQ(state(), before);
  ASSERT_OK(instantiate());
  EXPECT_EQ(state(), before) << "the same amount of entropy is drawn";

  EXPECT_OK(set_bytes(kDualEcWriteState, Data{0x01} + Data(65, 0xff)));
  EXPECT_OK(try_generate());
}

TEST_F(DualEcTest, FailedReseedLeavesTheState) {
  create(Z_RAND_METH_ecdrbg_p521());
  ASSERT_OK(instantiate());
  const std::string before = state();
  // Instantiation has emptied the queue.
  EXPECT_EQ(Z_RAND_CTX_seed(drbg.get(), {}), LayerStatus::kRefused) << "no entropy";
  entropy = {pattern(32)};
  EXPECT_EQ(Z_RAND_CTX_seed(drbg.get(), Data(kDualEcMaxInput + 1)), LayerStatus::kFailed);

  const Data longest(kDualEcMaxInput);
  // Fails the first allocation of a reseed, then the second, and so on until a run needs no more
  // than are granted. The check at the top sees the state after each failed run, so a reseed may
  // not commit anything before its last allocation.
  for (size_t nth = 0;; ++nth) {
    ASSERT_EQ(state(), before);
    // A failed run may have taken the piece already.
    entropy = {pattern(32)};
    tracking::fail_allocation(nth);
    const LayerStatus status = Z_RAND_CTX_seed(drbg.get(), longest);
    const bool refused = tracking::stop_failing();
    ASSERT_EQ(status, refused ? LayerStatus::kNoMemory : LayerStatus::kOk);
    if (!refused) break;
  }
  EXPECT_NE(state(), before);
}

TEST_F(DualEcTest, ReseedsWhenTheBlocksRunOut) {
  // The first word is the high one and the limit is 2^32 blocks. At 2^32 - 1 there is one block
  // left, which is 30 bytes with P-256, so 31 bytes force a reseed.
  const struct {
    uint32_t counter[2];
    size_t size;
    bool reseeds;
  } kCases[] = {{{0, UINT32_MAX}, 30, false},
                {{0, UINT32_MAX}, 31, true},
                {{1, 0}, 1, true},
                {{UINT32_MAX, UINT32_MAX}, 1, true}};
  create();
  for (const auto& c : kCases) {
    ASSERT_OK(instantiate());
    ASSERT_OK(set(kDualEcCounter, c.counter));
    entropy = {pattern(16)};
    EXPECT_OK(try_generate(c.size));
    // In the first row the piece is still queued and the next request takes it. In the others the
    // queue is empty by then, so a second reseed would fail.
    EXPECT_EQ(entropy.empty(), c.reseeds);
    EXPECT_OK(try_generate()) << "one reseed serves both requests";
    EXPECT_TRUE(entropy.empty());
  }
}

TEST_F(DualEcTest, RepeatedBlockIsWithheld) {
  create();
  ASSERT_OK(instantiate());
  const Data s = from_hex(state());
  EXPECT_OK(try_generate(30));
  // Putting the old state back makes the generator compute the same 30 bytes again, which the
  // comparison with the previous block must catch.
  ASSERT_OK(set_bytes(kDualEcWriteState, s));
  Data out(30);
  EXPECT_EQ(draw_exactly(drbg.get(), out), LayerStatus::kFailed);
  // The buffer began as zeros, so a copy of the block would show.
  EXPECT_EQ(out, Data(30));
}

TEST_F(DualEcTest, NoStateIsLeftInReleasedMemory) {
  std::vector<Data> secrets;
  size_t found = 0;
  // Called for each block of memory as it is released; a hit means that part of a state was not
  // wiped first.
  tracking::on_release([&](std::span<const uint8_t> block) {
    for (const Data& secret : secrets) {
      found += std::search(block.begin(), block.end(), secret.begin(), secret.end()) != block.end();
    }
  });
  create();
  ASSERT_OK(instantiate());
  for (int request = 0; request < 2; ++request) {
    const Data s = from_hex(state());
    secrets.emplace_back(s.end() - 4, s.end());  // a word of s, in either byte order
    secrets.emplace_back(s.rbegin(), s.rbegin() + 4);
    // The state is noted before and after a request of two blocks, so the old and the new one are
    // both looked for when the reseed and the reset release memory.
    if (request == 0) generate(40);
  }
  entropy = {pattern(16)};
  EXPECT_OK(Z_RAND_CTX_seed(drbg.get(), {}));
  drbg.reset();
  // The hook refers to locals of this test and must be gone before they are.
  tracking::on_release({});
  EXPECT_EQ(found, 0U);
}

TEST_F(DualEcTest, AllocationFailuresAreReported) {
  for (size_t nth = 0;; ++nth) {
    tracking::fail_allocation(nth);
    // TRY returns from the enclosing function, so the steps run in a lambda that yields the status
    // of the first one to fail.
    const LayerStatus status = [&] {
      TRY(Z_RAND_CTX_new_random(drbg.out(), Z_RAND_METH_ecdrbg_p256(), mem));
      TRY(Z_RAND_CTX_ctrl(drbg.get(), kRandAttachEntropy, 0, source.get()));
      TRY(set(kDualEcDigest, Z1_DGST_METH_sha256_fast()));
      TRY(instantiate());
      return try_generate();
    }();
    const bool refused = tracking::stop_failing();
    ASSERT_EQ(status, refused ? LayerStatus::kNoMemory : LayerStatus::kOk) << "allocation " << nth;
    if (!refused) break;
  }
}

}  // namespace
}  // namespace velm::test
