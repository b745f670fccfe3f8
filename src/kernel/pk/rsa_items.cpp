/*
 * Carries the numbers of an RSA key from a key object into the items of a context, and from there
 * onto an algorithm chain. load_rsa_part and z_ck_pkey_set_rsa_items do the first step,
 * apply_rsa_rows the second, once a chain exists. Both steps follow row tables, one pair for the
 * public and one for the private part; primes beyond the second have no rows and are walked by
 * field number. forget_rsa_key has to run before another key is loaded, or numbers of two keys
 * could mix.
 */
#include "kernel/pk/rsa_items.h"

namespace velm {
namespace {

// The blinding item is a byte string, because a key object can supply it. Only its length counts.
Status store_blinding(Z_CR* object, uint32_t state) {
  // The setting itself is stored as the length, with no bytes behind it, so code that reads this
  // item must not look at its data.
  return store_item(object, kItemBlindingMode, ItemType::kBytes, nullptr, state);
}

// A missing item and an item of length 0 both mean that blinding is off.
bool blinding_wanted(const Z_CR* object) {
  const Z_EITEM* entry = find_item(object, kItemBlindingMode);
  return entry != nullptr && entry->length != 0;
}

Status z_ck_alg_set_blinding_mode(Z_CR*, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  TRY(check_type(entry, ItemType::kBytes));
  // The chain wants a number, so a length of any size other than 0 becomes the same kBlindingOn.
  return set_number_on_chain(chain, key_of(entry), entry.length != 0 ? kBlindingOn : 0);
}

Status z_ck_alg_set_def_blinding_mode(Z_CR*, Z2_ALG_CTX* chain, AlgItem item) {
  return set_number_on_chain(chain, item, 0);
}

// Below the padding, only blinding draws random bytes.
Status set_default_blinding_random(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  // With blinding off, no generator is made for the key's sake.
  return blinding_wanted(object) ? z_ck_alg_set_def_rbg(object, chain, item) : Z_OK;
}

// Relies on the further primes being held without a gap, as z_ck_pkey_set_rsa_items loads them:
// the first field without an item ends the walk.
Status z_ck_alg_set_rsa_items(Z_CR* object, Z2_ALG_CTX* chain) {
  for (int32_t field = Z_PKEY_RSA_FURTHER_PRIMES;; ++field) {
    const Z_EITEM* entry = find_item(object, rsa_item(field));
    if (entry == nullptr) return Z_OK;
    TRY(z_ck_alg_set_item(object, chain, *entry));
  }
}

constexpr Z_CK_PKEY_MAP_ROW key_row(int32_t field, uint32_t flags) {
  return {.field = field, .item = rsa_item(field), .set = z_ck_pkey_set_item, .flags = flags};
}

constexpr Z_CK_INIT_MAP_ROW init_row(int32_t field, uint32_t flags = 0) {
  return {.item = rsa_item(field), .set = z_ck_alg_set_item, .flags = flags};
}

constexpr Z_CK_PKEY_MAP_ROW kPublicKeyRows[] = {
    key_row(Z_PKEY_RSA_PUBLIC_EXPONENT, kPublicPart),
    key_row(Z_PKEY_RSA_MODULUS, kAllParts),
};

constexpr Z_CK_INIT_MAP_ROW kPublicInitRows[] = {init_row(Z_PKEY_RSA_PUBLIC_EXPONENT), init_row(Z_PKEY_RSA_MODULUS)};

// The modulus and the private exponent suffice for a private operation. The primes, their
// exponents and the coefficient merely allow the faster computation by the Chinese remainder
// theorem, hence kOptional.
constexpr Z_CK_PKEY_MAP_ROW kPrivateKeyRows[] = {
    key_row(Z_PKEY_RSA_PRIVATE_EXPONENT, kPrivatePart),
    key_row(Z_PKEY_RSA_PUBLIC_EXPONENT, kPrivatePart | kOptional),
    key_row(Z_PKEY_RSA_PRIME_P, kPrivatePart | kOptional),
    key_row(Z_PKEY_RSA_PRIME_Q, kPrivatePart | kOptional),
    key_row(Z_PKEY_RSA_COEFFICIENT, kPrivatePart | kOptional),
    key_row(Z_PKEY_RSA_EXPONENT_P, kPrivatePart | kOptional),
    key_row(Z_PKEY_RSA_EXPONENT_Q, kPrivatePart | kOptional),
    {Z_PKEY_INFO_NUM_PRIMES, kItemRsaKeyPrimeCount, nullptr, z_ck_pkey_set_uint, kPrivatePart},
    key_row(Z_PKEY_RSA_MODULUS, kAllParts),
    {Z_PKEY_RSA_BLINDING_MODE, kItemBlindingMode, nullptr, z_ck_pkey_set_item, kPrivatePart | kOptional},
    {Z_PKEY_RSA_BLINDING_VALUE, kItemBlindingFactor, nullptr, z_ck_pkey_set_item, kPrivatePart | kOptional},
};

// kItemRandom also has a row in the scheme's map. That one serves the padding, this one the
// blinding.
constexpr Z_CK_INIT_MAP_ROW kPrivateInitRows[] = {
    init_row(Z_PKEY_RSA_PUBLIC_EXPONENT, kOptional),
    init_row(Z_PKEY_RSA_PRIVATE_EXPONENT),
    init_row(Z_PKEY_RSA_PRIME_P, kOptional),
    init_row(Z_PKEY_RSA_PRIME_Q, kOptional),
    init_row(Z_PKEY_RSA_COEFFICIENT, kOptional),
    init_row(Z_PKEY_RSA_EXPONENT_P, kOptional),
    init_row(Z_PKEY_RSA_EXPONENT_Q, kOptional),
    {.item = kItemRsaKeyPrimeCount, .set = z_ck_alg_set_uint},
    init_row(Z_PKEY_RSA_MODULUS),
    {.item = kItemBlindingFactor, .set = z_ck_alg_set_item, .flags = kOptional},
    {kItemBlindingMode, z_ck_alg_set_blinding_mode, z_ck_alg_set_def_blinding_mode},
    {kItemRandom, z_ck_alg_set_rbg, set_default_blinding_random, kOptional},
};

}  // namespace

void forget_rsa_key(Z_CR* object) {
  auto& state = state_of<RsaState>(object);
  state.chain.reset();
  state.applied = false;
  state.loaded_parts = 0;
  // Runs from the end, because a deletion shortens the list and would make a forward walk skip
  // entries. The item's key is copied out before its entry goes.
  for (size_t i = entries_of(*object->items).size(); i-- > 0;) {
    const AlgItem item = key_of(*entries_of(*object->items)[i]);
    if (item.type == kAlgRsaKey || item == kItemBlindingFactor) delete_item(object, item);
  }
}

Status load_rsa_part(Z_CR* object, Z_PKEY* key, uint32_t part) {
  KeyList rows;
  TRY(z_ck_pkey_map_push(&rows, part == kPublicPart ? KeyMap(kPublicKeyRows) : KeyMap(kPrivateKeyRows)));
  if (part == kPublicPart) return z_ck_pkey_set_items(object, key, rows, part, kOptional);
  // The status is kept rather than returned at once, so that the caller's blinding setting is put
  // back even when a required field is missing.
  const Status loaded = z_ck_pkey_set_items(object, key, rows, part, kOptional);
  const auto& setting = state_of<RsaState>(object).caller_blinding;
  // A mode that is already held, such as one the key supplied, takes precedence over the caller's
  // setting.
  if (setting && find_item(object, kItemBlindingMode) == nullptr) TRY(store_blinding(object, *setting));
  return loaded;
}

Status z_ck_pkey_set_rsa_items(Z_CR* object, Z_PKEY* key) {
  for (int32_t field = Z_PKEY_RSA_FURTHER_PRIMES;; ++field) {
    const Status status = z_ck_pkey_set_item(object, key_row(field, kPrivatePart), key);
    // Fields come in threes, so offsets 0, 3 and 6 are primes. A three-prime key has offsets 0 to
    // 2 and ends cleanly at 3; if offset 1 or 2 is missing, Z_ERR_NOT_FOUND is returned instead.
    const bool is_prime = (field - Z_PKEY_RSA_FURTHER_PRIMES) % kFieldsPerPrime == 0;
    if (is_prime && status == Z_ERR_NOT_FOUND) return Z_OK;
    TRY(status);
  }
}

// The scheme's rows are pushed after the key's, and so applied before them.
Status apply_rsa_rows(Z_CR* object, InitMap scheme_rows, uint32_t part) {
  Z_CK_PK_BASE_CTX& base = pk_base_of(object);
  if (base.applied) return Z_OK;
  // Pushing adds to the list, so without this the rows of an earlier operation would stay in
  // force, for example the public ones under a private chain.
  z_ck_item_map_free(&base.init_rows);
  TRY(z_ck_init_map_push(&base.init_rows, part == kPublicPart ? InitMap(kPublicInitRows) : InitMap(kPrivateInitRows)));
  TRY(z_ck_init_map_push(&base.init_rows, scheme_rows));
  if (part == kPrivatePart) TRY(z_ck_alg_set_rsa_items(object, chain_of(object)));
  return z_ck_pk_apply(object);
}

Status z_ck_rsa_info_get_keylen(Z_CR* object, Z2_ALG_CTX*, AlgItem, bool /*held*/, void* out) {
  const Z_EITEM* modulus = find_item(object, kItemRsaModulus);
  if (modulus == nullptr) return Z_ERR_INIT_NOT_CALLED;
  // Reads the item and not the chain, so the length is known right after init. A modulus stored as
  // 257 bytes with one zero in front gives 256.
  return answer<uint32_t>(out, length_of(without_leading_zeros(bytes_of(*modulus))));
}

// A chain tells whether it can blind and whether it did. What it will do next is in the item, which may be newer.
Status z_ck_rsa_info_get_blinding_state(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool /*held*/, void* out) {
  // Off is written first, so the return for unwanted blinding below needs no answer of its own.
  answer<uint32_t>(out, Z_CR_BLINDING_OFF);
  uint32_t mode = 0;
  if (chain != nullptr) {
    TRY(z_ck_err_conv(Z2_ALG_CTX_get(chain, item, &mode)));
  } else if (find_item(object, item) == nullptr) {
    return Z_ERR_NOT_AVAILABLE;
  }
  // A chain that has already blinded still reports so after the caller turns blinding off; the
  // item then decides, and the answer stays off.
  if (!blinding_wanted(object)) return Z_OK;
  return answer<uint32_t>(out, (mode & kBlindingApplied) != 0 ? Z_CR_BLINDING_APPLIED : Z_CR_BLINDING_ON);
}

Status z_ck_rsa_info_set_blinding_state(Z_CR* object, AlgItem, const void* value) {
  const auto setting = value_as<uint32_t>(value);
  if (setting > Z_CR_BLINDING_ON) return Z_ERR_BAD_VALUE;
  TRY(store_blinding(object, setting));
  // Recorded only after the item is stored, so a failed call does not change what load_rsa_part
  // restores for later keys.
  state_of<RsaState>(object).caller_blinding = setting;
  return Z_OK;
}

}  // namespace velm
