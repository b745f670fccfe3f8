// What the crypto API cannot reach of the digests: the small forms, exported states, and a context's own rules.
#include <map>

#include "support/layer_test.h"
#include "symmetric/digest/digest_vectors.h"
#include "symmetric/digest/methods.h"

namespace velm::test {
namespace {

class DigestContext : public LayerTest {
 protected:
  // Binds the method but does not call init, so a test must do that itself, use the one-call
  // digest or import a state.
  Owned<Z1_DGST_CTX> fresh(const Z1_DGST_METH* meth) {
    Owned<Z1_DGST_CTX> ctx;
    EXPECT_OK(Z1_DGST_CTX_new_digest(ctx.out(), meth, mem));
    return ctx;
  }
};

struct Forms {
  const Z1_DGST_METH* fast;
  const Z1_DGST_METH* small;
  const char* oid;
};

// Looked up with at(), which throws for an unknown id, so an algorithm added to kDigests needs a
// row here too.
const std::map<int32_t, Forms> kForms = {
    {Z_CR_ID_MD2, {&kMd2Fast, &kMd2Small, "06082a864886f70d0202"}},
    {Z_CR_ID_MD5, {&kMd5Fast, &kMd5Small, "06082a864886f70d0205"}},
    {Z_CR_ID_SHA1, {&kSha1Fast, &kSha1Small, "06052b0e03021a"}},
    {Z_CR_ID_SHA224, {&kSha224Fast, &kSha224Small, "0609608648016503040204"}},
    {Z_CR_ID_SHA256, {&kSha256Fast, &kSha256Small, "0609608648016503040201"}},
    {Z_CR_ID_SHA384, {&kSha384Fast, &kSha384Small, "0609608648016503040202"}},
    {Z_CR_ID_SHA512, {&kSha512Fast, &kSha512Small, "0609608648016503040203"}},
};

TEST_F(DigestContext, TheSmallFormsMatchTheVectorsAndTradeStatesWithTheFastOnes) {
  for (const DigestAlgorithm& algorithm : kDigests) {
    const auto& [fast, small, oid] = kForms.at(algorithm.id);
    const Z_ITEM* identifier = nullptr;
    ASSERT_OK(Z1_DGST_METH_ctrl(small, nullptr, DigestControl::kOid, nullptr, &identifier));
    EXPECT_EQ(to_hex(bytes_of(*identifier)), oid);

    for (const Case& vector : algorithm.short_messages()) {
      SCOPED_TRACE(vector.where);
      const Data message = message_of(vector);
      Data out(algorithm.length);
      Owned<Z1_DGST_CTX> ctx = fresh(small);
      ASSERT_OK(Z1_DGST_CTX_digest(ctx.get(), message, out.data()));
      EXPECT_EQ(out, vector.bytes("MD"));

      // The updates follow the one-call digest without an init, so that call must leave the
      // context ready for a new message.
      for (const Bytes piece : odd_pieces(message)) {
        ASSERT_OK(Z1_DGST_CTX_update(ctx.get(), piece));
        // Changes form after every piece, so fast and small each have to continue from states that
        // the other one left.
        Owned<Z1_DGST_CTX> other = fresh(ctx->meth == fast ? small : fast);  // it never sees an init
        ASSERT_OK(carry_state(ctx.get(), other.get()));
        ctx = std::move(other);
      }
      ASSERT_OK(Z1_DGST_CTX_final(ctx.get(), out.data()));
      EXPECT_EQ(out, vector.bytes("MD"));
    }
  }
}

TEST_F(DigestContext, AnExportedStateIsTheSameOnEveryMachineAndIsCheckedBothWays) {
  // Four chaining words, an eight-byte count and the bytes not yet compressed: 16 + 8 + 3 = 27.
  // The words and the count have their most significant byte first, although MD5 itself works in
  // little-endian order, and the count is in bytes.
  const Data expected = from_hex("67452301 efcdab89 98badcfe 10325476 0000000000000003 616263");
  const Owned<Z1_DGST_CTX> ctx = fresh(&kMd5Fast);
  ASSERT_OK(Z1_DGST_CTX_init(ctx.get()));
  ASSERT_OK(Z1_DGST_CTX_update(ctx.get(), from_text("abc")));
  // Starts at 1 because an export into an empty buffer is a question about the size. The refused
  // imports must leave the context untouched, as the export after the loop shows.
  for (size_t size = 1; size < expected.size(); ++size) {
    Data cut(expected.begin(), expected.begin() + size);
    EXPECT_EQ(Z1_DGST_CTX_set_state(ctx.get(), cut, nullptr), LayerStatus::kBadLength);
    EXPECT_EQ(Z1_DGST_CTX_get_state(ctx.get(), cut, nullptr), LayerStatus::kBufferTooSmall);
  }
  Data state(expected.size());
  ASSERT_OK(Z1_DGST_CTX_get_state(ctx.get(), state, nullptr));
  EXPECT_EQ(state, expected);
}

// A stand-in for the compression function only counts, so gigabytes take no time and need not exist.
TEST_F(DigestContext, UpdatesOfTwoGigabytesAreHashedAndCountedBeyond32Bits) {
  constexpr size_t kHuge = size_t{1} << 31;
  // Static, because a lambda that becomes a plain function pointer cannot capture.
  static uint64_t compressed;
  static std::string last_block;
  for (Z1_DGST_METH meth : {kMd5Fast, kSha256Fast, kSha512Fast}) {
    // The method points to this local copy, which must outlive the context; declared earlier, it
    // is destroyed later.
    digest_block counter = *meth.block_set;
    counter.block = [](void*, Bytes blocks) {
      compressed += blocks.size();
      // Skips the huge spans, whose bytes must not be read, and keeps the padding block.
      if (blocks.size() <= kMaxDigestBlockSize) last_block = to_hex(blocks);
    };
    meth.block_set = &counter;
    compressed = 0;

    const Owned<Z1_DGST_CTX> ctx = fresh(&meth);
    Data out(meth.length);
    // Claims far more bytes than out has. 2^31 is a multiple of both block sizes, so nothing is
    // left over to be copied into the context.
    const Bytes huge{out.data(), kHuge};
    ASSERT_OK(digest_pieces(ctx.get(), {huge, huge, huge}, out.data()));
    // The message ends on a block boundary, so the padding fills exactly one more block.
    EXPECT_EQ(compressed, 3 * uint64_t{kHuge} + meth.block_size);
    // Three times 2^31 bytes are 0xc00000000 bits, written by MD5 with the least significant byte
    // first and by SHA-2 with the most significant first.
    EXPECT_TRUE(last_block.ends_with(meth.length == 16 ? "000000000c000000" : "0000000c00000000")) << last_block;
  }
}

TEST_F(DigestContext, RunsInTheCallersBlockAndWipesIt) {
  Z1_DGST_CTX* ctx = nullptr;
  uint32_t needed = 0;
  ASSERT_OK(Z1_DGST_CTX_init_digest(&ctx, &kSha1Fast, nullptr, &needed, mem));
  // Filled with a pattern, so that the zeros expected at the end can only come from the free.
  Data block = pattern(needed);
  uint32_t size = needed - 1;
  // One byte too few is refused, and size is corrected to what is needed.
  EXPECT_EQ(Z1_DGST_CTX_init_digest(&ctx, &kSha1Fast, block.data(), &size, mem), LayerStatus::kBadLength);
  ASSERT_EQ(size, needed);
  ASSERT_OK(Z1_DGST_CTX_init_digest(&ctx, &kSha1Fast, block.data(), &size, mem));

  Data out(20);
  ASSERT_OK(Z1_DGST_CTX_digest(ctx, from_text("abc"), out.data()));
  EXPECT_EQ(to_hex(out), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // The same method exports its state from a context made by Z1_DGST_CTX_new_digest; one in the
  // caller's block refuses.
  EXPECT_EQ(Z1_DGST_CTX_get_state(ctx, {}, &size), LayerStatus::kNotSupported);
  EXPECT_EQ(Z1_DGST_CTX_set_key(ctx, out), LayerStatus::kNotSupported);
  Z1_DGST_CTX_free(ctx);
  EXPECT_EQ(block, Data(needed));
}

}  // namespace
}  // namespace velm::test
