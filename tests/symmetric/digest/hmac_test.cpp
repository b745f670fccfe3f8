// What the crypto API cannot reach of HMAC: the order of its settings, and its exported state.
#include "support/layer_test.h"
#include "symmetric/digest/methods.h"

namespace velm::test {
namespace {

class HmacContext : public LayerTest {
 protected:
  // A null digest leaves the context as it is before any setting. No key is set in either case.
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
  // With a digest but still no key, the status is the same as without a digest.
  EXPECT_EQ(Z1_DGST_CTX_final(ctx.get(), out.data()), LayerStatus::kNoMethod);
  // An empty key counts as a key, and the final that follows needs neither an init nor an update.
  ASSERT_OK(Z1_DGST_CTX_set_key(ctx.get(), {}));
  ASSERT_OK(Z1_DGST_CTX_final(ctx.get(), out.data()));
  EXPECT_EQ(to_hex(out), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
  ASSERT_OK(Z1_DGST_CTX_final(ctx.get(), out.data()));
  EXPECT_EQ(to_hex(out), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d") << "a final leaves the key in place";
  // HMAC cannot serve as its own inner digest.
  EXPECT_EQ(set_inner_digest(ctx.get(), Z1_DGST_METH_hmac()), LayerStatus::kNoMethod);

  ASSERT_OK(set_inner_digest(ctx.get(), &kMd5Fast));
  EXPECT_EQ(Z1_DGST_CTX_init(ctx.get()), LayerStatus::kNoMethod) << "the key must not outlive its digest";
}

TEST_F(HmacContext, ImportsOnlyAWholeStateOfItsOwnAlgorithm) {
  const Owned<Z1_DGST_CTX> source = over(&kSha1Fast);
  ASSERT_OK(Z1_DGST_CTX_set_key(source.get(), from_text("Jefe")));
  ASSERT_OK(Z1_DGST_CTX_update(source.get(), from_text("what do ya want ")));
  uint32_t size = 0;
  // An empty buffer asks for the size only.
  ASSERT_OK(Z1_DGST_CTX_get_state(source.get(), {}, &size));
  Data state(size);
  EXPECT_EQ(Z1_DGST_CTX_get_state(source.get(), MutableBytes(state).first(size - 1), nullptr),
            LayerStatus::kBufferTooSmall);
  ASSERT_OK(Z1_DGST_CTX_get_state(source.get(), state, nullptr));

  const Owned<Z1_DGST_CTX> target = over(&kSha1Small);
  // Whatever part of the state was read before the refusal, the target must not end up with a
  // usable key.
  for (size_t cut = 1; cut < size; ++cut) {
    EXPECT_TRUE(failed(Z1_DGST_CTX_set_state(target.get(), Data(state.begin(), state.begin() + cut), nullptr)));
    EXPECT_EQ(Z1_DGST_CTX_final(target.get(), out.data()), LayerStatus::kNoMethod);
  }
  ASSERT_OK(Z1_DGST_CTX_set_state(target.get(), state, nullptr));
  ASSERT_OK(Z1_DGST_CTX_update(target.get(), from_text("for nothing?")));
  ASSERT_OK(Z1_DGST_CTX_final(target.get(), out.data()));
  EXPECT_EQ(to_hex(out), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");  // RFC 2202

  // SHA-224 and SHA-256 agree in block size and chaining value, so only the stored digest length
  // tells these states apart. The next pair differs in block size as well.
  EXPECT_EQ(carry_state(over(&kSha256Fast).get(), over(&kSha224Fast).get()), LayerStatus::kBadLength);
  EXPECT_EQ(carry_state(over(&kSha512Fast).get(), over(&kSha256Fast).get()), LayerStatus::kBadLength);
}

TEST_F(HmacContext, ExportsAStateWhosePadsHoldDifferentNumbersOfBytes) {
  const Owned<Z1_DGST_CTX> source = over(&kSha1Fast);
  ASSERT_OK(Z1_DGST_CTX_set_key(source.get(), from_text("Jefe")));
  uint32_t size = 0;
  ASSERT_OK(Z1_DGST_CTX_get_state(source.get(), {}, &size));
  Data state(size);
  ASSERT_OK(Z1_DGST_CTX_get_state(source.get(), state, nullptr));

  // running hash (20 + 8), B, L, S, K0 (64), then each pad: SHA-1's chaining value, its count and the bytes it holds.
  constexpr size_t kRunning = 28, kPads = kRunning + 6 + 64, kPad = 28, kWide = 40;
  // The pads start at 28 + 6 + 64 = 98. Each takes a slot of 32 bytes, of which its chaining value
  // and count fill 28.
  ASSERT_EQ(size, kPads + 2 * 32);
  Data crafted(state.begin(), state.begin() + kPads);
  // The low byte of S, the width of a pad's slot, which grows from 32 to 40 to make room for ten
  // held bytes.
  crafted[kRunning + 5] = kWide;
  const Data inner(state.begin() + kPads, state.begin() + kPads + kPad);
  Data outer(state.begin() + kPads + 32, state.begin() + kPads + 32 + kPad);
  uint64_t count = 0;  // of the one block that each pad has absorbed, in bytes or bits
  for (size_t i = kPad - 8; i < kPad; ++i) count = count << 8 | outer[i];
  // Works in either unit: 64 bytes become 74, and 512 bits become 592, which is again 74 bytes.
  count += count / 64 * 10;  // and ten bytes more, which it holds
  // Writes the count back from its last byte to its first, so the most significant byte comes
  // first again.
  for (size_t i = kPad; i-- > kPad - 8; count >>= 8) outer[i] = static_cast<uint8_t>(count);
  // Both slots come to 40 bytes: 28 and 12 zeros for the inner pad, 28 and 10 held bytes and 2
  // zeros for the outer.
  crafted = crafted + inner + Data(kWide - kPad) + outer + pattern(10) + Data(kWide - kPad - 10);

  const Owned<Z1_DGST_CTX> target = over(&kSha1Small);
  ASSERT_OK(Z1_DGST_CTX_set_state(target.get(), crafted, nullptr));
  // The two pads now need different room, so a size worked out from the inner one alone would be
  // too small for the export.
  ASSERT_OK(Z1_DGST_CTX_get_state(target.get(), {}, &size));
  Data again(size);
  ASSERT_OK(Z1_DGST_CTX_get_state(target.get(), again, nullptr)) << "the size asked for must hold the state";
  const Owned<Z1_DGST_CTX> copy = over(&kSha1Fast);
  ASSERT_OK(Z1_DGST_CTX_set_state(copy.get(), again, nullptr));
  Data other(20);
  ASSERT_OK(Z1_DGST_CTX_final(target.get(), out.data()));
  ASSERT_OK(Z1_DGST_CTX_final(copy.get(), other.data()));
  // No published value exists for this made-up state; the test is that a second export and import
  // changes nothing in the result.
  EXPECT_EQ(other, out);
}

}  // namespace
}  // namespace velm::test
