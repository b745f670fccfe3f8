// The Dual EC DRBG, plain and modulo q. Each set of parameters puts a new mechanism under the pass-through filter.
#include <array>

#include "kernel/random/drbg.h"
#include "kernel/random/entropy.h"
#include "kernel/random/random.h"

namespace velm {
namespace {

// No personalisation is named, so its pointer is NULL and its length 0, which
// z_ck_random_ec_set_params accepts. A strength of 128 selects the first row of kCurves.
constexpr Z_CR_EC_DRBG_PARAMETERS default_ec_params = {
    .strength = 128,
    .flag = 1,
    .digest = Z_CR_ID_SHA256,
    .entropy_mode = Z_CR_ENTROPY_STRONG,
};

// The rows must stay in rising order of strength, because method_for takes the first one that is
// large enough.
constexpr struct {
  int32_t strength;
  ChainMethod method;
} kCurves[] = {{128, Z_RAND_METH_ecdrbg_p256}, {192, Z_RAND_METH_ecdrbg_p384}, {256, Z_RAND_METH_ecdrbg_p521}};

// The smallest curve that has the strength, or NULL.
const Z_RAND_METH* method_for(int32_t strength) {
  // A strength of 150 fails the 128 row and gets the P-384 method of the 192 row. 257 passes no
  // row and 0 or less is refused by each, so all of these end in NULL.
  for (const auto& curve : kCurves) {
    if (strength > 0 && strength <= curve.strength) return curve.method();
  }
  return nullptr;
}

// Builds the mechanism on its own, outside any chain. The personalisation goes in as additional
// input, even when it is empty. On a failure the caller's Owned still has whatever was made.
LayerStatus new_mechanism(Owned<Z_RAND_CTX>& mechanism, const Z_RAND_METH* method, const Z1_DGST_METH* digest,
                          Bytes personalisation) {
  TRY(Z_RAND_CTX_new_random(mechanism.out(), method, Z_dmem_get_default()));
  TRY(Z_RAND_CTX_set(mechanism.get(), kRandDualEc, kDualEcDigest, digest));
  return Z_RAND_CTX_set(mechanism.get(), kRandDualEc, kDualEcAdditionalInput, &personalisation);
}

// Whatever can be refused or run out of memory comes first, while the old mechanism is still in service. So the chain
// never holds one whose instantiation has not been tried.
Status z_ck_random_ec_set_params(Z_CR* object, const Z_CR_EC_DRBG_PARAMETERS& parameters) {
  auto& state = state_of<DrbgState>(object);
  const Z_RAND_METH* method = method_for(parameters.strength);
  if (method == nullptr) return Z_ERR_BAD_VALUE;
  // A NULL pointer is allowed only with a length of 0. The check comes before the pair is made
  // into a Bytes.
  if (parameters.personalisation == nullptr && parameters.personalisation_length != 0) return Z_ERR_NULL_ARG;
  const Bytes personalisation(parameters.personalisation, parameters.personalisation_length);
  const Z1_DGST_METH* digest = nullptr;
  Owned<Z_RAND_CTX> mechanism;
  TRY(find_generator_digest(object, parameters.digest, &digest));
  TRY(z_ck_err_conv(new_mechanism(mechanism, method, digest, personalisation)));
  // This is the last step that can refuse while the records below still describe the old
  // mechanism. A strong or test mode attaches its new source to the chain as it stands, with the
  // old mechanism in it.
  TRY(z_ck_random_base_set_mode(state.base, digest, parameters.entropy_mode));

  state.digest = digest;
  state.digest_id = parameters.digest;
  state.strength = parameters.strength;
  state.flag = parameters.flag;
  state.entropy_mode = parameters.entropy_mode;
  // An empty personalisation leaves the recorded one alone, so a get still reports the earlier
  // bytes although the new mechanism was built without them.
  if (!personalisation.empty()) state.personalisation = personalisation;
  // Ownership moves to the filter here, so the local Owned no longer frees the mechanism on
  // return.
  TRY(state.base.set(kRandPassThrough, kPassThroughInner, mechanism.release()));
  // The new mechanism was not in the chain when the mode was set, so the source has to be attached
  // once more to reach it. For an unknown mode this is the only attachment, and it uses the source
  // already held.
  TRY(state.base.ctrl(kRandAttachEntropy, 0, state.base.entropy.get()));
  // The parameters carry no prediction resistance, so each new set of them starts again from
  // buffered, whatever was chosen before.
  TRY(z_ck_random_base_set_pred_resist(state, Z_CR_DRBG_BUFFERED));
  // Instantiation comes last because it draws on the source and the personalisation, which must
  // both be in place by then.
  return state.base.ctrl(kRandInstantiate);
}

// The mechanism that a chain starts with only holds the place, so that the entropy source has something to attach to.
Status start(Z_CR* object, ChainList chain) {
  TRY(create_random_state<DrbgState>(object, chain));
  return z_ck_random_ec_set_params(object, default_ec_params);
}

// The list starts with the mechanism and goes outwards. The pass-through filter has to be in it,
// since that is where the parameters put the real mechanism.
Status z_ck_random_ec_new(Z_CR* object) {
  return start(object, std::array{Z_RAND_METH_ecdrbg_p256, Z_RAND_METH_passthru, Z_RAND_METH_buf_mem});
}

// The same chain with the modulo filter outermost, so the code that swaps the mechanism serves
// both kernels unchanged.
Status z_ck_random_ec_modq_new(Z_CR* object) {
  return start(object,
               std::array{Z_RAND_METH_ecdrbg_p256, Z_RAND_METH_passthru, Z_RAND_METH_buf_mem, Z_RAND_METH_modq});
}

Status z_ck_random_ec_seed(Z_CR* object, const uint8_t* seed, uint32_t length) {
  if (length == 0) return Z_OK;
  // With the test source a seed is refused. An empty seed has already succeeded above, whatever
  // the mode.
  if (state_of<DrbgState>(object).entropy_mode == Z_CR_ENTROPY_TEST) return Z_ERR_FAILED;
  return z_ck_random_base_seed(object, seed, length);
}

// Rebuilds the record from the state and not from the chain, so it shows what the last successful
// steps of a set have stored.
Z_CR_EC_DRBG_PARAMETERS parameters_in_force(const DrbgState& state) {
  return {
      .strength = state.strength,
      .flag = state.flag,
      .personalisation_length = length_of(state.personalisation),
      .personalisation = state.personalisation.data(),
      .digest = state.digest_id,
      .entropy_mode = state.entropy_mode,
  };
}

Status z_ck_random_ec_get_info(Z_CR* object, int32_t id, void* out) {
  const auto& state = state_of<DrbgState>(object);
  switch (id) {
    case Z_CR_INFO_DRBG_PARAMETERS: return answer<Z_CR_EC_DRBG_PARAMETERS>(out, parameters_in_force(state));
    case Z_CR_INFO_DRBG_STRENGTH: return answer<int32_t>(out, state.strength);
    case Z_CR_INFO_RES_EC_STATE: return state.base.ctrl(kRandDualEc, kDualEcReadState, out);
    default: return drbg_get_info(object, id, out);
  }
}

Status z_ck_random_ec_set_info(Z_CR* object, int32_t id, const void* value) {
  auto& state = state_of<DrbgState>(object);
  switch (id) {
    case Z_CR_INFO_DRBG_PARAMETERS: return z_ck_random_ec_set_params(object, value_as<Z_CR_EC_DRBG_PARAMETERS>(value));
    case Z_CR_INFO_DRBG_STRENGTH:
      // The chain is asked first, so a strength that it refuses leaves the recorded one as it was.
      // The curve is not chosen again here; only a new set of parameters does that.
      TRY(state.base.set(kRandDualEc, kDualEcStrength, value));
      state.strength = value_as<int32_t>(value);
      return Z_OK;
    case Z_CR_INFO_DRBG_SELF_TEST: return z_ck_err_conv(Z1_RAND_ecdrbg_self_test(state.base.head.get()));
    case Z_CR_INFO_ADDITIONAL_INPUT: {
      // This goes to the same place as the personalisation but is not recorded, so a get of the
      // parameters does not show it.
      const Bytes input = bytes_of(value_as<Z_ITEM>(value));
      return state.base.set(kRandDualEc, kDualEcAdditionalInput, &input);
    }
    case Z_CR_INFO_RES_EC_STATE: return state.base.set(kRandDualEc, kDualEcWriteState, value);
    default: return drbg_set_info(object, id, value);
  }
}

Status z_ck_random_ec_modq_get_info(Z_CR* object, int32_t id, void* out) {
  switch (id) {
    case Z_CR_INFO_RANDOM_MODULUS: return answer<Z_ITEM>(out, state_of<DrbgState>(object).modulus);
    case Z_CR_INFO_METHOD_NAME: return answer<const char*>(out, "Elliptic Curve Random With Modulus");
    default: return z_ck_random_ec_get_info(object, id, out);
  }
}

Status z_ck_random_ec_modq_set_info(Z_CR* object, int32_t id, const void* value) {
  // Only the modulus is handled here. All other ids, the parameters among them, take the plain
  // kernel's path.
  if (id != Z_CR_INFO_RANDOM_MODULUS) return z_ck_random_ec_set_info(object, id, value);
  return set_modulus(base_of(object), value_as<Z_ITEM>(value), state_of<DrbgState>(object).modulus);
}

constexpr Z_CK_METH kDualEcKernel = {
    .create = z_ck_random_ec_new,
    .free = destroy_state<DrbgState>,
    .get_info = z_ck_random_ec_get_info,
    .set_info = z_ck_random_ec_set_info,
    .init = {.seed = z_ck_random_ec_seed},
    .operation = {.random = z_ck_random_base_gen},
};

// Differs from the plain table only in how it is created and in its two info slots.
constexpr Z_CK_METH kDualEcModQKernel = {
    .create = z_ck_random_ec_modq_new,
    .free = destroy_state<DrbgState>,
    .get_info = z_ck_random_ec_modq_get_info,
    .set_info = z_ck_random_ec_modq_set_info,
    .init = {.seed = z_ck_random_ec_seed},
    .operation = {.random = z_ck_random_base_gen},
};

}  // namespace

const Z_CK_METH* z_ck_random_ec_mth() { return &kDualEcKernel; }
const Z_CK_METH* z_ck_random_ec_modq_mth() { return &kDualEcModQKernel; }

}  // namespace velm
