/*
 * Encrypts and decrypts under a password by deriving a key and handing it to an inner cipher
 * object that does the real work. A caller sets the password, salt and iteration count, then calls
 * init, which derives the key, keys the inner object and records the direction; the data calls
 * then go straight to that object. PBES1 keeps one key-derivation object for its whole life and
 * takes both key and IV from it. PBES2 stores the settings itself, needs a cipher chosen first,
 * and takes the IV from the caller. Changed settings take effect at the next init.
 */
#include "kernel/cipher/pbes.h"

#include <velm/cipher_info.h>
#include <velm/kdf_info.h>

#include <algorithm>

#include "common/module/key/key.h"
#include "common/support/secret.h"
#include "kernel/kdf/pbkdf.h"
#include "kernel/kernel.h"

namespace velm {
namespace {

// The cipher object to which both schemes hand the data. Until it has been keyed it refuses them itself.
struct InnerCipher {
  // Not a direction that encrypts() recognises, so data sent before any init goes to the decrypt
  // call of the inner object. PBES2 also tests for it before it copies an object.
  static constexpr int32_t kNeverKeyed = -1;

  Owned<Z_CR> object;
  int32_t direction = kNeverKeyed;

  bool encrypts() const { return direction == Z_CK_ENCRYPT; }

  // Wraps the derived bytes in a key object that lives only for this call. The direction is
  // recorded last, so a failed init leaves the former one in place.
  Status init(Bytes derived_key, Z_ITEM* iv, int32_t new_direction) {
    Owned<Z_SKEY> key;
    TRY(new_secret_key(library_of(object.get()), derived_key, key.out()));
    TRY((new_direction == Z_CK_ENCRYPT ? Z_CR_encrypt_init : Z_CR_decrypt_init)(object.get(), key.get(), iv));
    direction = new_direction;
    return Z_OK;
  }

