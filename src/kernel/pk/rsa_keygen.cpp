/*
 * Generates RSA keys in three ways that differ in their parameter block: a multi-prime method,
 * X9.31 and FIPS 186-3. A block names the chain and the rows that say which settings are accepted
 * and what the chain gets for those left unset. Init makes the chain, settings gather as items on
 * the object, and z_ck_rsa_kgen_gen applies them, runs the generation and copies the numbers into
 * the caller's key. The FIPS way also ties the modulus size to a security strength, which then
 * governs the choice of the random generator.
 */
#include "kernel/pk/rsa_keygen.h"

#include "kernel/pk/rsa_items.h"

namespace velm {

struct RsaKeygenParameters {
  ChainListGetter layers;
  InfoMap info_map;
  InitMap init_map;
  // The three blocks below leave this out and so get the fast lookup.
  MethodLookup lookup = Z1_BN_BNME_lookup_fast;
};

namespace {

// Reaches the chain through the default of kBitsRow, when no size has been set.
constexpr uint32_t kDefaultBits = 1024;
constexpr uint32_t kDefaultExponent = 65537;
constexpr uint32_t kLeastFips186Exponent = 65537;  // FIPS 186-3, B.3.1

// SP 800-57 part 1, table 2.
constexpr struct {
  // The sizes here are also the complete list that the FIPS setter accepts.
  uint32_t bits;
  uint32_t strength;
} kFips186Sizes[] = {{1024, 80}, {2048, 112}, {3072, 128}};

// In the order of preference.
constexpr struct {
  // The least strength to look for comes from kFips186Sizes. The last three rows are equal in
  // strength, so the later ones are substitutes for a context that lacks the earlier ones.
  uint32_t strength;
  int32_t id;
} kFips186Generators[] = {
    {80, Z_CR_ID_RANDOM_HMAC_SHA1},    {112, Z_CR_ID_RANDOM_HMAC_SHA224}, {128, Z_CR_ID_RANDOM_HMAC_SHA256},
    {128, Z_CR_ID_RANDOM_HMAC_SHA384}, {128, Z_CR_ID_RANDOM_HMAC_SHA512},
};

// Gives the fallback for an item that was never set, so callers need no test of their own.
uint32_t held_number(const Z_CR* object, AlgItem item, uint32_t otherwise) {
  const Z_EITEM* entry = find_item(object, item);
  return entry != nullptr ? number_of(*entry) : otherwise;
}

uint32_t prime_count(const Z_CR* object) { return held_number(object, kItemRsaPrimeCount, kUsualPrimeCount); }

// Answers from the items and not from the chain, so it also works before a key is generated and
// gives 2 when nothing was set.
Status z_ck_rsa_kgen_info_get_primes(Z_CR* object, Z2_ALG_CTX*, AlgItem, bool /*held*/, void* out) {
  return answer<uint32_t>(out, prime_count(object));
}

Status z_ck_rsa_pkey_get_primes(Z_CR* object, Z2_ALG_CTX*, const Z_CK_PKEY_MAP_ROW& row, Z_PKEY* key) {
  const uint32_t count = prime_count(object);
  return Z_PKEY_set_info(key, row.field, &count);
}

Status z_ck_rsa_set_num_primes(Z_CR* object, AlgItem item, const void* value) {
  // An RSA modulus needs at least two primes, so 0 and 1 are refused. No upper limit is checked at
  // this point.
  return value_as<uint32_t>(value) >= kUsualPrimeCount ? z_ck_info_set_uint(object, item, value) : Z_ERR_BAD_VALUE;
}

// Keeps the size and its strength in step: 2048 is stored together with 112. A size outside the
// table, such as 1536, is refused before anything is changed.
Status z_ck_rsa_fips186_3_set_bits(Z_CR* object, AlgItem item, const void* value) {
  for (const auto [bits, strength] : kFips186Sizes) {
    if (bits != value_as<uint32_t>(value)) continue;
    // Should a store fail, the size is unset rather than paired with the strength of another.
    delete_item(object, kItemRsaStrength);
    // The numbers are stored directly, so the mark is cleared here to make the next z_ck_pk_apply
    // hand them to the chain.
    pk_base_of(object).applied = false;
    TRY(store_number(object, item, bits));
    return store_number(object, kItemRsaStrength, strength);
  }
  return Z_ERR_BAD_VALUE;
}

Status z_ck_rsa_fips186_3_set_e(Z_CR* object, AlgItem item, const void* value) {
  const auto exponent = value_as<uint32_t>(value);
  // An even exponent shares the factor 2 with p - 1 and has no inverse, so no private exponent
  // would exist. 65537 passes, 65538 is even and 3 is too small.
  if (exponent < kLeastFips186Exponent || exponent % 2 == 0) return Z_ERR_BAD_VALUE;
  return z_ck_info_set_uint_bn(object, item, value);
}

// The number is a template argument because a row holds a plain function pointer, which cannot
// carry a value along.
template <uint32_t kNumber>
Status z_ck_rsa_kgen_init_default(Z_CR*, Z2_ALG_CTX* chain, AlgItem item) {
  return set_number_on_chain(chain, item, kNumber);
}

Status z_ck_rsa_kgen_init_default_e(Z_CR*, Z2_ALG_CTX* chain, AlgItem item) {
  // Four bytes are room for every uint32_t; 65537 itself needs three, 01 00 01.
  std::array<uint8_t, sizeof(uint32_t)> room;
  return set_bytes_on_chain(chain, item, ck_pk_long2bnbin(kDefaultExponent, room));
}

// The first generator that is strong enough and that the context can make.
Status z_ck_rsa_init_fips186_3_rbg(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  // The generator is owned by the object's record and not by this function, so it outlives the
  // call while the chain uses it.
  Owned<Z_CR>& random = pk_base_of(object).cached_random;
  for (const auto [strength, id] : kFips186Generators) {
    // With strength 112 the SHA-1 row is skipped and SHA-224 is tried first; with 128 the search
    // begins at SHA-256. Without a recorded strength, every row qualifies.
    if (strength < held_number(object, kItemRsaStrength, 0)) continue;
    const Status made = new_sibling(object, Z_CR_TYPE_RANDOM, id, Z_CR_SUB_NONE, random);
    // Only a generator that the context does not offer leads on to the next row. Another failure,
    // such as a lack of memory, ends the search and is reported.
    if (made == Z_ERR_NOT_FOUND || made == Z_ERR_NOT_AVAILABLE) continue;
    TRY(made);
    return set_random_on_chain(chain, item, random.get());
  }
  return Z_ERR_NOT_SUPPORTED;
}

// The prime count can be read in all three ways of generation, but this row's setter ignores the
// value, as X9.31 and FIPS 186-3 keys have two primes.
constexpr auto kSharedInfoRows =
    join(kCommonInfoRows,
         std::to_array<Z_CK_INFO_MAP_ROW>({
             {Z_CR_INFO_NUM_PRIMES, kItemRsaPrimeCount, z_ck_rsa_kgen_info_get_primes, z_ck_info_set_ignore, kHeld},
             {.id = Z_CR_INFO_KEY_LENGTH, .item = kQueryModulusLength, .get = z_ck_info_get_long},
         }));

constexpr auto kX931InfoRows =
    join(kSharedInfoRows,
         std::to_array<Z_CK_INFO_MAP_ROW>({
             {.id = Z_CR_INFO_PUBLIC_EXPONENT, .item = kItemRsaGenerationExponent, .set = z_ck_info_set_uint_bn},
             {.id = Z_CR_INFO_KEY_BITS, .item = kItemRsaModulusBits, .set = z_ck_info_set_uint},
         }));

// Gives the prime count a setter that checks and stores it, which the shared row does not.
constexpr auto kMultiPrimeInfoRows =
    join(kX931InfoRows, std::to_array<Z_CK_INFO_MAP_ROW>({
                            {.id = Z_CR_INFO_NUM_PRIMES, .item = kItemRsaPrimeCount, .set = z_ck_rsa_set_num_primes},
                        }));

constexpr auto kFips186InfoRows =
    join(kSharedInfoRows,
         std::to_array<Z_CK_INFO_MAP_ROW>({
             {.id = Z_CR_INFO_PUBLIC_EXPONENT, .item = kItemRsaGenerationExponent, .set = z_ck_rsa_fips186_3_set_e},
             {.id = Z_CR_INFO_KEY_BITS, .item = kItemRsaModulusBits, .set = z_ck_rsa_fips186_3_set_bits},
         }));

constexpr Z_CK_INIT_MAP_ROW kBitsRow = {kItemRsaModulusBits, z_ck_alg_set_uint,
                                        z_ck_rsa_kgen_init_default<kDefaultBits>};
constexpr Z_CK_INIT_MAP_ROW kExponentRow = {kItemRsaGenerationExponent, z_ck_alg_set_item,
                                            z_ck_rsa_kgen_init_default_e};
constexpr Z_CK_INIT_MAP_ROW kRandomRow = {kItemRandom, z_ck_alg_set_rbg, z_ck_alg_set_def_rbg};

constexpr Z_CK_INIT_MAP_ROW kX931InitRows[] = {kExponentRow, kBitsRow, kRandomRow};

constexpr Z_CK_INIT_MAP_ROW kMultiPrimeInitRows[] = {
    kExponentRow,
    kBitsRow,
    kRandomRow,
    {kItemRsaPrimeCount, z_ck_alg_set_uint, z_ck_rsa_kgen_init_default<kUsualPrimeCount>},
};

// The strength has no default function: it comes from z_ck_rsa_fips186_3_set_bits, together with
// the size. The prime count has no row, since this method is not told it.
constexpr Z_CK_INIT_MAP_ROW kFips186InitRows[] = {
    kExponentRow,
    kBitsRow,
    {kItemRandom, z_ck_alg_set_rbg, z_ck_rsa_init_fips186_3_rbg},
    {kItemRsaStrength, z_ck_alg_set_uint},
};

constexpr Z_CK_PKEY_MAP_ROW key_row(int32_t field, uint32_t part = kPrivatePart) {
  return {.field = field, .item = rsa_item(field), .get = z_ck_pkey_get_item, .flags = part};
}

// Covers the numbers that a two-prime key has. The fields of further primes vary in number and are
// copied by z_ck_rsa_kgen_get_items.
constexpr Z_CK_PKEY_MAP_ROW kKeyRows[] = {
    key_row(Z_PKEY_RSA_PRIME_P),
    key_row(Z_PKEY_RSA_PRIME_Q),
    key_row(Z_PKEY_RSA_PUBLIC_EXPONENT, kPublicPart),
    key_row(Z_PKEY_RSA_MODULUS),
    key_row(Z_PKEY_RSA_PRIVATE_EXPONENT),
    key_row(Z_PKEY_RSA_COEFFICIENT),
    key_row(Z_PKEY_RSA_EXPONENT_P),
    key_row(Z_PKEY_RSA_EXPONENT_Q),
    {Z_PKEY_INFO_NUM_PRIMES, kItemRsaPrimeCount, z_ck_rsa_pkey_get_primes, nullptr, kDomainPart | kHeld},
};

// Without a block there are no rows and no chain to work with, so creation fails. The rows are
// fixed here for the life of the object, unlike those of the cipher kernel, which depend on the
// operation.
Status z_ck_rsa_kgen_new(Z_CR* object) {
  if (object->parameters == nullptr) return Z_ERR_NOT_AVAILABLE;
  const auto& parameters = parameters_of<RsaKeygenParameters>(object);
  return z_ck_pk_new<Z_CK_PK_BASE_CTX>(object, {parameters.info_map, kKeyRows, parameters.init_map}, parameters.lookup);
}

Status z_ck_rsa_kgen_init(Z_CR* object) {
  return z_ck_pk_new_chain(object, parameters_of<RsaKeygenParameters>(object).layers());
}

// The primes beyond the second.
Status z_ck_rsa_kgen_get_items(Z_CR* object, Z_PKEY* key) {
  // The bound is the field at which one more prime would begin, so a two-prime key copies nothing
  // here and a three-prime key copies the three fields of its third prime.
  const int32_t end = rsa_prime_item(static_cast<int32_t>(prime_count(object))).id;
  for (int32_t field = Z_PKEY_RSA_FURTHER_PRIMES; field < end; ++field)
    TRY(z_ck_pkey_get_item(object, chain_of(object), key_row(field), key));
  return Z_OK;
}

// The caller supplies the key object; a null one is refused and not created. The order is fixed:
// the settings must be on the chain before the generation, and the numbers can be read from it
// only afterwards.
Status z_ck_rsa_kgen_gen(Z_CR* object, Z_PKEY** key) {
  if (*key == nullptr) return Z_ERR_NULL_ARG;
  TRY(z_ck_pk_apply(object));
  TRY(z_ck_err_conv(Z2_ALG_keygen(chain_of(object))));
  // kAllParts asks for the public and the private rows in one pass, so the key receives both
  // halves.
  TRY(z_ck_pkey_get_items(object, *key, chain_of(object), pk_base_of(object).key_rows, kAllParts));
  return z_ck_rsa_kgen_get_items(object, *key);
}

constexpr Z_CK_METH kRsaKeygenKernel = {
    .create = z_ck_rsa_kgen_new,
    .free = destroy_state<Z_CK_PK_BASE_CTX>,
    .get_info = z_ck_pk_get,
    .set_info = z_ck_pk_set,
    .init = {.plain = z_ck_rsa_kgen_init},
    .operation = {.generate = z_ck_rsa_kgen_gen},
};

}  // namespace

const Z_CK_METH* z_ck_rsa_kgen_res() { return &kRsaKeygenKernel; }

// The one block whose rows let the caller choose the number of primes and pass it to the chain.
constexpr RsaKeygenParameters z_ck_rsa_kgen_vendor_params = {Z2_ALG_MFUNC_rsa_keygen, kMultiPrimeInfoRows,
                                                             kMultiPrimeInitRows};
constexpr RsaKeygenParameters z_ck_rsa_kgen_x931_params = {Z2_ALG_MFUNC_rsagen_x931, kX931InfoRows, kX931InitRows};
constexpr RsaKeygenParameters z_ck_rsa_kgen_fips186_3_params = {Z2_ALG_MFUNC_rsagen_fips186_3, kFips186InfoRows,
                                                                kFips186InitRows};

}  // namespace velm
