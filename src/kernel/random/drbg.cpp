/*
 * Adds the settings of a DRBG to the shared random slots: a few ids are handled with DrbgState and
 * the chain, and the rest fall through to the base. A new value is recorded only after the calls
 * that install it have succeeded.
 */
#include "kernel/random/drbg.h"

#include "kernel/random/entropy.h"

namespace velm {
namespace {

Status change_entropy_mode(DrbgState& state, uint32_t mode) {
  TRY(z_ck_random_base_set_mode(state.base, state.digest, mode));
  state.entropy_mode = mode;
  // Instantiation follows the change of mode, so that it runs with the new source in place.
  return state.base.ctrl(kRandInstantiate);
}

}  // namespace

Status z_ck_random_base_set_pred_resist(DrbgState& state, uint32_t value) {
  if (!is_prediction_resistance(value)) return Z_ERR_BAD_VALUE;
  // Z_CR_DRBG_PREDICTION_RESISTANT gives 1 here and a bypassed buffer, Z_CR_DRBG_BUFFERED gives 0
  // and the buffer on, and other accepted values give 0 and a bypass.
  TRY(state.base.set(kRandPredictionResistance, value == Z_CR_DRBG_PREDICTION_RESISTANT));
  TRY(state.base.ctrl(kRandBufferMode, value == Z_CR_DRBG_BUFFERED ? kBufferOn : kBufferBypass));
  state.prediction_resistance = value;
  return Z_OK;
}

Status drbg_get_info(Z_CR* object, int32_t id, void* out) {
  const auto& state = state_of<DrbgState>(object);
  switch (id) {
    case Z_CR_INFO_PREDICTION_RESISTANCE: return answer<uint32_t>(out, state.prediction_resistance);
    case Z_CR_INFO_ENTROPY_MODE: return answer<uint32_t>(out, state.entropy_mode);
    default: return z_ck_random_base_get_info(object, id, out);
  }
}

Status drbg_set_info(Z_CR* object, int32_t id, const void* value) {
  auto& state = state_of<DrbgState>(object);
  switch (id) {
    case Z_CR_INFO_ADD_ENTROPY: return z_ck_random_base_add_entropy(state.base, state.digest, value_as<int32_t>(value));
    case Z_CR_INFO_PREDICTION_RESISTANCE: return z_ck_random_base_set_pred_resist(state, value_as<uint32_t>(value));
    case Z_CR_INFO_ENTROPY_MODE: return change_entropy_mode(state, value_as<uint32_t>(value));
    case Z_CR_INFO_DRBG_FLUSH: return state.base.ctrl(kRandFlush);
    default: return z_ck_random_base_set_info(object, id, value);
  }
}

}  // namespace velm
