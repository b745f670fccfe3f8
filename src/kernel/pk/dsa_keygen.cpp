// DSA key generation on given domain parameters.

#include <velm/key.h>

#include "kernel/pk/dsa.h"
#include "kernel/pk/dsa_strength.h"
#include "pkalg/dsa/dsa.h"

namespace velm {
namespace {

// The size of a number as it was given, with any leading zero bytes.
uint32_t given_bits(const Z_CR* object, AlgItem item) {
  const Z_EITEM* entry = find_item(object, item);
  // Whole bytes are counted: 128 bytes of p give 1024, and one more zero byte in front gives 1032.
  // An absent item gives 0.
  return entry != nullptr ? 8 * length_of(bytes_of(*entry)) : 0;
}

// A generator of the object's own, as strong as the parameters. With a given private value nothing is drawn.
Status z_ck_dsa_set_def_rbg(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  if (find_item(object, kItemDsaGivenPrivate) != nullptr) return Z_OK;
  Owned<Z_CR>& random = pk_base_of(object).cached_random;
  // Sizes of 1024 and 160 start the search at the SHA-1 generator. If q comes in 21 bytes it
  // counts as 168 bits, and the search starts at SHA-224.
  TRY(make_dsa_random(object, {given_bits(object, kItemDsaGivenP), given_bits(object, kItemDsaGivenQ)}, random));
  // Entropy goes in before the chain gets the generator, so a failure here leaves the layer with
  // nothing to draw from.
  TRY(gather_entropy(random.get()));
  return set_random_on_chain(chain, item, random.get());
}

// Each half of the key pair has two items under one id: the given value, which the caller sets,
// and the resulting value, which is read. Both rows are needed, and they must keep their different
// items, or a read would answer the input in place of the result.
constexpr auto kInfoRows =
    join(kCommonInfoRows, std::to_array<Z_CK_INFO_MAP_ROW>({
                              {Z_CR_INFO_DSA_P, kItemDsaGivenP, z_ck_info_get_item, z_ck_info_set_item, kHeld},
                              {Z_CR_INFO_DSA_Q, kItemDsaGivenQ, z_ck_info_get_item, z_ck_info_set_item, kHeld},
                              {Z_CR_INFO_DSA_G, kItemDsaGivenG, z_ck_info_get_item, z_ck_info_set_item, kHeld},
                              {.id = Z_CR_INFO_DSA_PUBLIC, .item = kItemDsaPublic, .get = z_ck_info_get_item},
                              {.id = Z_CR_INFO_DSA_PUBLIC, .item = kItemDsaGivenPublic, .set = z_ck_info_set_item},
                              {.id = Z_CR_INFO_DSA_PRIVATE, .item = kItemDsaPrivate, .get = z_ck_info_get_item},
                              {.id = Z_CR_INFO_DSA_PRIVATE, .item = kItemDsaGivenPrivate, .set = z_ck_info_set_item},
                          }));

// The domain parameters can be taken from a key and written to one. The private and public values
// are only written, because they are the outcome of the generation.
constexpr Z_CK_PKEY_MAP_ROW kKeyRows[] = {
    {Z_PKEY_DSA_P, kItemDsaGivenP, z_ck_pkey_get_item, z_ck_pkey_set_item, kDomainPart | kHeld},
    {Z_PKEY_DSA_Q, kItemDsaGivenQ, z_ck_pkey_get_item, z_ck_pkey_set_item, kDomainPart | kHeld},
    {Z_PKEY_DSA_G, kItemDsaGivenG, z_ck_pkey_get_item, z_ck_pkey_set_item, kDomainPart | kHeld},
    {.field = Z_PKEY_DSA_PRIVATE, .item = kItemDsaPrivate, .get = z_ck_pkey_get_item, .flags = kPrivatePart},
    {.field = Z_PKEY_DSA_PUBLIC, .item = kItemDsaPublic, .get = z_ck_pkey_get_item, .flags = kPublicPart},
};

// The generator is pushed first and so applied last, so that none is made for parameters that are incomplete.
constexpr Z_CK_INIT_MAP_ROW kInitRows[] = {
    {kItemRandom, z_ck_alg_set_rbg, z_ck_dsa_set_def_rbg},
    {kItemDsaGivenP, z_ck_alg_set_item},
    {kItemDsaGivenQ, z_ck_alg_set_item},
    {kItemDsaGivenG, z_ck_alg_set_item},
    {.item = kItemDsaGivenPrivate, .set = z_ck_alg_set_item, .flags = kOptional},
    {.item = kItemDsaGivenPublic, .set = z_ck_alg_set_item, .flags = kOptional},
};

Status z_ck_dsa_kgen_new(Z_CR* object) {
  return z_ck_pk_new<Z_CK_PK_BASE_CTX>(object, {kInfoRows, kKeyRows, kInitRows}, Z1_BN_BNME_lookup_fast);
}

Status z_ck_dsa_kgen_init(Z_CR* object) { return z_ck_pk_new_chain(object, Z2_ALG_MFUNC_dsagen()); }

Status z_ck_dsa_kgen_gen(Z_CR* object, Z_PKEY** key) {
  Z2_ALG_CTX* chain = chain_of(object);
  if (chain == nullptr) return Z_ERR_INVALID_STATE;
  // Puts p, q, g and a given private or public value on the chain. Z2_ALG_keygen works from these,
  // so it has to come second.
  TRY(z_ck_pk_apply(object));
  TRY(z_ck_err_conv(Z2_ALG_keygen(chain)));
  // All parts are written, the domain parameters included, so the key can be used without a second
  // source for p, q and g.
  return z_ck_pkey_get_items(object, *key, chain, pk_base_of(object).key_rows, kAllParts);
}

// The init takes no key: the parameters arrive through set_info before the generation.
constexpr Z_CK_METH dsa_kgen = {
    .create = z_ck_dsa_kgen_new,
    .free = destroy_state<Z_CK_PK_BASE_CTX>,
    .get_info = WithDomainParameters<Z_CR_INFO_DSA_PARAMETERS>::get_info,
    .set_info = WithDomainParameters<Z_CR_INFO_DSA_PARAMETERS>::set_info,
    .init = {.plain = z_ck_dsa_kgen_init},
    .operation = {.generate = z_ck_dsa_kgen_gen},
};

}  // namespace

const Z_CK_METH* z_ck_dsa_kgen_res() { return &dsa_kgen; }

}  // namespace velm
