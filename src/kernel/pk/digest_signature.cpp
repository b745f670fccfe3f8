/*
 * Signs and verifies messages by running a digest object and a signature object as one. Creation
 * looks up both algorithms from the single signature id; init starts the digest and gives the key
 * to the scheme. Updates then feed the digest, and a final hands the digest value to the scheme.
 * In prehashed mode updates bypass the digest and bring the value itself, which the state keeps
 * for the final. An init has to come before the first update, and other settings go to the scheme
 * first and to the digest if the scheme does not support them.
 */
#include "kernel/pk/digest_signature.h"

#include <velm/pk_info.h>

#include <array>

#include "kernel/kernel.h"

namespace velm {
namespace {

struct DigestSignature {
  Owned<Z_CR> digest;
  Owned<Z_CR> scheme;
  bool prehashed;  // an update brings the value to sign, not more of the message
  Buffer value;
};

// Ends the message in a digest object and answers what there is to sign or verify.
class Digest {
 public:
  Status finish(Z_CR* digest) { return Z_CR_digest_final(digest, bytes_.data(), &length_); }
  // A view into this object, which must outlive its use. It is empty before finish.
  Bytes bytes() const { return {bytes_.data(), length_}; }

 private:
  std::array<uint8_t, Z_CR_MAX_DIGEST_LENGTH> bytes_;
  uint32_t length_ = 0;
};

Status z_ck_sgnvfy_new(Z_CR* object) {
  int32_t digest_id = Z_CR_ID_UNKNOWN;
  int32_t scheme_id = Z_CR_ID_UNKNOWN;
  TRY(Z_CR_CTX_ids_from_sig_id(object->context, object->id, &digest_id, &scheme_id));
  TRY(create_state<DigestSignature>(object));
  auto& state = state_of<DigestSignature>(object);
  TRY(new_sibling(object, Z_CR_TYPE_DIGEST, digest_id, Z_CR_SUB_NONE, state.digest));
  // Only the scheme takes over the operation flags of this object; the digest is made without
  // them.
  return new_sibling(object, Z_CR_TYPE_SIGNATURE, scheme_id, object->operation_flags, state.scheme);
}

Status z_ck_sgnvfy_get(Z_CR* object, int32_t id, void* out) {
  const auto& state = state_of<DigestSignature>(object);
  const Status status = Z_CR_get_info(state.scheme.get(), id, out);
  // Either of these two answers passes the question on to the digest. Another failure of the
  // scheme is final.
  return status == Z_ERR_BAD_TYPE || status == Z_ERR_NOT_SUPPORTED ? Z_CR_get_info(state.digest.get(), id, out)
                                                                   : status;
}

Status z_ck_sgnvfy_set(Z_CR* object, int32_t id, const void* value) {
  auto& state = state_of<DigestSignature>(object);
  // Handled here and passed to neither object, since only this layer knows of the mode.
  if (id == Z_CR_INFO_PREHASHED) {
    state.prehashed = value_as<uint32_t>(value) != 0;
    return Z_OK;
  }
  const Status status = Z_CR_set_info(state.scheme.get(), id, value);
  return status == Z_ERR_NOT_SUPPORTED ? Z_CR_set_info(state.digest.get(), id, value) : status;
}

Status z_ck_sgnvfy_init(Z_CR* object, Z_PKEY* key, int32_t direction) {
  auto& state = state_of<DigestSignature>(object);
  // A value left from before this init must not be signed or verified under the new key.
  state.value.clear();
  TRY(Z_CR_digest_init(state.digest.get()));
  object->flags |= Z_CR_FLAG_DIGEST_INITIALISED;
  TRY((direction == Z_CK_SIGNING ? Z_CR_sign_init : Z_CR_verify_init)(state.scheme.get(), key));
  // Some schemes encode the digest's identity in the signature, as PKCS #1 v1.5 does. A refusal
  // fails the whole init, so a scheme without a use for it, such as the DSA kernel, has to accept
  // and ignore it.
  return Z_CR_set_info(state.scheme.get(), Z_CR_INFO_SIGNATURE_DIGEST, state.digest.get());
}

// In prehashed mode an update replaces the value and does not append: two updates of 20 bytes
// leave 20 bytes, not 40.
Status z_ck_sgnvfy_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  auto& state = state_of<DigestSignature>(object);
  if (!state.prehashed) return Z_CR_digest_update(state.digest.get(), data, length);
  state.value.clear();  // so that a final after a failure cannot sign the value before
  return copy_item(state.value, item_of({data, length}));
}

// Signs the message so far and `rest`. That is hashed in a copy, and the message ends only with a signature written,
// so that a call that is refused, or one that asks for the length, can be repeated.
Status sign_message(const DigestSignature& state, Bytes rest, uint8_t* out, uint32_t* out_length) {
  // Noted before Z_CR_sign writes to *out_length, because a request made with a length of 0 could
  // not be recognised afterwards.
  const bool asks_length = out == nullptr || *out_length == 0;
  Owned<Z_CR> copy;
  Digest digest;
  TRY(Z_CR_dup(state.digest.get(), copy.out()));
  if (!rest.empty()) TRY(Z_CR_digest_update(copy.get(), rest.data(), length_of(rest)));
  TRY(digest.finish(copy.get()));
  TRY(Z_CR_sign(state.scheme.get(), digest.bytes().data(), length_of(digest.bytes()), out, out_length));
  return asks_length ? Z_OK : Z_CR_digest_init(state.digest.get());
}

Status z_ck_sgnvfy_sign_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  const auto& state = state_of<DigestSignature>(object);
  if (!state.prehashed) return sign_message(state, {}, out, out_length);
  // Nothing has been supplied since the init, or the last update failed.
  if (state.value.empty()) return Z_ERR_INVALID_STATE;
  return Z_CR_sign(state.scheme.get(), state.value.data(), state.value.size(), out, out_length);
}

