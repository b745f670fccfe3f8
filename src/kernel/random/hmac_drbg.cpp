// The HMAC DRBG, with the digest and strength of its row.
#include <array>

#include "kernel/random/drbg.h"
#include "kernel/random/entropy.h"
#include "kernel/random/random.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

// The personalisation is left NULL, so a new object is instantiated without one.
constexpr Z_CR_HMAC_DRBG_PARAMETERS default_params = {
    .prediction_resistance = Z_CR_DRBG_PREDICTION_RESISTANT,
    .entropy_mode = Z_CR_ENTROPY_STRONG,
};

// The chain is given the personalisation last, so that no failure leaves it holding the caller's bytes.
Status z_ck_random_hmac_set_params(DrbgState& state, const Z_CR_HMAC_DRBG_PARAMETERS& parameters) {
  // Refused before anything changes, so the source and the records stay as they were.
  if (!is_prediction_resistance(parameters.prediction_resistance)) return Z_ERR_BAD_VALUE;
  TRY(z_ck_random_base_set_mode(state.base, state.digest, parameters.entropy_mode));
  // Recorded only once the source for the mode is in service.
  state.entropy_mode = parameters.entropy_mode;
  TRY(z_ck_random_base_set_pred_resist(state, parameters.prediction_resistance));
  // A NULL pointer or a length of 0 each mean no personalisation, and neither is an error. The one
  // recorded earlier then stays in the state. The Dual EC kernel differs: it refuses NULL with a
  // length.
  if (parameters.personalisation != nullptr && parameters.personalisation_length != 0) {
    state.personalisation = {parameters.personalisation, parameters.personalisation_length};
    TRY(state.base.set(kRandHmac, kHmacAdditionalInput, &state.personalisation));
  }
  // Must be last, as the source, the prediction resistance and the personalisation all have to be
  // set before the mechanism starts from them.
  return state.base.ctrl(kRandInstantiate);
}

Status z_ck_random_hmac_new(Z_CR* object) {
  // There is no pass-through filter, because the mechanism is never exchanged: new parameters
  // instantiate the same one again.
  TRY(create_random_state<DrbgState>(object, std::array{Z_RAND_METH_hmac, Z_RAND_METH_buf_mem}));
  auto& state = state_of<DrbgState>(object);
  const auto& row = parameters_of<HmacDrbgParameters>(object);
  TRY(state.base.set(kRandHmac, kHmacMethod, Z1_DGST_METH_hmac()));
  TRY(state.base.set(kRandHmac, kHmacMaxStrength, &row.strength));
  // This also fills state.digest, which the strong collector conditions with, so it has to come
  // before the parameters are set.
  TRY(z_ck_random_base_set_dgst_meth(object, row.digest, kRandHmac, kHmacDigest, &state.digest));
  return z_ck_random_hmac_set_params(state, default_params);
}

Z_CR_HMAC_DRBG_PARAMETERS parameters_in_force(const DrbgState& state) {
  return {
      .prediction_resistance = state.prediction_resistance,
      .personalisation_length = length_of(state.personalisation),
      .personalisation = state.personalisation.data(),
      .entropy_mode = state.entropy_mode,
  };
}

Status z_ck_random_hmac_get_info(Z_CR* object, int32_t id, void* out) {
  const auto& state = state_of<DrbgState>(object);
  switch (id) {
    case Z_CR_INFO_DRBG_PARAMETERS: return answer<Z_CR_HMAC_DRBG_PARAMETERS>(out, parameters_in_force(state));
    // Asked of the chain, since this kernel keeps no copy: a set of the strength goes straight
    // down and leaves state.strength alone.
    case Z_CR_INFO_DRBG_STRENGTH: return state.base.ctrl(kRandReadStrength, 0, out);
    default: return drbg_get_info(object, id, out);
  }
}

Status z_ck_random_hmac_set_info(Z_CR* object, int32_t id, const void* value) {
  auto& state = state_of<DrbgState>(object);
  switch (id) {
    case Z_CR_INFO_DRBG_PARAMETERS:
      return z_ck_random_hmac_set_params(state, value_as<Z_CR_HMAC_DRBG_PARAMETERS>(value));
    case Z_CR_INFO_DRBG_STRENGTH: return state.base.set(kRandHmac, kHmacStrength, value);
    case Z_CR_INFO_ENTROPY_MODE:
      // Values above Z_CR_ENTROPY_TEST are refused here, whereas z_ck_random_base_set_mode answers
      // an unknown mode with success and keeps the source.
      return value_as<uint32_t>(value) <= Z_CR_ENTROPY_TEST ? drbg_set_info(object, id, value) : Z_ERR_BAD_VALUE;
    case Z_CR_INFO_DRBG_SELF_TEST: return z_ck_err_conv(Z1_RAND_hmac_self_test(state.base.head.get()));
    case Z_CR_INFO_ADDITIONAL_INPUT: {
      // Handed to the mechanism without being recorded, so a get of the parameters still reports
      // the personalisation.
      const Bytes input = bytes_of(value_as<Z_ITEM>(value));
      return state.base.set(kRandHmac, kHmacAdditionalInput, &input);
    }
    default: return drbg_set_info(object, id, value);
  }
}

// Seeding goes straight to the shared function, so unlike the Dual EC kernel this one does not
// look at the entropy mode first.
constexpr Z_CK_METH kHmacDrbgKernel = {
    .create = z_ck_random_hmac_new,
    .free = destroy_state<DrbgState>,
    .get_info = z_ck_random_hmac_get_info,
    .set_info = z_ck_random_hmac_set_info,
    .init = {.seed = z_ck_random_base_seed},
    .operation = {.random = z_ck_random_base_gen},
};

}  // namespace

const Z_CK_METH* z_ck_random_hmac_meth() { return &kHmacDrbgKernel; }

}  // namespace velm
