// What the two mechanisms of SP 800-90 share: their inputs, their way out of service, and the frame of their tests.
#pragma once

#include "common/support/owned.h"
#include "common/support/secret.h"
#include "common/support/state.h"
#include "entropy/context.h"
#include "random/methods.h"

namespace velm {

inline constexpr int32_t kMaxDrbgStrength = 256;
inline constexpr uint32_t kMaxHmacDrbgRequest = 65536;
inline constexpr uint32_t kSha1Length = 20;  // the output block of HMAC_DRBG over SHA-1

// An entropy input or a nonce.
class SeedInput {
 public:
  // Asks for `size` bytes and keeps those that were delivered. None at all is kFailed.
  LayerStatus gather(Z1_ENTR_CTX* entropy, uint32_t want_bits, uint32_t size);

  Bytes bytes() const { return {storage_.data(), size_}; }

 private:
  Secret<kMaxDrbgStrength / 8> storage_;
  uint32_t size_ = 0;
};

// What an instantiation takes in besides the personalisation.
struct InstantiationInputs {
  SeedInput entropy;
  SeedInput gathered_nonce;
  Bytes nonce;  // the caller's, or the one gathered
};

struct DrbgInputs {
  Z1_ENTR_CTX* entropy;  // not owned
  int32_t max_strength;
  int32_t strength;
  Bytes nonce;  // the caller's, for the next instantiation
  Bytes addin;  // the caller's personalisation or additional input

  // A strength below 1 or above the limit is kStrengthRefused and changes nothing. The first sets both strengths.
  LayerStatus set_max_strength(int32_t bits, int32_t limit);
  LayerStatus set_strength(int32_t bits);

  LayerStatus gather_entropy_input(SeedInput& input) const;

  // The entropy input, and the caller's nonce or else one that is gathered.
  LayerStatus gather_for_instantiation(InstantiationInputs& taken) const;
};

// Whether a generate or a reseed must answer kFailed.
inline bool out_of_service(const Z_RAND_CTX& ctx) {
  return has_flag(ctx, kRandFlagErrorState | kRandFlagNeedsInstantiation);
}

// Serves kRandAttachEntropy, kRandEnterErrorState and kRandInstantiate, and ignores other commands. An instantiation
// uses up the nonce and the personalisation, and one that fails leaves the mechanism out of service until another
// succeeds.
LayerStatus drbg_ctrl(Z_RAND_CTX& ctx, DrbgInputs& inputs, LayerStatus (*instantiate)(Z_RAND_CTX& ctx), int32_t command,
                      void* argument);

// A fresh mechanism for one step of a known-answer test.
class DrbgUnderTest {
 public:
  LayerStatus create(const Z_RAND_METH* meth, Z_DMEM* mem) { return Z_RAND_CTX_new_random(ctx_.out(), meth, mem); }
  LayerStatus attach_test_entropy();

  Z_RAND_CTX* get() const { return ctx_.get(); }

 private:
  Owned<Z1_ENTR_CTX> entropy_;
  Owned<Z_RAND_CTX> ctx_;
};

// The verdicts of a known-answer test: kFailed where the expectation is not met.
inline LayerStatus expect_refusal(LayerStatus status) {
  return failed(status) ? LayerStatus::kOk : LayerStatus::kFailed;
}
inline LayerStatus expect_answer(Bytes actual, Bytes expected) {
  return equal_secrets(actual, expected) ? LayerStatus::kOk : LayerStatus::kFailed;
}

// Runs a known-answer test on the head's memory object. A failure puts the mechanism under it into the error state.
LayerStatus run_drbg_self_test(Z_RAND_CTX* head, LayerStatus (*test)(Z_DMEM* mem));

}  // namespace velm
