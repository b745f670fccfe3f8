/*
 * Hashes data in pieces or in one call, through a digest context that each object owns. Creation
 * builds the context from the object's parameter block, init readies it and sets a flag, and
 * update and final refuse to run until that flag is set. The one-shot call is an update and then a
 * final, so it needs an init too.
 */
#include "kernel/digest/digest.h"

#include "kernel/kernel.h"

namespace velm {
namespace {

struct DigestState {
  Owned<Z1_DGST_CTX> ctx;
  // Set once an init has succeeded, and left set by final.
  bool initialised;
};

Z1_DGST_CTX* context_of(const Z_CR* object) { return state_of<DigestState>(object).ctx.get(); }

Status check_initialised(const Z_CR* object) {
  return state_of<DigestState>(object).initialised ? Z_OK : Z_ERR_INIT_NOT_CALLED;
}

// The null test must come before method is called below.
Status z_ck_digest_new(Z_CR* object) {
  const auto method = parameters_of<DigestParameters>(object).method;
  if (method == nullptr || failed(create_state<DigestState>(object))) return Z_ERR_NOT_IMPLEMENTED;
  return z_ck_err_conv(Z1_DGST_CTX_new_digest(state_of<DigestState>(object).ctx.out(), method(), Z_dmem_get_default()));
}

// Both objects need a context already, as state is carried from one into the other. With the flag
// copied, the copy can go on without an init of its own.
Status z_ck_digest_dup(Z_CR* source, Z_CR* copy) {
  state_of<DigestState>(copy).initialised = state_of<DigestState>(source).initialised;
  return z_ck_err_conv(carry_state(context_of(source), context_of(copy)));
}

Status z_ck_digest_get_info(Z_CR* object, int32_t id, void* out) {
  Z1_DGST_CTX* ctx = context_of(object);
  switch (id) {
    case Z_CR_INFO_DIGEST_LENGTH: return answer<uint32_t>(out, ctx->meth->length);
    case Z_CR_INFO_DIGEST_BLOCK_SIZE: return answer<uint32_t>(out, ctx->meth->block_size);
    // Hands out the context itself, which the object still owns.
    case Z_CR_INFO_RES_DIGEST: return answer<Z1_DGST_CTX*>(out, ctx);
    case Z_CR_INFO_RES_DIGEST_METHOD:
      return answer<const Z1_DGST_METH*>(out, parameters_of<DigestParameters>(object).method());
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_ck_digest_set_info(Z_CR* object, int32_t id, const void* value) {
  if (id != Z_CR_INFO_IMPLEMENTATION_INDEX) return Z_ERR_NOT_SUPPORTED;
  return switch_implementation<DigestState, DigestParameters, Z1_DGST_CTX_new_digest>(object, value_as<int32_t>(value));
}

Status z_ck_digest_init(Z_CR* object) {
  TRY(z_ck_err_conv(Z1_DGST_CTX_init(context_of(object))));
  state_of<DigestState>(object).initialised = true;
  return Z_OK;
}

Status z_ck_digest_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  TRY(check_initialised(object));
  return z_ck_err_conv(Z1_DGST_CTX_update(context_of(object), {data, length}));
}

// *out_length is written on success and never read, so the caller must offer room for a whole
// digest, such as 32 bytes for SHA-256.
Status z_ck_digest_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  TRY(check_initialised(object));
  TRY(z_ck_err_conv(Z1_DGST_CTX_final(context_of(object), out)));
  *out_length = context_of(object)->meth->length;
  return Z_OK;
}

// Earlier updates count: after one with "ab", a call with "c" gives the digest of "abc".
Status z_ck_digest(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  TRY(z_ck_digest_update(object, data, length));
  return z_ck_digest_final(object, out, out_length);
}

constexpr Z_CK_METH kDigestKernel = {
    .create = z_ck_digest_new,
    .free = destroy_state<DigestState>,
    .dup = z_ck_digest_dup,
    .get_info = z_ck_digest_get_info,
    .set_info = z_ck_digest_set_info,
    .init = {.plain = z_ck_digest_init},
    .operation = {.transform = z_ck_digest},
    .update = {.absorb = z_ck_digest_update},
    .final = {.output = z_ck_digest_final},
};

}  // namespace

const Z_CK_METH* z_ck_dgst() { return &kDigestKernel; }

}  // namespace velm
