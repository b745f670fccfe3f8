// What the crypto API cannot reach of key derivation: Hash_df, and several items in one call.
#include "symmetric/kdf/kdf.h"

#include "support/layer_test.h"
#include "symmetric/digest/methods.h"

namespace velm::test {
namespace {

// Drives the two key derivations through one context, where prepare() binds a method, sets the
// digest and feeds the input before a test generates output. Hash_df takes item lengths in bits
// and restarts for each item, whereas X9.63 takes bytes and runs one stream across the items of a
// call. Refused lengths, an unsuitable digest and rebinding are checked through the returned
// status.
class KdfContext : public LayerTest {
 protected:
  void prepare(const Z1_KDF_METH* meth, const Z1_DGST_METH* digest, const Data& input) {
    // An ASSERT failure returns only from this helper, so the calling test still runs on.
    ASSERT_OK(Z1_KDF_CTX_new_meth(ctx.in_out(), meth, mem));
    ASSERT_OK(Z1_KDF_CTX_ctrl(ctx.get(), KdfControl::kSetDigest, digest));
    ASSERT_OK(Z1_KDF_CTX_init(ctx.get(), input));
  }

  Owned<Z1_KDF_CTX> ctx;
};

TEST_F(KdfContext, HashDfMatchesTheModelAndStartsEachItemAfresh) {
  const std::map<std::string, const Z1_DGST_METH*> digests = {
      {"sha1", &kSha1Fast}, {"sha256", &kSha256Fast}, {"sha512", &kSha512Fast}};
  for (const Case& vector : read_cases(project_vectors("symmetric/kdf/hash_df.rsp"))) {
    SCOPED_TRACE(vector.where);
    prepare(Z1_KDF_METH_hash_df(), digests.at(vector.text("DIGEST")), vector.bytes("INPUT"));
    const Data expected = vector.bytes("OUTPUT");
    Data first(expected.size());
    Data second(expected.size());
    const KdfItem items[] = {{first.data(), vector.number("BITS")}, {second.data(), vector.number("BITS")}};
    ASSERT_OK(Z1_KDF_CTX_generate(ctx.get(), items));
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
  }
}

TEST_F(KdfContext, RefusesOutputThatWouldRepeatOrNeverEnd) {
  Data out(255 * 20);
  prepare(Z1_KDF_METH_hash_df(), &kSha1Fast, pattern(20));
  // 255 SHA-1 blocks make 5100 bytes, so 40800 bits pass and 40801 must fail.
  EXPECT_OK(Z1_KDF_CTX_generate(ctx.get(), KdfItem{out.data(), 8 * size32(out)}));
  for (const uint32_t bits : {8 * size32(out) + 1, UINT32_MAX}) {
    EXPECT_EQ(Z1_KDF_CTX_generate(ctx.get(), KdfItem{out.data(), bits}), LayerStatus::kBadLength);
  }
  prepare(Z1_KDF_METH_x963_kdf(), &kDigestNull, pattern(20));
  EXPECT_EQ(Z1_KDF_CTX_generate(ctx.get(), KdfItem{out.data(), 1}), LayerStatus::kUnsuitableDigest);
}

TEST_F(KdfContext, X963CutsTheItemsOfOneCallFromOneStream) {
  prepare(Z1_KDF_METH_x963_kdf(), &kSha1Fast, pattern(20));
  Data whole(64);
  Data pieces(64);
  ASSERT_OK(Z1_KDF_CTX_generate(ctx.get(), KdfItem{whole.data(), size32(whole)}));
  // SHA-1 yields 20 bytes a block: the cuts at 10 and 13 fall inside the first, the 27-byte item
  // crosses into the second and ends on its boundary at 40, and the empty item must consume
  // nothing.
  const KdfItem items[] = {{&pieces[0], 10}, {&pieces[10], 3}, {nullptr, 0}, {&pieces[13], 27}, {&pieces[40], 24}};
  ASSERT_OK(Z1_KDF_CTX_generate(ctx.get(), items));
  EXPECT_EQ(pieces, whole);
}

TEST_F(KdfContext, RebindingKeepsNeitherDigestNorInputs) {
  prepare(Z1_KDF_METH_x963_kdf(), &kSha1Fast, pattern(20));
  ASSERT_OK(Z1_KDF_CTX_new_meth(ctx.in_out(), Z1_KDF_METH_hash_df(), nullptr));
  // A block left over from the first binding would raise this count.
  EXPECT_EQ(tracking::live_blocks(), 1U);
  uint8_t out = 0;
  EXPECT_EQ(Z1_KDF_CTX_generate(ctx.get(), KdfItem{&out, 8}), LayerStatus::kNullArgument);
}

}  // namespace
}  // namespace velm::test
