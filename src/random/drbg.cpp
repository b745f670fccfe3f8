/*
 * Collects the seed material for the two SP 800-90 mechanisms and carries out the control commands
 * they share. drbg_ctrl calls back into the mechanism's own instantiate, which draws its entropy
 * and nonce through DrbgInputs at the current strength. The flags this leaves in the context
 * decide whether later requests are served.
 */
#include "random/drbg.h"

#include "entropy/methods.h"

namespace velm {

LayerStatus SeedInput::gather(Z1_ENTR_CTX* entropy, uint32_t want_bits, uint32_t size) {
  // Checked first because the sources write straight into storage_.
  if (size > storage_.size()) return LayerStatus::kBadLength;
  Gathered got;
  TRY(Z1_ENTR_CTX_gather(entropy, want_bits, {storage_.data(), size}, &got));
  size_ = got.bytes;
  return size_ != 0 ? LayerStatus::kOk : LayerStatus::kFailed;
}

LayerStatus DrbgInputs::set_max_strength(int32_t bits, int32_t limit) {
  if (bits < 1 || bits > limit) return LayerStatus::kStrengthRefused;
  // Raising or lowering the limit also discards an earlier set_strength: after a strength of 112,
  // a new maximum of 192 makes both 192.
  strength = max_strength = bits;
  return LayerStatus::kOk;
}

LayerStatus DrbgInputs::set_strength(int32_t bits) {
  if (bits < 1 || bits > max_strength) return LayerStatus::kStrengthRefused;
  strength = bits;
  return LayerStatus::kOk;
}

LayerStatus DrbgInputs::gather_entropy_input(SeedInput& input) const {
  // Strength 128 asks for 128 bits in 16 bytes, and 256 fills the storage with 32.
  return input.gather(entropy, strength, ceil_div(strength, 8));
}

LayerStatus DrbgInputs::gather_for_instantiation(InstantiationInputs& taken) const {
  TRY(gather_entropy_input(taken.entropy));
  // SP 800-90, 8.6.7: half as many bits as the strength. The sources are asked to credit one bit for each byte.
  const uint32_t size = ceil_div(strength, 2 * 8);
  if (nonce.empty()) TRY(taken.gathered_nonce.gather(entropy, size, size));
  // This may point into `taken` itself, so `taken` must stay where it is while the nonce is in
  // use.
  taken.nonce = nonce.empty() ? taken.gathered_nonce.bytes() : nonce;
  return LayerStatus::kOk;
}

LayerStatus drbg_ctrl(Z_RAND_CTX& ctx, DrbgInputs& inputs, LayerStatus (*instantiate)(Z_RAND_CTX& ctx), int32_t command,
                      void* argument) {
  if (command == kRandAttachEntropy) inputs.entropy = static_cast<Z1_ENTR_CTX*>(argument);
  // No command here clears this flag again, not even a successful instantiation.
  if (command == kRandEnterErrorState) set_flag(ctx, kRandFlagErrorState, true);
  if (command != kRandInstantiate) return LayerStatus::kOk;

  const LayerStatus status = instantiate(ctx);
  set_flag(ctx, kRandFlagNeedsInstantiation, failed(status));
  // Also after a failure, when the caller has no reason to keep these bytes alive.
  inputs.nonce = inputs.addin = {};
  return status;
}

LayerStatus DrbgUnderTest::attach_test_entropy() {
  // Needs create() first, for the memory object of ctx_.
  TRY(Z1_ENTR_CTX_new_entropy(entropy_.out(), Z1_ENTR_METH_test(), ctx_->mem));
  return Z_RAND_CTX_ctrl(ctx_.get(), kRandAttachEntropy, 0, entropy_.get());
}

LayerStatus run_drbg_self_test(Z_RAND_CTX* head, LayerStatus (*test)(Z_DMEM* mem)) {
  if (head == nullptr) return LayerStatus::kNullArgument;
  const LayerStatus status = test(head->mem);
  if (failed(status)) (void)Z_RAND_CTX_ctrl(head, kRandEnterErrorState, 0, nullptr);
  return status;
}

}  // namespace velm
