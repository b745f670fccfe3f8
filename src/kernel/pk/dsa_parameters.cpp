// DSA parameter generation. The kernel admits the sizes and supplies the digest, the seed and the random generator.

#include <velm/key.h>

#include <algorithm>

#include "kernel/pk/dsa.h"
#include "kernel/pk/dsa_strength.h"
#include "kernel/resources.h"
#include "pkalg/dsa/dsa.h"

namespace velm {
namespace {

// Holds both sizes together, because the check of the pair and the defaults for q, seed, digest
// and generator depend on them. A size that the caller sets is also stored as an item for the
// chain, and the two places must change together.
struct ParameterGeneration : Z_CK_PK_BASE_CTX {
  DsaSizes sizes;  // 0 until set
};

// Only for objects that z_ck_dsa_pgen_new made, since the state is taken to be a
// ParameterGeneration.
DsaSizes& sizes_of(const Z_CR* object) { return state_of<ParameterGeneration>(object).sizes; }

// A seed as long as q. The generator that the object would make for itself does not exist yet.
Status z_ck_dsa_init_default_seed(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  Z_CR* random = nullptr;
  TRY(z_ck_pk_get_rbg(object, kItemRandom, &random));
  std::array<uint8_t, kDsaMaxSeedSize> seed = {};
  // The size of q has to be known by now: 160 bits give 20 bytes, 224 give 28 and 256 give 32.
  const uint32_t size = ceil_div(sizes_of(object).subprime_bits, 8);
  uint32_t drawn = 0;
  TRY(Z_CR_random_bytes(random, size, seed.data(), &drawn));
  // A generator can succeed and yet deliver less than was asked. The rest of the seed would then
  // be the zeros of the initial array.
  if (drawn < size) return z_ck_err_conv(LayerStatus::kRefused);
  return set_bytes_on_chain(chain, item, Bytes(seed).first(size));
}

// Setting and reading the seed use different items under one id, so the two rows cannot be merged.
constexpr auto kSharedInfoRows =
    join(kCommonInfoRows, std::to_array<Z_CK_INFO_MAP_ROW>({
                              {.id = Z_CR_INFO_DSA_SEED, .item = kItemDsaSeedUsed, .get = z_ck_info_get_item},
                              {.id = Z_CR_INFO_DSA_SEED, .item = kItemDsaSeed, .set = z_ck_info_set_item},
                          }));

// The seed and the counter go along with p, q and g because FIPS 186 needs them to validate how p
// and q were generated.
constexpr Z_CK_PKEY_MAP_ROW kKeyRows[] = {
    {.field = Z_PKEY_DSA_SEED, .item = kItemDsaSeedUsed, .get = z_ck_pkey_get_item, .flags = kDomainPart},
    {.field = Z_PKEY_DSA_P, .item = kItemDsaP, .get = z_ck_pkey_get_item, .flags = kDomainPart},
    {.field = Z_PKEY_DSA_Q, .item = kItemDsaQ, .get = z_ck_pkey_get_item, .flags = kDomainPart},
    {.field = Z_PKEY_DSA_G, .item = kItemDsaG, .get = z_ck_pkey_get_item, .flags = kDomainPart},
    {.field = Z_PKEY_DSA_COUNTER, .item = kItemDsaCounter, .get = z_ck_pkey_get_long_uint, .flags = kDomainPart},
    {.field = Z_PKEY_DSA_H, .item = kItemDsaH, .get = z_ck_pkey_get_long_bn, .flags = kDomainPart},
};

// FIPS 186-2.

Status z_ck_dsa_pgen_fips186_2_set_bits(Z_CR* object, AlgItem item, const void* value) {
  const auto bits = value_as<uint32_t>(value);
  if (bits < kDsaMinPrimeBits || bits > kDsaMaxPrimeBits || bits % kDsaPrimeBitsStep != 0) return Z_ERR_BAD_VALUE;
  TRY(store_number(object, item, bits));
  // Comes after the store, so that a failure there leaves the sizes as they were. The standard has
  // one size of q, which is therefore set together with p.
  sizes_of(object) = {bits, kDsaSubprimeBits};
  return Z_OK;
}

// The digest does not depend on the size of p: q has 160 bits here, the length of a SHA-1 value.
Status set_sha1(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  const Z1_DGST_METH* method = nullptr;
  TRY(find_digest_method(object, Z_CR_ID_SHA1, &method));
  return set_on_chain(chain, item, method);
}

constexpr auto kFips186_2InfoRows =
    join(kSharedInfoRows,
         std::to_array<Z_CK_INFO_MAP_ROW>({
             {Z_CR_INFO_KEY_BITS, kItemDsaPrimeBits, z_ck_info_get_uint, z_ck_dsa_pgen_fips186_2_set_bits, kHeld},
         }));

// Here and below the size of p is applied first, and so pushed last: the defaults depend on it.
constexpr Z_CK_INIT_MAP_ROW kFips186_2InitRows[] = {
    {kItemRandom, z_ck_alg_set_rbg, z_ck_alg_set_def_rbg},
    {kItemDsaSeed, z_ck_alg_set_item, z_ck_dsa_init_default_seed},
    {kItemDsaDigest, z_ck_alg_set_dgst, set_sha1},
    {kItemDsaPrimeBits, z_ck_alg_set_uint},
};

// FIPS 186-3.

// Section 4.2. The first pair with a size of p gives its default size of q.
constexpr auto kAllowedSizes = std::to_array<DsaSizes>({{1024, 160}, {2048, 224}, {2048, 256}, {3072, 256}});

// Serves both sizes, with kSize naming the member to match and to set. A p of 2048 alone brings
// its default q of 224, but if q was set to 256 before, it stays 256.
template <uint32_t DsaSizes::*kSize>
Status z_ck_dsa_pgen_fips186_3_set_bits(Z_CR* object, AlgItem item, const void* value) {
  const auto bits = value_as<uint32_t>(value);
  // Looks at one size by itself, so 3072 is accepted even beside a q of 160. The pair is judged in
  // z_ck_dsa_pgen_fips186_3_init_bits.
  const auto* pair = std::ranges::find(kAllowedSizes, bits, kSize);
  if (pair == kAllowedSizes.end()) return Z_ERR_BAD_VALUE;
  TRY(store_number(object, item, bits));
  DsaSizes& sizes = sizes_of(object);
  sizes.*kSize = bits;
  // Does nothing when q is the size being set, as the line above has just made it nonzero.
  if (sizes.subprime_bits == 0) sizes.subprime_bits = pair->subprime_bits;
  return Z_OK;
}

// The pair is checked here because the sizes may be set in either order and only now are both
// final. {2048, 256} passes; {3072, 224} is refused before the defaults that depend on it are
// made.
Status z_ck_dsa_pgen_fips186_3_init_bits(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  if (std::ranges::count(kAllowedSizes, sizes_of(object)) == 0) return Z_ERR_BAD_VALUE;
  return z_ck_alg_set_uint(object, chain, entry);
}

// For a caller who set no size of q: the number is the one that the size of p brought, such as 256
// for 3072.
Status z_ck_dsa_pgen_fips186_3_init_default_n(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  return set_number_on_chain(chain, item, sizes_of(object).subprime_bits);
}

// Starts at SHA-1 for {1024, 160}, SHA-224 for {2048, 224} and SHA-256 for the larger pairs, and
// moves to the next stronger digest where one is missing.
Status set_digest_for_sizes(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  Owned<Z_CR> digest;
  TRY(make_dsa_digest(object, sizes_of(object), digest));
  const Z1_DGST_METH* method = nullptr;
  // Only the method goes on the chain. The digest object served to find it and is released on
  // return.
  TRY(z_ck_get_res_dgst_meth(digest.get(), &method));
  return set_on_chain(chain, item, method);
}

// The generator is kept in the object's state because the chain is handed a bare pointer to it.
Status z_ck_dsa_pgen_fips186_3_init_default_rbg(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  Owned<Z_CR>& random = pk_base_of(object).cached_random;
  TRY(make_dsa_random(object, sizes_of(object), random));
  return set_random_on_chain(chain, item, random.get());
}

constexpr auto kFips186_3InfoRows =
    join(kSharedInfoRows, std::to_array<Z_CK_INFO_MAP_ROW>({
                              {Z_CR_INFO_KEY_BITS, kItemDsaPrimeBits, z_ck_info_get_uint,
                               z_ck_dsa_pgen_fips186_3_set_bits<&DsaSizes::prime_bits>, kHeld},
                              {Z_CR_INFO_DSA_Q_BITS, kItemDsaSubprimeBits, z_ck_info_get_uint,
                               z_ck_dsa_pgen_fips186_3_set_bits<&DsaSizes::subprime_bits>, kHeld},
                          }));

// Read from the bottom up, this is the order of application: size of p, size of q, digest, seed,
// generator. The first row applied checks the pair that the others rely on.
constexpr Z_CK_INIT_MAP_ROW kFips186_3InitRows[] = {
    {kItemRandom, z_ck_alg_set_rbg, z_ck_dsa_pgen_fips186_3_init_default_rbg},
    {kItemDsaSeed, z_ck_alg_set_item, z_ck_dsa_init_default_seed},
    {kItemDsaDigest, z_ck_alg_set_dgst, set_digest_for_sizes},
    {kItemDsaSubprimeBits, z_ck_alg_set_uint, z_ck_dsa_pgen_fips186_3_init_default_n},
    {kItemDsaPrimeBits, z_ck_dsa_pgen_fips186_3_init_bits},
};

// The kernel.

const Z_CK_PARA_DSA_PGEN& standard_of(const Z_CR* object) { return parameters_of<Z_CK_PARA_DSA_PGEN>(object); }

// The standard supplies the layers, the lookup, the info rows and the init rows. The key rows and
// the code from here on are common to both.
Status z_ck_dsa_pgen_new(Z_CR* object) {
  const Z_CK_PARA_DSA_PGEN& standard = standard_of(object);
  return z_ck_pk_new<ParameterGeneration>(object, {standard.info_map, kKeyRows, standard.init_map}, standard.lookup);
}

Status z_ck_dsa_pgen_init(Z_CR* object) { return z_ck_pk_new_chain(object, standard_of(object).layers()); }

Status z_ck_dsa_pgen_gen(Z_CR* object, Z_PKEY** key) {
  Z2_ALG_CTX* chain = chain_of(object);
  if (chain == nullptr) return Z_ERR_INVALID_STATE;
  if (key == nullptr || *key == nullptr) return Z_ERR_NULL_ARG;
  TRY(z_ck_pk_apply(object));
  TRY(z_ck_err_conv(Z2_ALG_pgen(chain, 0)));
  // Only domain parameters are written, as no key pair exists at this point.
  return z_ck_pkey_get_items(object, *key, chain, pk_base_of(object).key_rows, kDomainPart);
}

constexpr Z_CK_METH dsa_pgen = {
    .create = z_ck_dsa_pgen_new,
    .free = destroy_state<ParameterGeneration>,
    .get_info = z_ck_pk_get,
    .set_info = z_ck_pk_set,
    .init = {.plain = z_ck_dsa_pgen_init},
    .operation = {.generate = z_ck_dsa_pgen_gen},
};

}  // namespace

const Z_CK_METH* z_ck_dsa_pgen_res() { return &dsa_pgen; }

constexpr Z_CK_PARA_DSA_PGEN z_ck_dsa_pgen_fips186_2_params = {
    .layers = Z2_ALG_MFUNC_dsapgen_fips186_2,
    .lookup = Z1_BN_BNME_lookup_fast,
    .info_map = kFips186_2InfoRows,
    .init_map = kFips186_2InitRows,
};

constexpr Z_CK_PARA_DSA_PGEN z_ck_dsa_pgen_fips186_3_params = {
    .layers = Z2_ALG_MFUNC_dsapgen_fips186_3,
    .lookup = Z1_BN_BNME_lookup_fast,
    .info_map = kFips186_3InfoRows,
    .init_map = kFips186_3InitRows,
};

}  // namespace velm
