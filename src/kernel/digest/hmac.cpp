/*
 * Computes and checks HMACs by driving one lower-layer digest context per object. Create builds
 * that context with the HMAC method and binds the digest from the object's parameter block; init
 * keys it, update absorbs data and final writes the MAC. Verification takes the same path into a
 * local buffer and compares the result. The record also keeps a copy of the key, which duplication
 * passes on and which tells init whether a restart without a key is possible.
 */
#include "kernel/digest/hmac.h"

#include "common/module/key/key.h"
#include "common/support/secret.h"
#include "kernel/kernel.h"

namespace velm {
namespace {

struct HmacState {
  Owned<Z1_DGST_CTX> ctx;
  Owned<Z_SKEY> key;  // the object's own copy; NULL until the first init
};

// This kernel alone hands on the lower layer's numbers as they are. Its callers know them.
Status unconverted(LayerStatus status) { return static_cast<Status>(status); }

Z1_DGST_CTX* context_of(const Z_CR* object) { return state_of<HmacState>(object).ctx.get(); }

const Z1_DGST_METH* digest_of(const Z_CR* object) { return parameters_of<DigestParameters>(object).method(); }

Status z_ck_hmac_new(Z_CR* object) {
  TRY(create_state<HmacState>(object));
  Owned<Z1_DGST_CTX>& ctx = state_of<HmacState>(object).ctx;
  TRY(unconverted(Z1_DGST_CTX_new_digest(ctx.out(), Z1_DGST_METH_hmac(), Z_dmem_get_default())));
  // The inner digest is bound here, before any init can key the context, because the pads depend
  // on it.
  return unconverted(set_inner_digest(ctx.get(), digest_of(object)));
}

// Stores a copy of the key and lends its bytes. A failure keeps the former key.
Status keep_key(Z_CR* object, Z_SKEY* key, Bytes* bytes) {
  Owned<Z_SKEY> copy;
  TRY(get_key_bytes(key, bytes));
  TRY(new_secret_key(library_of(object), *bytes, copy.out()));
  // Replaced only after both fallible steps, which is what preserves the former key. The lent
  // bytes are those of the key passed in, not of this copy.
  state_of<HmacState>(object).key = std::move(copy);
  return Z_OK;
}

Status z_ck_hmac_dup(Z_CR* source, Z_CR* copy) {
  Bytes key;
  TRY(keep_key(copy, state_of<HmacState>(source).key.get(), &key));
  return unconverted(Z1_DGST_CTX_copy(state_of<HmacState>(copy).ctx.in_out(), context_of(source)));
}

Status z_ck_hmac_get_info(Z_CR* object, int32_t id, void* out) {
  switch (id) {
    case Z_CR_INFO_DIGEST_LENGTH: return answer<uint32_t>(out, digest_of(object)->length);
    case Z_CR_INFO_DIGEST_BLOCK_SIZE: return answer<uint32_t>(out, digest_of(object)->block_size);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// Without a key the MAC starts again under the last one, whose pads the context still holds.
Status z_ck_hmac_init(Z_CR* object, Z_SKEY* key) {
  if (key == nullptr) {
    return state_of<HmacState>(object).key ? unconverted(Z1_DGST_CTX_init(context_of(object))) : Z_ERR_INVALID_STATE;
  }
  Bytes bytes;
  TRY(keep_key(object, key, &bytes));
  return unconverted(Z1_DGST_CTX_set_key(context_of(object), bytes));
}

Status z_ck_hmac_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return unconverted(Z1_DGST_CTX_update(context_of(object), {data, length}));
}

Status z_ck_hmac_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  // The length is written only after success. Its incoming value is not read, so `out` must have
  // room for the whole digest.
  TRY(unconverted(Z1_DGST_CTX_final(context_of(object), out)));
  *out_length = digest_of(object)->length;
  return Z_OK;
}

// Absorbs the last piece and finishes. Data from earlier updates counts too, since nothing is
// restarted here.
Status z_ck_hmac(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  TRY(z_ck_hmac_update(object, data, length));
  return z_ck_hmac_final(object, out, out_length);
}

// A mismatch is a result, not a failure.
Status z_ck_verify_hmac_final(Z_CR* object, const uint8_t* expected, uint32_t expected_length, Status* result) {
  *result = Z_ERR_FAILED;
  Secret<kMaxDigestSize> mac;
  uint32_t length = 0;
  // An error here leaves `*result` at Z_ERR_FAILED, so a caller that looks only at the result
  // never takes an unfinished check for a match.
  TRY(z_ck_hmac_final(object, mac.data(), &length));
  if (equal_secrets({mac.data(), length}, {expected, expected_length})) *result = Z_OK;
  return Z_OK;
}

Status z_ck_verify_hmac(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* expected,
                        uint32_t expected_length, Status* result) {
  *result = Z_ERR_FAILED;
  TRY(z_ck_hmac_update(object, data, length));
  return z_ck_verify_hmac_final(object, expected, expected_length, result);
}

// Making and verifying a MAC share the init slot and the update function; they part only at the
// final step.
constexpr Z_CK_METH kHmacKernel = {
    .create = z_ck_hmac_new,
    .free = destroy_state<HmacState>,
    .dup = z_ck_hmac_dup,
    .get_info = z_ck_hmac_get_info,
    .init = {.mac = z_ck_hmac_init},
    .operation = {.transform = z_ck_hmac},
    .update = {.absorb = z_ck_hmac_update},
    .final = {.output = z_ck_hmac_final},
    .verify = {.message = z_ck_verify_hmac},
    .verify_update = z_ck_hmac_update,
    .verify_final = z_ck_verify_hmac_final,
};

}  // namespace

const Z_CK_METH* z_ck_hmac_impl() { return &kHmacKernel; }

}  // namespace velm
