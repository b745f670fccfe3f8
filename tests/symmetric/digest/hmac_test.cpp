// What the crypto API cannot reach of HMAC: the order of its settings, and its exported state.
#include "support/layer_test.h"
#include "symmetric/digest/methods.h"

namespace velm::test {
namespace {

class HmacContext : public LayerTest {
 protected:
  Owned<Z1_DGST_CTX> over(const Z1_DGST_METH* digest) {
    Owned<Z1_DGST_CTX> ctx;
    EXPECT_OK(Z1_DGST_CTX_new_digest(ctx.out(), Z1_DGST_METH_hmac(), mem));
    if (digest != nullptr) {
      EXPECT_OK(set_inner_digest(ctx.get(), digest));
    }
    return ctx;
  }

  Data out = Data(20);
};

TEST_F(HmacContext, NeedsADigestAndThenAKeyWhichMayBeEmpty) {
  const Owned<Z1_DGST_CTX> ctx = over(nullptr);
  EXPECT_EQ(Z1_DGST_CTX_set_key(ctx.get(), out), LayerStatus::kNoMethod);
  ASSERT_OK(set_inner_digest(ctx.get(), &kSha1Small));
  EXPECT_EQ(Z1_DGST_CTX_final(ctx.get(), out.data()), LayerStatus::kNoMethod);
  ASSERT_OK(Z1_DGST_CTX_set_key(ctx.get(), {}));
  ASSERT_OK(Z1_DGST_CTX_final(ctx.get(), out.data()));
  EXPECT_EQ(to_hex(out), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
  ASSERT_OK(Z1_DGST_CTX_final(ctx.get(), out.data()));
  EXPECT_EQ(to_hex(out), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d") << "a final leaves the key in place";
  EXPECT_EQ(set_inner_digest(ctx.get(), Z1_DGST_METH_hmac()), LayerStatus::kNoMethod);

  ASSERT_OK(set_inner_digest(ctx.get(), &kMd5Fast));
  EXPECT_EQ(Z1_DGST_CTX_init(ctx.get()), LayerStatus::kNoMethod) << "the key must not outlive its digest";
}

TEST_F(HmacContext, ImportsOnlyAWholeStateOfItsOwnAlgorithm) {
  const Owned<Z1_DGST_CTX> source = over(&kSha1Fast);
  ASSERT_OK(Z1_DGST_CTX_set_key(source.get(), from_text("Jefe")));
  ASSERT_OK(Z1_DGST_CTX_update(source.get(), from_text("what do ya want ")));
  uint32_t size = 0;
  ASSERT_OK(Z1_DGST_CTX_get_state(source.get(), {}, &size));
  Data state(size);
  EXPECT_EQ(Z1_DGST_CTX_get_state(source.get(), MutableBytes(state).first(size - 1), nullptr),
            LayerStatus::kBufferTooSmall);
  ASSERT_OK(Z1_DGST_CTX_get_state(source.get(), state, nullptr));

  const Owned<Z1_DGST_CTX> target = over(&kSha1Small);
  for (size_t cut = 1; cut < size; ++cut) {
    EXPECT_TRUE(failed(Z1_DGST_CTX_set_state(target.get(), Data(state.begin(), state.begin() + cut), nullptr)));
    EXPECT_EQ(Z1_DGST_CTX_final(target.get(), out.data()), LayerStatus::kNoMethod);
  }
  ASSERT_OK(Z1_DGST_CTX_set_state(target.get(), state, nullptr));
  ASSERT_OK(Z1_DGST_CTX_update(target.get(), from_text("for nothing?")));
  ASSERT_OK(Z1_DGST_CTX_final(target.get(), out.data()));
  EXPECT_EQ(to_hex(out), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");  // RFC 2202

  EXPECT_EQ(carry_state(over(&kSha256Fast).get(), over(&kSha224Fast).get()), LayerStatus::kBadLength);
  EXPECT_EQ(carry_state(over(&kSha512Fast).get(), over(&kSha256Fast).get()), LayerStatus::kBadLength);
}

}  // namespace
}  // namespace velm::test
