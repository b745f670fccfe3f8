// What the kernels of the two SP 800-90 generators share.
#pragma once

#include "kernel/random/base.h"

namespace velm {

struct DrbgState {
  Z_CK_RANDOM_BASE base;
  const Z1_DGST_METH* digest;
  uint32_t prediction_resistance;
  uint32_t entropy_mode;

  // Kept for a get.
  Bytes personalisation;  // the last one given
  int32_t strength;       // Dual EC, as are the rest
  uint32_t flag;
  int32_t digest_id;
  Z_ITEM modulus;
};

constexpr bool is_prediction_resistance(uint32_t value) {
  return value == Z_CR_DRBG_UNBUFFERED || value == Z_CR_DRBG_PREDICTION_RESISTANT || value == Z_CR_DRBG_BUFFERED;
}

Status z_ck_random_base_set_pred_resist(DrbgState& state, uint32_t value);

// Serve the ids that the two have in common, and then those of every chain.
Status drbg_get_info(Z_CR* object, int32_t id, void* out);
Status drbg_set_info(Z_CR* object, int32_t id, const void* value);

}  // namespace velm
