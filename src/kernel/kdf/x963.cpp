/*
 * Derives keys by the X9.63 function, leaving the computation to a lower-layer KDF context. Create
 * makes that context from the method in the object's parameter block and gives it the digest that
 * the object's id stands for. The secret and the shared information go straight into the context
 * as they are set, in either order, while the output length waits in the record until the
 * derivation reads it.
 */
#include "kernel/kdf/x963.h"

#include <velm/kdf_info.h>

#include "kernel/resources.h"

namespace velm {
namespace {

struct X963State {
  Owned<Z1_KDF_CTX> kdf;  // holds the only copies of the secret and the shared information
  uint32_t output_length;
};

constexpr int32_t digest_id_of(int32_t kdf_id) {
  switch (kdf_id) {
    case Z_CR_ID_KDF_X963_SHA1: return Z_CR_ID_SHA1;
    case Z_CR_ID_KDF_X963_SHA224: return Z_CR_ID_SHA224;
    case Z_CR_ID_KDF_X963_SHA256: return Z_CR_ID_SHA256;
    case Z_CR_ID_KDF_X963_SHA384: return Z_CR_ID_SHA384;
    case Z_CR_ID_KDF_X963_SHA512: return Z_CR_ID_SHA512;
    default: return Z_CR_ID_UNKNOWN;
  }
}

Status z_ck_kdf_new(Z_CR* object) {
  TRY(create_state<X963State>(object));
  Owned<Z1_KDF_CTX>& kdf = state_of<X963State>(object).kdf;
  const Z1_KDF_METH* method = parameters_of<KdfParameters>(object).method();
  TRY(z_ck_err_conv(Z1_KDF_CTX_new_meth(kdf.out(), method, Z_dmem_get_default())));

  const int32_t digest_id = digest_id_of(object->id);
  // The record and its context exist by now; the free slot releases them after this failure.
  if (digest_id == Z_CR_ID_UNKNOWN) return Z_ERR_NOT_SUPPORTED;
  const Z1_DGST_METH* digest = nullptr;
  TRY(find_digest_method(object, digest_id, &digest));
  return z_ck_err_conv(Z1_KDF_CTX_ctrl(kdf.get(), KdfControl::kSetDigest, digest));
}

Status z_ck_kdf_get_info(Z_CR* object, int32_t id, void* out) {
  switch (id) {
    case Z_CR_INFO_KEY_LENGTH: return answer<uint32_t>(out, state_of<X963State>(object).output_length);
    case Z_CR_INFO_KDF_SECRET:
    // Nothing is written to `out`, although the call succeeds.
    case Z_CR_INFO_KDF_SHARED_INFO: return Z_OK;  // known, but never given out
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// Replaces one input. The other is passed without data, and so stays.
Status set_inputs(const X963State& state, Bytes secret, Bytes shared_info) {
  // Empty data already means "keep this input", so a call with both empty would change nothing and
  // is refused. Setting an empty item therefore fails and does not clear the earlier value.
  if (secret.empty() && shared_info.empty()) return Z_ERR_BAD_DATA;
  return z_ck_err_conv(Z1_KDF_CTX_init(state.kdf.get(), secret, shared_info));
}

Status z_ck_kdf_set_info(Z_CR* object, int32_t id, const void* value) {
  X963State& state = state_of<X963State>(object);
  switch (id) {
    case Z_CR_INFO_KEY_LENGTH: state.output_length = value_as<uint32_t>(value); return Z_OK;
    case Z_CR_INFO_KDF_SECRET: return set_inputs(state, bytes_of(value_as<Z_ITEM>(value)), {});
    case Z_CR_INFO_KDF_SHARED_INFO: return set_inputs(state, {}, bytes_of(value_as<Z_ITEM>(value)));
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_ck_kdf_derive_key(Z_CR* object, uint8_t* out) {
  const X963State& state = state_of<X963State>(object);
  // Here `input` is the secret. Shared information alone does not make a derivation possible.
  if (state.kdf->input.empty()) return Z_ERR_NULL_ARG;  // anyone could compute the key
  // The caller's buffer must hold the full output length set earlier.
  return z_ck_err_conv(Z1_KDF_CTX_generate(state.kdf.get(), KdfItem{out, state.output_length}));
}

constexpr Z_CK_METH kX963Kernel = {
    .create = z_ck_kdf_new,
    .free = destroy_state<X963State>,
    .get_info = z_ck_kdf_get_info,
    .set_info = z_ck_kdf_set_info,
    .init = {.derive = z_ck_kdf_derive_key},
};

}  // namespace

const Z_CK_METH* z_ck_kdf() { return &kX963Kernel; }

}  // namespace velm