  // The direction has to travel with the object, because forward() chooses between the encrypt and
  // decrypt calls by it alone.
  Status copy_from(const InnerCipher& source) {
    direction = source.direction;
    return Z_CR_dup(source.object.get(), object.out());
  }
};

// Fills a kernel slot with a pair of calls and picks one by the direction of the last init.
// Arguments is deduced from the slot's function type, so the one template serves transform and
// output slots alike; both calls of a pair must take the same arguments, and State must have a
// member named cipher.
template <class State, auto kEncrypt, auto kDecrypt, class... Arguments>
Status forward(Z_CR* object, Arguments... arguments) {
  const InnerCipher& cipher = state_of<State>(object).cipher;
  return (cipher.encrypts() ? kEncrypt : kDecrypt)(cipher.object.get(), arguments...);
}

// PBES1, PKCS #5, 6.1.

struct Pbes1Scheme {
  int32_t id;
  int32_t kdf;
  int32_t cipher;
};

// Each of three digests pairs with DES and with RC2. The RC2 rows need one more setting, which the
// create function makes.
constexpr Pbes1Scheme Z_PBES_ALG_map[] = {
    {Z_CR_ID_PBE_MD2_DES, Z_CR_ID_PBKDF1_MD2, Z_CR_ID_DES_CBC},
    {Z_CR_ID_PBE_MD2_RC2_64, Z_CR_ID_PBKDF1_MD2, Z_CR_ID_RC2_CBC},
    {Z_CR_ID_PBE_MD5_DES, Z_CR_ID_PBKDF1_MD5, Z_CR_ID_DES_CBC},
    {Z_CR_ID_PBE_MD5_RC2_64, Z_CR_ID_PBKDF1_MD5, Z_CR_ID_RC2_CBC},
    {Z_CR_ID_PBE_SHA1_DES, Z_CR_ID_PBKDF1_SHA1, Z_CR_ID_DES_CBC},
    {Z_CR_ID_PBE_SHA1_RC2_64, Z_CR_ID_PBKDF1_SHA1, Z_CR_ID_RC2_CBC},
};

constexpr uint32_t kPbes1KeyLength = 8;
constexpr uint32_t kPbes1IvLength = 8;
// 8 + 8 = 16 bytes, which is all that PBKDF1 can give with MD2 or MD5; with SHA-1 it could give
// 20.
constexpr uint32_t kPbes1DerivedLength = kPbes1KeyLength + kPbes1IvLength;
// The 8 key bytes in bits. RC2 takes its effective key size separately from the key's length.
constexpr uint32_t kPbes1Rc2Bits = 64;

struct Pbes1 {
  Owned<Z_CR> kdf;  // keeps the password, the salt and the iteration count
  InnerCipher cipher;
};

Z_CR* kdf_of(const Z_CR* object) { return state_of<Pbes1>(object).kdf.get(); }

// The id is looked up before anything is created. The derived length is fixed here once, so that
// callers who set the password, salt and iterations one by one need not know of it.
Status z_crn_ciph_pbes1_new(Z_CR* object) {
  const Pbes1Scheme* scheme = std::ranges::find(Z_PBES_ALG_map, object->id, &Pbes1Scheme::id);
  if (scheme == std::end(Z_PBES_ALG_map)) return Z_ERR_NOT_AVAILABLE;
  TRY(create_state<Pbes1>(object));
  Pbes1& state = state_of<Pbes1>(object);
  TRY(new_sibling(object, Z_CR_TYPE_KDF, scheme->kdf, Z_CR_SUB_NONE, state.kdf));
  TRY(Z_CR_set_info(state.kdf.get(), Z_CR_INFO_DERIVED_KEY_LENGTH, &kPbes1DerivedLength));
  TRY(new_sibling(object, Z_CR_TYPE_CIPHER, scheme->cipher, Z_CR_SUB_NONE, state.cipher.object));
  if (scheme->cipher != Z_CR_ID_RC2_CBC) return Z_OK;
  return Z_CR_set_info(state.cipher.object.get(), Z_CR_INFO_EFFECTIVE_KEY_BITS, &kPbes1Rc2Bits);
}

// The copy must already have a key-derivation object of its own, since the settings are read from
// one and set on the other. They go across as one block, derived length included, and the keyed
// cipher follows, so the copy can carry on with data or be initialised again.
Status z_crn_ciph_pbes1_dup(Z_CR* source, Z_CR* copy) {
  Z_CR_PBKDF_PARAMETERS parameters = {};
  TRY(Z_CR_get_info(kdf_of(source), Z_CR_INFO_PBKDF_PARAMETERS, &parameters));
  TRY(Z_CR_set_info(kdf_of(copy), Z_CR_INFO_PBKDF_PARAMETERS, &parameters));
  return state_of<Pbes1>(copy).cipher.copy_from(state_of<Pbes1>(source).cipher);
}

// The key-derivation block has a fourth field, the derived length, which is left out of the answer
// because PBES1 fixes it.
Status get_pbes1_parameters(Z_CR* kdf, void* out) {
  Z_CR_PBKDF_PARAMETERS all = {};
  TRY(Z_CR_get_info(kdf, Z_CR_INFO_PBKDF_PARAMETERS, &all));
  return answer<Z_CR_PBES1_PARAMETERS>(out, {all.password, all.salt, all.iterations});
}

// Puts the fixed length back in, since setting the whole block replaces the one given at creation.
Status set_pbes1_parameters(Z_CR* kdf, const Z_CR_PBES1_PARAMETERS& given) {
  const Z_CR_PBKDF_PARAMETERS all = {given.password, given.salt, given.iterations, kPbes1DerivedLength};
  return Z_CR_set_info(kdf, Z_CR_INFO_PBKDF_PARAMETERS, &all);
}

Status z_crn_ciph_pbes1_get_info(Z_CR* object, int32_t id, void* out) {
  switch (id) {
    case Z_CR_INFO_PASSWORD:
    case Z_CR_INFO_SALT:
    case Z_CR_INFO_ITERATIONS: return Z_CR_get_info(kdf_of(object), id, out);
    case Z_CR_INFO_PBES_PARAMETERS: return get_pbes1_parameters(kdf_of(object), out);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// The derived length cannot be set from outside: init cuts the output into key and IV on the
// strength of its being 16 bytes.
Status z_crn_ciph_pbes1_set_info(Z_CR* object, int32_t id, const void* value) {
  switch (id) {
    case Z_CR_INFO_PASSWORD:
    case Z_CR_INFO_SALT:
    case Z_CR_INFO_ITERATIONS: return Z_CR_set_info(kdf_of(object), id, value);
    case Z_CR_INFO_PBES_PARAMETERS: return set_pbes1_parameters(kdf_of(object), value_as<Z_CR_PBES1_PARAMETERS>(value));
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// Key and IV both come from the password, so a caller who brings either is refused. Of the 16
// derived bytes, 0 to 7 are the key and 8 to 15 the IV.
Status z_crn_ciph_pbes1_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  if (key != nullptr || iv != nullptr) return Z_ERR_BAD_VALUE;
  Secret<kPbes1DerivedLength> derived;
  TRY(Z_CR_derive_key(kdf_of(object), derived.data()));
  Z_ITEM derived_iv = item_of(Bytes(derived).last(kPbes1IvLength));
  return state_of<Pbes1>(object).cipher.init(Bytes(derived).first(kPbes1KeyLength), &derived_iv, direction);
}

// PBES2, PKCS #5, 6.2.

struct Pbes2Cipher {
  int32_t id;
  // Both bounds are in bytes and inclusive. Equal bounds mean that the cipher has one key length
  // only.
  uint32_t min_key_length;
  uint32_t max_key_length;
};

constexpr Pbes2Cipher kPbes2Ciphers[] = {
    {Z_CR_ID_DES_CBC, 8, 8},       {Z_CR_ID_DES_EDE3_CBC, 24, 24}, {Z_CR_ID_RC2_CBC, 1, 128},
    {Z_CR_ID_RC2_40_CBC, 5, 5},    {Z_CR_ID_AES_128_CBC, 16, 16},  {Z_CR_ID_AES_192_CBC, 24, 24},
    {Z_CR_ID_AES_256_CBC, 32, 32}, {Z_CR_ID_RC5_CBC, 0, 256},
};

// The same limit as the 128-byte maximum in the RC2 row above, in bits.
constexpr uint32_t kMaxRc2Bits = 1024;
constexpr uint32_t kRc5IvLengths[] = {8, 16};
constexpr uint32_t kRc5BlockBits[] = {64, 128};
constexpr uint32_t kRc5Rounds[] = {8, 12, 16, 255};

// The key-derivation object lives only during an init, so the password is kept once.
struct Pbes2 {
  Buffer password;
  Buffer salt;
  uint32_t iterations;
  // Init refuses to run while this is unknown.
  int32_t prf = Z_CR_ID_UNKNOWN;
  const Pbes2Cipher* choice;  // NULL until a cipher is chosen
  InnerCipher cipher;

  Z_CR_PBES2_PARAMETERS parameters() const {
    return {item_of(password), item_of(salt), iterations, prf, choice != nullptr ? choice->id : Z_CR_ID_UNKNOWN};
  }
};

// A null pointer and an empty password give different errors. An empty salt, by contrast, is
// accepted as long as its pointer is not null.
Status set_password(Pbes2& state, const Z_ITEM& password) {
  if (password.data == nullptr) return Z_ERR_NULL_ARG;
  return password.length != 0 ? copy_item(state.password, password) : Z_ERR_BAD_VALUE;
}

Status set_salt(Pbes2& state, const Z_ITEM& salt) {
  return salt.data != nullptr ? copy_item(state.salt, salt) : Z_ERR_NULL_ARG;
}

Status set_iterations(Pbes2& state, uint32_t iterations) {
  if (iterations == 0) return Z_ERR_BAD_VALUE;
  state.iterations = iterations;
  return Z_OK;
}

// Takes only a function for which pbkdf2_over knows a key-derivation id, so init can rely on that
// mapping.
Status set_prf(Pbes2& state, int32_t prf) {
  if (pbkdf2_over(prf) == Z_CR_ID_UNKNOWN) return Z_ERR_BAD_VALUE;
  state.prf = prf;
  return Z_OK;
}

// Object and choice are set together, because set_info tests only the object before it reads the
// choice. Settings made on the former cipher object are not carried over, so the cipher must be
// chosen before its key length or rounds are set.
Status z_crn_ciph_pbes2_check_and_set_enc_meth(Z_CR* object, int32_t cipher_id) {
  const Pbes2Cipher* choice = std::ranges::find(kPbes2Ciphers, cipher_id, &Pbes2Cipher::id);
  if (choice == std::end(kPbes2Ciphers)) return Z_ERR_BAD_VALUE;
  Pbes2& state = state_of<Pbes2>(object);
  TRY(new_sibling(object, Z_CR_TYPE_CIPHER, cipher_id, Z_CR_SUB_NONE, state.cipher.object));
  state.choice = choice;
  return Z_OK;
}

// Stops at the first value refused and keeps those already taken: a bad prf leaves the new
// password, salt and iteration count in place, with the old prf and cipher.
Status set_pbes2_parameters(Z_CR* object, const Z_CR_PBES2_PARAMETERS& parameters) {
  Pbes2& state = state_of<Pbes2>(object);
  TRY(set_password(state, parameters.password));
  TRY(set_salt(state, parameters.salt));
  TRY(set_iterations(state, parameters.iterations));
  TRY(set_prf(state, parameters.prf));
  return z_crn_ciph_pbes2_check_and_set_enc_meth(object, parameters.cipher);
}

// The cipher object's id for a setting that is handed on to it.
constexpr int32_t cipher_info_id(int32_t id) { return id == Z_CR_INFO_DERIVED_KEY_LENGTH ? Z_CR_INFO_KEY_LENGTH : id; }

constexpr bool is_cipher_setting(int32_t id) {
  return cipher_info_id(id) == Z_CR_INFO_KEY_LENGTH || id == Z_CR_INFO_IV_LENGTH || id == Z_CR_INFO_CIPHER_BLOCK_SIZE ||
         id == Z_CR_INFO_PBES2_RC2_BITS || id == Z_CR_INFO_PBES2_RC5_ROUNDS;
}

// A setting that belongs to another cipher is not supported, whatever its value; the right cipher
// with a wrong value is a bad value. An IV length of 16 for AES-128 gives the first error, a key
// length of 24 the second.
Status check_cipher_setting(const Pbes2Cipher& cipher, int32_t id, uint32_t value) {
  const auto rule = [&](int32_t only_for, bool allowed) {
    if (cipher.id != only_for) return Z_ERR_NOT_SUPPORTED;
    return allowed ? Z_OK : Z_ERR_BAD_VALUE;
  };
  const auto among = [&](std::span<const uint32_t> list) { return std::ranges::find(list, value) != list.end(); };
  switch (id) {
    case Z_CR_INFO_IV_LENGTH: return rule(Z_CR_ID_RC5_CBC, among(kRc5IvLengths));
    case Z_CR_INFO_CIPHER_BLOCK_SIZE: return rule(Z_CR_ID_RC5_CBC, among(kRc5BlockBits));
    case Z_CR_INFO_PBES2_RC5_ROUNDS: return rule(Z_CR_ID_RC5_CBC, among(kRc5Rounds));
    case Z_CR_INFO_PBES2_RC2_BITS: return rule(Z_CR_ID_RC2_CBC, value != 0 && value <= kMaxRc2Bits);
    // Key lengths apply to every cipher, so the rule is given the cipher's own id and only the
    // range counts.
    default: return rule(cipher.id, cipher.min_key_length <= value && value <= cipher.max_key_length);
  }
}

// RC5-32 has 64-bit blocks, and its IV is one block: these settings can only confirm what the cipher has. The larger
// ones are for a cipher with 64-bit words. The block size is set in bits and read in bytes.
Status confirm_rc5_shape(Z_CR* cipher, int32_t id, uint32_t value) {
  uint32_t has = 0;
  TRY(Z_CR_get_info(cipher, id, &has));
  // A cipher that reports 8 bytes has 64 bits, so 64 is confirmed and 128 is not supported. IV
  // lengths are in bytes on both sides.
  if (id == Z_CR_INFO_CIPHER_BLOCK_SIZE) has *= 8;
  return value == has ? Z_OK : Z_ERR_NOT_SUPPORTED;
}

Status z_crn_ciph_pbes2_get_info(Z_CR* object, int32_t id, void* out) {
  const Pbes2& state = state_of<Pbes2>(object);
  // These live in the cipher object and have no answer until one is chosen. Unlike a set, a read
  // is not checked against the chosen cipher here.
  if (is_cipher_setting(id)) {
    return state.cipher.object ? Z_CR_get_info(state.cipher.object.get(), cipher_info_id(id), out) : Z_ERR_FAILED;
  }
  const Z_CR_PBES2_PARAMETERS all = state.parameters();
  switch (id) {
    case Z_CR_INFO_PASSWORD: return answer<Z_ITEM>(out, all.password);
    case Z_CR_INFO_SALT: return answer<Z_ITEM>(out, all.salt);
    case Z_CR_INFO_ITERATIONS: return answer<uint32_t>(out, all.iterations);
    case Z_CR_INFO_PBES2_PRF: return answer<int32_t>(out, all.prf);
    case Z_CR_INFO_PBES2_CIPHER: return answer<int32_t>(out, all.cipher);
    case Z_CR_INFO_PBES_PARAMETERS: return answer<Z_CR_PBES2_PARAMETERS>(out, all);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_crn_ciph_pbes2_set_info(Z_CR* object, int32_t id, const void* value) {
  Pbes2& state = state_of<Pbes2>(object);
  if (is_cipher_setting(id)) {
    if (!state.cipher.object) return Z_ERR_FAILED;
    TRY(check_cipher_setting(*state.choice, id, value_as<uint32_t>(value)));
    // These two are compared with what the cipher has and never set on it.
    if (id == Z_CR_INFO_IV_LENGTH || id == Z_CR_INFO_CIPHER_BLOCK_SIZE) {
      return confirm_rc5_shape(state.cipher.object.get(), id, value_as<uint32_t>(value));
    }
    return Z_CR_set_info(state.cipher.object.get(), cipher_info_id(id), value);
  }
  switch (id) {
    case Z_CR_INFO_PASSWORD: return set_password(state, value_as<Z_ITEM>(value));
    case Z_CR_INFO_SALT: return set_salt(state, value_as<Z_ITEM>(value));
    case Z_CR_INFO_ITERATIONS: return set_iterations(state, value_as<uint32_t>(value));
    case Z_CR_INFO_PBES2_PRF: return set_prf(state, value_as<int32_t>(value));
    case Z_CR_INFO_PBES2_CIPHER: return z_crn_ciph_pbes2_check_and_set_enc_meth(object, value_as<int32_t>(value));
    case Z_CR_INFO_PBES_PARAMETERS: return set_pbes2_parameters(object, value_as<Z_CR_PBES2_PARAMETERS>(value));
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_crn_ciph_pbes2_dup(Z_CR* source, Z_CR* copy) {
  const Pbes2& from = state_of<Pbes2>(source);
  Pbes2& to = state_of<Pbes2>(copy);
  // Comes first, so that nothing is written to the copy when the source was never keyed.
  if (from.cipher.direction == InnerCipher::kNeverKeyed) return Z_ERR_NULL_ARG;
  TRY(copy_item(to.password, item_of(from.password)));
  TRY(copy_item(to.salt, item_of(from.salt)));
  to.iterations = from.iterations;
  to.prf = from.prf;
  to.choice = from.choice;
  return to.cipher.copy_from(from.cipher);
}

// A key from the caller is refused, but the IV is passed on to the cipher as it came.
Status z_crn_ciph_pbes2_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  Pbes2& state = state_of<Pbes2>(object);
  if (key != nullptr) return Z_ERR_BAD_VALUE;
  if (!state.cipher.object) return Z_ERR_FAILED;
  Z_CR_PBKDF_PARAMETERS parameters = {item_of(state.password), item_of(state.salt), state.iterations};
  // The cipher object decides how much is derived: an RC2 key length set to 16 makes PBKDF2
  // produce 16 bytes.
  TRY(Z_CR_get_info(state.cipher.object.get(), Z_CR_INFO_KEY_LENGTH, &parameters.key_length));
  if (state.prf == Z_CR_ID_UNKNOWN) return Z_ERR_BAD_VALUE;

  Owned<Z_CR> kdf;
  Buffer derived;
  TRY(new_sibling(object, Z_CR_TYPE_KDF, pbkdf2_over(state.prf), Z_CR_SUB_NONE, kdf));
  TRY(Z_CR_set_info(kdf.get(), Z_CR_INFO_PBKDF_PARAMETERS, &parameters));
  // Must have the length given to the key-derivation object, which gets only a bare pointer to
  // write to.
  TRY(z_ck_err_conv(derived.allocate(parameters.key_length)));
  TRY(Z_CR_derive_key(kdf.get(), derived.data()));
  return state.cipher.init(derived, iv, direction);
}

constexpr Z_CK_METH kPbes1Kernel = {
    .create = z_crn_ciph_pbes1_new,
    .free = destroy_state<Pbes1>,
    .dup = z_crn_ciph_pbes1_dup,
    .get_info = z_crn_ciph_pbes1_get_info,
    .set_info = z_crn_ciph_pbes1_set_info,
    .init = {.cipher = z_crn_ciph_pbes1_init},
    .operation = {.transform = forward<Pbes1, Z_CR_encrypt, Z_CR_decrypt>},
    .update = {.transform = forward<Pbes1, Z_CR_encrypt_update, Z_CR_decrypt_update>},
    .final = {.output = forward<Pbes1, Z_CR_encrypt_final, Z_CR_decrypt_final>},
};

// Creation makes the state alone; the cipher object waits for the caller's choice, whereas PBES1
// knows its cipher from the object's id.
constexpr Z_CK_METH kPbes2Kernel = {
    .create = create_state<Pbes2>,
    .free = destroy_state<Pbes2>,
    .dup = z_crn_ciph_pbes2_dup,
    .get_info = z_crn_ciph_pbes2_get_info,
    .set_info = z_crn_ciph_pbes2_set_info,
    .init = {.cipher = z_crn_ciph_pbes2_init},
    .operation = {.transform = forward<Pbes2, Z_CR_encrypt, Z_CR_decrypt>},
    .update = {.transform = forward<Pbes2, Z_CR_encrypt_update, Z_CR_decrypt_update>},
    .final = {.output = forward<Pbes2, Z_CR_encrypt_final, Z_CR_decrypt_final>},
};

}  // namespace

const Z_CK_METH* z_crn_ciph_pbes1_mth() { return &kPbes1Kernel; }
const Z_CK_METH* z_crn_ciph_pbes2_mth() { return &kPbes2Kernel; }

}  // namespace velm
