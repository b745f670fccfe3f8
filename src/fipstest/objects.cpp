/*
 * Builds keys from lists of fields, measures them, verifies signatures and finds a source of
 * random bytes, all through the crypto API. A failure ends each helper at once, and what was made
 * by then stays with the caller's owner objects.
 */
#include "fipstest/objects.h"

#include <velm/random_info.h>

namespace velm {

Status load_key(Z_PKEY* key, KeyFields fields) {
  for (const KeyField& field : fields) TRY(set_key_field(key, field.id, field.value));
  return Z_OK;
}

Status new_key(Z_LIB_CTX* library, int32_t type, KeyFields fields, OwnedKey& key) {
  TRY(Z_PKEY_CTX_new(library, 0, type, key.context.out()));
  TRY(Z_PKEY_new(key.context.get(), type, key.object.out()));
  return load_key(key.get(), fields);
}

// Rounds up to whole bytes: 1025 bits give 129.
Status key_length(Z_PKEY* key, uint32_t* bytes) {
  *bytes = ceil_div(Z_PKEY_get_num_bits(key), 8);
  return require(*bytes != 0);
}

Status verify_signature(Z_CR_CTX* context, Z_PKEY* key, int32_t id, Bytes message, Bytes signature) {
  Owned<Z_CR> verifier;
  // Z_CR_verify returns whether the call worked and puts the verdict here, so both must be Z_OK
  // for the signature to count.
  Status result = Z_ERR_FAILED;
  TRY(Z_CR_new(context, Z_CR_TYPE_SIGNATURE, id, Z_CR_SUB_VERIFY, verifier.out()));
  TRY(Z_CR_verify_init(verifier.get(), key));
  TRY(Z_CR_verify(verifier.get(), message.data(), length_of(message), signature.data(), length_of(signature), &result));
  return result;
}

Status CheckRandom::prepare(Z_CR_CTX* context) {
  Z_CR* shared = nullptr;
  TRY(Z_CR_CTX_get_info(context, Z_CR_CTX_INFO_DEFAULT_RANDOM, &shared));
  if (shared != nullptr) return Z_OK;
  TRY(Z_CR_new(context, Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM, Z_CR_SUB_NONE, own_.out()));
  return set_number(own_.get(), Z_CR_INFO_GATHER_ENTROPY, 1);
}

}  // namespace velm
