/*
 * Derives keys from passwords by PBKDF1 and PBKDF2. Create picks a row of the scheme table by the
 * object's id, and that row fixes the underlying digest or HMAC, the salt rule and the longest
 * key. The setters check and store each input in the record, one at a time or all together, and a
 * derivation first checks that none is missing. The work itself is done by a digest or MAC object
 * made on the same context for each derivation, so the record is only read then and can serve
 * again.
 */
#include "kernel/kdf/pbkdf.h"

#include <velm/kdf_info.h>

#include <algorithm>

#include "common/module/key/key.h"
#include "common/support/dispatch.h"
#include "common/support/endian.h"
#include "common/support/secret.h"
#include "kernel/kernel.h"

namespace velm {
namespace {

enum class Version { kPbkdf1 = 1, kPbkdf2 = 2 };

struct Scheme {
  int32_t id;
  int32_t prf;  // a digest for PBKDF1, an HMAC for PBKDF2
  Version version;
  // In bytes. PBKDF1 cuts the key from a single digest, so its limit is the digest's length: 16
  // for MD2 and MD5, 20 for SHA-1.
  uint32_t max_key_length;
};

constexpr uint32_t kPbkdf1SaltLength = 8;
// No uint32_t exceeds this, so the length check passes every nonzero length. The block index
// cannot wrap either: with the shortest MAC, 20 bytes, the longest key takes 214748365 blocks.
constexpr uint32_t kNoLimit = UINT32_MAX;

constexpr Scheme Z_KDF_ALG_map[] = {
    {Z_CR_ID_PBKDF1_MD2, Z_CR_ID_MD2, Version::kPbkdf1, 16},
    {Z_CR_ID_PBKDF1_MD5, Z_CR_ID_MD5, Version::kPbkdf1, 16},
    {Z_CR_ID_PBKDF1_SHA1, Z_CR_ID_SHA1, Version::kPbkdf1, 20},
    {Z_CR_ID_PBKDF2_HMAC_SHA1, Z_CR_ID_HMAC_SHA1, Version::kPbkdf2, kNoLimit},
    {Z_CR_ID_PBKDF2_HMAC_SHA224, Z_CR_ID_HMAC_SHA224, Version::kPbkdf2, kNoLimit},
    {Z_CR_ID_PBKDF2_HMAC_SHA256, Z_CR_ID_HMAC_SHA256, Version::kPbkdf2, kNoLimit},
    {Z_CR_ID_PBKDF2_HMAC_SHA384, Z_CR_ID_HMAC_SHA384, Version::kPbkdf2, kNoLimit},
    {Z_CR_ID_PBKDF2_HMAC_SHA512, Z_CR_ID_HMAC_SHA512, Version::kPbkdf2, kNoLimit},
};

struct PbkdfState {
  const Scheme* scheme;
  Buffer password;  // without data until it is set, as is the salt
  Buffer salt;
  uint32_t iterations;  // 0 until it is set, as is the key length
  uint32_t key_length;
};

// Only missing data is refused here; the length is not tested.
Status set_password(PbkdfState& state, const Z_ITEM& password) {
  return password.data != nullptr ? copy_item(state.password, password) : Z_ERR_NULL_ARG;
}

Status set_salt(PbkdfState& state, const Z_ITEM& salt) {
  if (salt.data == nullptr) return Z_ERR_NULL_ARG;
  // PBKDF1 takes exactly 8 bytes of salt, PBKDF2 any number but zero. A 16-byte salt is thus a bad
  // value for the first and fine for the second.
  const bool fits = state.scheme->version == Version::kPbkdf1 ? salt.length == kPbkdf1SaltLength : salt.length != 0;
  return fits ? copy_item(state.salt, salt) : Z_ERR_BAD_VALUE;
}

Status set_iterations(PbkdfState& state, uint32_t iterations) {
  if (iterations == 0) return Z_ERR_BAD_VALUE;
  state.iterations = iterations;
  return Z_OK;
}

Status set_key_length(PbkdfState& state, uint32_t length) {
  // For example, 24 bytes are refused for PBKDF1 with SHA-1, whose limit is 20, but accepted for
  // any PBKDF2 scheme.
  if (length == 0 || length > state.scheme->max_key_length) return Z_ERR_BAD_VALUE;
  state.key_length = length;
  return Z_OK;
}

// Stops at the first bad member, and those before it stay set: an iteration count of 0 fails after
// the new password and salt have been stored.
Status set_parameters(PbkdfState& state, const Z_CR_PBKDF_PARAMETERS& parameters) {
  TRY(set_password(state, parameters.password));
  TRY(set_salt(state, parameters.salt));
  TRY(set_iterations(state, parameters.iterations));
  return set_key_length(state, parameters.key_length);
}

Status z_crn_kdf_pbkdf_new(Z_CR* object) {
  // Looked up before the record is made, so an unknown id allocates nothing. The pointer refers to
  // the static table and therefore outlives every object.
  const Scheme* scheme = std::ranges::find(Z_KDF_ALG_map, object->id, &Scheme::id);
  if (scheme == std::end(Z_KDF_ALG_map)) return Z_ERR_NOT_AVAILABLE;
  TRY(create_state<PbkdfState>(object));
  state_of<PbkdfState>(object).scheme = scheme;
  return Z_OK;
}

Status z_crn_kdf_pbkdf_get_info(Z_CR* object, int32_t id, void* out) {
  const PbkdfState& state = state_of<PbkdfState>(object);
  const Z_CR_PBKDF_PARAMETERS all = {item_of(state.password), item_of(state.salt), state.iterations, state.key_length};
  switch (id) {
    case Z_CR_INFO_PASSWORD: return answer<Z_ITEM>(out, all.password);
    case Z_CR_INFO_SALT: return answer<Z_ITEM>(out, all.salt);
    case Z_CR_INFO_ITERATIONS: return answer<uint32_t>(out, all.iterations);
    case Z_CR_INFO_DERIVED_KEY_LENGTH: return answer<uint32_t>(out, all.key_length);
    case Z_CR_INFO_PBKDF_PARAMETERS: return answer<Z_CR_PBKDF_PARAMETERS>(out, all);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_crn_kdf_pbkdf_set_info(Z_CR* object, int32_t id, const void* value) {
  PbkdfState& state = state_of<PbkdfState>(object);
  switch (id) {
    case Z_CR_INFO_PASSWORD: return set_password(state, value_as<Z_ITEM>(value));
    case Z_CR_INFO_SALT: return set_salt(state, value_as<Z_ITEM>(value));
    case Z_CR_INFO_ITERATIONS: return set_iterations(state, value_as<uint32_t>(value));
    case Z_CR_INFO_DERIVED_KEY_LENGTH: return set_key_length(state, value_as<uint32_t>(value));
    case Z_CR_INFO_PBKDF_PARAMETERS: return set_parameters(state, value_as<Z_CR_PBKDF_PARAMETERS>(value));
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// The setters admit no zero count or length, so a zero found here means that the value was never
// set.
Status check_complete(const PbkdfState& state) {
  if (any_null(state.password.data(), state.salt.data())) return Z_ERR_NULL_ARG;
  return state.iterations != 0 && state.key_length != 0 ? Z_OK : Z_ERR_BAD_VALUE;
}

// PKCS #5, 5.1.
Status z_crn_kdf_pbkdf1_derive_key(Z_CR* object, uint8_t* out) {
  const PbkdfState& state = state_of<PbkdfState>(object);
  TRY(check_complete(state));
  Owned<Z_CR> digest;
  TRY(new_sibling(object, Z_CR_TYPE_DIGEST, state.scheme->prf, Z_CR_SUB_NONE, digest));

  Secret<Z_CR_MAX_DIGEST_LENGTH> t;
  uint32_t length = 0;
  TRY(Z_CR_digest_init(digest.get()));
  TRY(Z_CR_digest_update(digest.get(), state.password.data(), state.password.size()));
  TRY(Z_CR_digest(digest.get(), state.salt.data(), state.salt.size(), t.data(), &length));
  // The first digest, over password and salt, counts as iteration 1, so 1000 iterations mean 999
  // more here. Each hashes the previous result in place, and the object is not initialised again
  // in between.
  for (uint32_t i = 1; i < state.iterations; ++i) TRY(Z_CR_digest(digest.get(), t.data(), length, t.data(), &length));
  // Stays within the computed bytes, because set_key_length has held the length to the digest's
  // size.
  copy_bytes(out, Bytes(t).first(state.key_length));
  return Z_OK;
}

// PKCS #5, 5.2: the function F for block `index`, of which as much as fits is cut off the front of `key` and filled.
Status derive_block(const PbkdfState& state, Z_CR* mac, uint32_t index, MutableBytes& key) {
  Secret<Z_CR_MAX_DIGEST_LENGTH> u;
  uint32_t length = 0;
  uint8_t number[sizeof index];
  // The index enters the MAC after the salt as four big-endian bytes: block 1 appends 00 00 00 01.
  store<kBig>(number, index);
  TRY(Z_CR_mac_update(mac, state.salt.data(), state.salt.size()));
  TRY(Z_CR_mac(mac, number, sizeof number, u.data(), &length));

  Secret<Z_CR_MAX_DIGEST_LENGTH> t;
  // Copies the whole buffer, including what lies past `length`. Those bytes mean nothing and never
  // reach the key, as the piece below is at most `length` long.
  copy_bytes(t.data(), u);
  // The MAC over salt and index was iteration 1, so with a count of 1 the block is that MAC
  // unchanged.
  for (uint32_t i = 1; i < state.iterations; ++i) {
    TRY(Z_CR_mac(mac, u.data(), length, u.data(), &length));
    xor_bytes(t.data(), t.data(), u.data(), t.size());  // a constant size lets the compiler take whole words
  }
  // The last block may be cut short. A 50-byte key over HMAC-SHA256 takes 32 bytes from block 1
  // and 18 from block 2, which leaves `key` empty and ends the caller's loop.
  const MutableBytes piece = take(key, std::min<size_t>(key.size(), length));
  copy_bytes(piece.data(), Bytes(t).first(piece.size()));
  return Z_OK;
}

// The MAC is keyed once. Each final leaves it behind its inner pad again, so an iteration costs two compressions.
Status z_crn_kdf_pbkdf2_derive_key(Z_CR* object, uint8_t* out) {
  const PbkdfState& state = state_of<PbkdfState>(object);
  TRY(check_complete(state));
  Owned<Z_CR> mac;
  Owned<Z_SKEY> password;
  TRY(new_sibling(object, Z_CR_TYPE_MAC, state.scheme->prf, Z_CR_SUB_MAC, mac));
  TRY(new_secret_key(library_of(object), state.password, password.out()));
  TRY(Z_CR_mac_init(mac.get(), password.get()));

  MutableBytes key{out, state.key_length};
  // Blocks count from 1, as the standard requires. If one fails, those before it are already in
  // `out`.
  for (uint32_t index = 1; !key.empty(); ++index) TRY(derive_block(state, mac.get(), index, key));
  return Z_OK;
}

// The two versions differ only in the derive slot; the scheme in the record accounts for every
// other difference.
template <Z_CR_DERIVE_FUNC kDerive>
constexpr Z_CK_METH kPbkdfKernel = {
    .create = z_crn_kdf_pbkdf_new,
    .free = destroy_state<PbkdfState>,
    .get_info = z_crn_kdf_pbkdf_get_info,
    .set_info = z_crn_kdf_pbkdf_set_info,
    .init = {.derive = kDerive},
};

}  // namespace

const Z_CK_METH* z_crn_kdf_pbkdf1_mth() { return &kPbkdfKernel<z_crn_kdf_pbkdf1_derive_key>; }
const Z_CK_METH* z_crn_kdf_pbkdf2_mth() { return &kPbkdfKernel<z_crn_kdf_pbkdf2_derive_key>; }

int32_t pbkdf2_over(int32_t mac_id) {
  for (const Scheme& scheme : Z_KDF_ALG_map) {
    // The version is tested as well because the PBKDF1 rows hold digest ids in `prf`, not MAC ids.
    if (scheme.version == Version::kPbkdf2 && scheme.prf == mac_id) return scheme.id;
  }
  return Z_CR_ID_UNKNOWN;
}

}  // namespace velm