Status z_ck_sgnvfy_sign(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  const auto& state = state_of<DigestSignature>(object);
  // Only the length is wanted, so the message is not hashed. The DSA kernel does not look at the
  // data in this case.
  if (out == nullptr) return Z_CR_sign(state.scheme.get(), data, length, nullptr, out_length);
  if (!state.prehashed) return sign_message(state, {data, length}, out, out_length);
  TRY(z_ck_sgnvfy_update(object, data, length));
  return z_ck_sgnvfy_sign_final(object, out, out_length);
}

Status z_ck_sgnvfy_verify_final(Z_CR* object, const uint8_t* signature, uint32_t signature_length, Status* result) {
  const auto& state = state_of<DigestSignature>(object);
  *result = Z_ERR_FAILED;
  Digest digest;
  // Ends the state's own digest, not a copy as sign_message does.
  if (!state.prehashed) TRY(digest.finish(state.digest.get()));
  const Bytes value = state.prehashed ? Bytes(state.value) : digest.bytes();
  if (value.empty()) return Z_ERR_INVALID_STATE;
  return Z_CR_verify(state.scheme.get(), value.data(), length_of(value), signature, signature_length, result);
}

// Equals one more update and the final, so without prehashing the data is added to what earlier
// updates brought.
Status z_ck_sgnvfy_verify(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* signature,
                          uint32_t signature_length, Status* result) {
  TRY(z_ck_sgnvfy_update(object, data, length));
  return z_ck_sgnvfy_verify_final(object, signature, signature_length, result);
}

constexpr Z_CK_METH sign_verify = {
    .create = z_ck_sgnvfy_new,
    .free = destroy_state<DigestSignature>,
    .get_info = z_ck_sgnvfy_get,
    .set_info = z_ck_sgnvfy_set,
    .init = {.signature = z_ck_sgnvfy_init},
    .operation = {.transform = z_ck_sgnvfy_sign},
    .update = {.absorb = z_ck_sgnvfy_update},
    .final = {.output = z_ck_sgnvfy_sign_final},
    .verify = {.message = z_ck_sgnvfy_verify},
    .verify_update = z_ck_sgnvfy_update,
    .verify_final = z_ck_sgnvfy_verify_final,
};

}  // namespace

const Z_CK_METH* z_ck_sgnvfy_res() { return &sign_verify; }

}  // namespace velm
