// The health test of HMAC_DRBG, SP 800-90, 11.3: known answers, and requests that must be refused.
#include <algorithm>

#include "random/drbg.h"
#include "random/hmac_drbg_vectors.h"

namespace velm {
namespace {

// Drives an HMAC_DRBG context through its ordinary calls and compares the results with stored
// vectors, or expects a refusal. Each test makes an Hmac of its own, so no setting or state passes
// from one test to the next. One of the start calls comes first, because all the other members
// work on the context that it creates. test_all runs the tests in turn and stops at the first that
// fails.
class Hmac : public DrbgUnderTest {
 public:
  LayerStatus start(const Z1_DGST_METH* digest, Z_DMEM* mem) {
    TRY(create(Z_RAND_METH_hmac(), mem));
    TRY(set(kHmacMethod, Z1_DGST_METH_hmac()));
    return set(kHmacDigest, digest);
  }

  // The vector's input is held by address and not copied, so the vector must outlive the
  // generator.
  LayerStatus start(const HmacDrbgVector& vector, Z_DMEM* mem) {
    TRY(start(vector.digest(), mem));
    TRY(attach_test_entropy());
    TRY(set_strength(kHmacMaxStrength, vector.strength));
    return set(kHmacAdditionalInput, &vector.input);
  }

  LayerStatus set(int32_t sub, const void* value) { return Z_RAND_CTX_set(get(), kRandHmac, sub, value); }
  LayerStatus set_strength(int32_t sub, int32_t bits) { return set(sub, &bits); }
  LayerStatus resist_prediction(bool on) { return Z_RAND_CTX_set(get(), kRandPredictionResistance, on, nullptr); }
  LayerStatus instantiate() { return Z_RAND_CTX_ctrl(get(), kRandInstantiate, 0, nullptr); }

  // K or V.
  MutableBytes part(int32_t sub) {
    MutableBytes bytes;
    // The bytes are lent, so writing to them changes the generator's own state. A failed query
    // gives an empty range.
    return failed(Z_RAND_CTX_ctrl(get(), kRandHmac, sub, &bytes)) ? MutableBytes{} : bytes;
  }

  LayerStatus expect_state(const HmacDrbgVector& vector) {
    TRY(expect_answer(part(kHmacKey), vector.key));
    return expect_answer(part(kHmacValue), vector.value);
  }
};

LayerStatus test_instantiate(const HmacDrbgVector& vector, Z_DMEM* mem) {
  Hmac drbg;
  TRY(drbg.start(vector, mem));
  TRY(drbg.instantiate());
  return drbg.expect_state(vector);
}

LayerStatus test_instantiate_limits(Z_DMEM* mem) {
  Hmac drbg;
  TRY(drbg.start(Z1_DGST_METH_sha1_fast(), mem));
  TRY(expect_refusal(drbg.set_strength(kHmacMaxStrength, 257)));
  TRY(expect_refusal(drbg.set_strength(kHmacMaxStrength, 129)));
  // An acceptable strength goes in first, so that the refusal below cannot be put down to the two
  // rejected ones.
  TRY(drbg.set_strength(kHmacMaxStrength, 112));
  return expect_refusal(drbg.instantiate());  // it has no entropy source
}

LayerStatus test_generate(const HmacDrbgVector& vector, Z_DMEM* mem) {
  Hmac drbg;
  TRY(drbg.start(vector, mem));
  // There is no instantiate call here: K of 0x00 bytes and V of 0x01 bytes are written straight
  // into the state, as the starting point of the vector's answers.
  std::ranges::fill(drbg.part(kHmacKey), 0x00);
  std::ranges::fill(drbg.part(kHmacValue), 0x01);
  TRY(drbg.resist_prediction(vector.prediction_resistance));
  std::array<uint8_t, kMaxDigestSize> buffer;
  // The length comes from the vector, whose output must therefore be no longer than
  // kMaxDigestSize.
  const MutableBytes output = {buffer.data(), vector.output.size()};
  TRY(draw_exactly(drbg.get(), output));
  TRY(expect_answer(output, vector.output));
  // K and V are compared as well, since a wrong update after the request would not show in the
  // output just drawn.
  return drbg.expect_state(vector);
}

LayerStatus test_generate_limits(Z_DMEM* mem) {
  Hmac drbg;
  TRY(drbg.start(Z1_DGST_METH_sha1_fast(), mem));
  TRY(expect_refusal(drbg.set_strength(kHmacStrength, 256)));

  // Real room for the long request, so that a broken limit shows as a failed test and not as an overrun. Nothing
  // secret gets into it, and its pages are never touched.
  void* room = nullptr;
  TRY(Z_DMEM_malloc(&room, kMaxHmacDrbgRequest + 1, mem, 0));
  // The status is kept until the room has been freed; a TRY here would return without freeing it.
  const LayerStatus too_long = draw_exactly(drbg.get(), {static_cast<uint8_t*>(room), kMaxHmacDrbgRequest + 1});
  Z_DMEM_free(room, mem);
  TRY(expect_refusal(too_long));

  std::array<uint8_t, kSha1Length> output;
  TRY(drbg.resist_prediction(true));
  TRY(expect_refusal(draw_exactly(drbg.get(), output)));  // it has no entropy source
  TRY(drbg.resist_prediction(false));
  // The same context must still serve once the flag is off, which shows that the refusals above
  // did not disable it.
  return draw_exactly(drbg.get(), output);
}

LayerStatus test_all(Z_DMEM* mem) {
  for (const HmacDrbgVector& vector : kHmacInstantiateVectors) TRY(test_instantiate(vector, mem));
  TRY(test_instantiate_limits(mem));
  for (const HmacDrbgVector& vector : kHmacGenerateVectors) TRY(test_generate(vector, mem));
  return test_generate_limits(mem);
}

}  // namespace

LayerStatus Z1_RAND_hmac_self_test(Z_RAND_CTX* head) { return run_drbg_self_test(head, test_all); }

}  // namespace velm
