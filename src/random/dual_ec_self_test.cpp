// The known-answer and limit test of the Dual EC DRBG.
#include "random/drbg.h"
#include "random/dual_ec.h"
#include "random/dual_ec_answers.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

using namespace dual_ec_answers;

// No row of kGenerations may have a longer output, since `first` needs that many bytes in the
// storage.
constexpr size_t kMaxOutput = 64;

class Subject : public DrbgUnderTest {
 public:
  // The digest has to come before the instantiate command, which fails without one. The
  // personalisation is handed over as a view and dropped by that command, so the caller's bytes
  // need not outlive this call.
  LayerStatus instantiate(const Z_RAND_METH* meth, Z_DMEM* mem, Bytes personalisation = {}) {
    TRY(create(meth, mem));
    TRY(attach_test_entropy());
    TRY(set(kDualEcDigest, Z1_DGST_METH_sha256_fast()));
    TRY(set(kDualEcAdditionalInput, &personalisation));
    return Z_RAND_CTX_ctrl(get(), kRandInstantiate, 0, nullptr);
  }

  LayerStatus set(int32_t sub, const void* value) { return Z_RAND_CTX_set(get(), kRandDualEc, sub, value); }

  LayerStatus set_prediction_resistance(bool on) {
    return Z_RAND_CTX_set(get(), kRandPredictionResistance, on ? 1 : 0, nullptr);
  }

  LayerStatus expect_state(Bytes expected) {
    Bytes s;
    TRY(Z_RAND_CTX_ctrl(get(), kRandDualEc, kDualEcReadState, &s));
    return expect_answer(s, expected);
  }

  // A single byte is enough, as the refusals tested here come before the first block.
  LayerStatus expect_no_output() {
    uint8_t byte = 0;
    return expect_refusal(draw_exactly(get(), {&byte, 1}));
  }
};

// Checks only the derivation of s: no output is drawn.
LayerStatus check(const Instantiation& row, Z_DMEM* mem) {
  Subject drbg;
  TRY(drbg.instantiate(row.method(), mem, row.personalisation));
  return drbg.expect_state(row.state);
}

LayerStatus check(const Generation& row, Z_DMEM* mem) {
  Subject drbg;
  // Needed although the state is replaced below, because generate refuses until an instantiation
  // has succeeded.
  TRY(drbg.instantiate(row.method(), mem));
  // One starting value serves all curves, cut to the seed size of the row's curve.
  const Bytes start = Bytes(kStartingState).first(row.state.size());
  TRY(drbg.set(kDualEcWriteState, &start));
  TRY(drbg.set_prediction_resistance(row.prediction_resistance));
  TRY(drbg.set(kDualEcAdditionalInput, &row.additional_input));

  std::array<uint8_t, kMaxOutput> storage{};
  const MutableBytes output = MutableBytes(storage).first(row.output.size());
  TRY(draw_exactly(drbg.get(), output));
  TRY(expect_answer(output, row.output));
  // Also covers the step that generate takes after its last block.
  return drbg.expect_state(row.state);
}

// The generators of these three are instantiated, so that nothing but the limit can be what refuses.
LayerStatus check_input_limit(Z_DMEM* mem) {
  static constexpr std::array<uint8_t, kDualEcMaxInput + 1> kZeros{};
  const Bytes too_long = kZeros;
  Subject drbg;
  TRY(drbg.instantiate(Z_RAND_METH_ecdrbg_p521(), mem));
  // Storing 1025 bytes succeeds. It is generate that measures them.
  TRY(drbg.set(kDualEcAdditionalInput, &too_long));
  return drbg.expect_no_output();
}

LayerStatus check_strength_limits(Z_DMEM* mem) {
  Subject drbg;
  TRY(drbg.instantiate(Z_RAND_METH_ecdrbg_p256(), mem));
  // The two values just outside the range of P-256, which is 1 to 128.
  for (const int32_t strength : {129, 0}) TRY(expect_refusal(drbg.set(kDualEcMaxStrength, &strength)));
  return LayerStatus::kOk;
}

LayerStatus check_missing_entropy(Z_DMEM* mem) {
  Subject drbg;
  TRY(drbg.instantiate(Z_RAND_METH_ecdrbg_p256(), mem));
  TRY(Z_RAND_CTX_ctrl(drbg.get(), kRandAttachEntropy, 0, nullptr));
  // Without this, the generator would answer from its present state and never ask for the entropy
  // that has been detached.
  TRY(drbg.set_prediction_resistance(true));
  return drbg.expect_no_output();
}

// Stops at the first failure, which run_drbg_self_test then turns into the error state of the
// head.
LayerStatus check_all(Z_DMEM* mem) {
  for (const Instantiation& row : kInstantiations) TRY(check(row, mem));
  for (const Generation& row : kGenerations) TRY(check(row, mem));
  TRY(check_input_limit(mem));
  TRY(check_strength_limits(mem));
  return check_missing_entropy(mem);
}

}  // namespace

LayerStatus Z1_RAND_ecdrbg_self_test(Z_RAND_CTX* head) { return run_drbg_self_test(head, check_all); }

}  // namespace velm
