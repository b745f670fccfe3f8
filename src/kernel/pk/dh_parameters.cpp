// Diffie-Hellman parameter generation.

#include <velm/key.h>

#include "kernel/pk/base.h"
#include "kernel/pk/dh.h"
#include "pkalg/dh/dh.h"

namespace velm {
namespace {

constexpr uint32_t kDefaultPrimeBits = 1024;

// Reads the size that the caller stored on the object, not the chain. A p of 2048 bits asks for an
// order of at least 224; with no stored size the answer is the 160 that goes with the default of
// 1024.
uint32_t min_order_bits(const Z_CR* object) {
  const Z_EITEM* prime_bits = find_item(object, kItemDhPrimeBits);
  return z_ck_dh_calc_gorder(prime_bits != nullptr ? number_of(*prime_bits) : kDefaultPrimeBits);
}

// The check waits until the chain is set up, so the caller can set the two sizes in either order.
// With a p of 2048 bits, 223 is refused and 224 passes.
Status z_ck_dh_init_gorder(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  return number_of(entry) < min_order_bits(object) ? Z_ERR_BAD_VALUE : z_ck_alg_set_uint(object, chain, entry);
}

// Without a size from the caller the order gets the smallest one that z_ck_dh_init_gorder would
// accept.
Status z_ck_dh_setdefault_gorder(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  return set_number_on_chain(chain, item, min_order_bits(object));
}

// Must give the same size that min_order_bits assumes when none is stored, or the order would be
// measured against another prime.
Status z_ck_dh_pgen_def_primelen(Z_CR* /*object*/, Z2_ALG_CTX* chain, AlgItem item) {
  return set_number_on_chain(chain, item, kDefaultPrimeBits);
}

// The two sizes can be set but not read through these rows. The prime, generator and order are
// results, so they have no setter.
constexpr auto kInfoRows =
    join(kCommonInfoRows, std::to_array<Z_CK_INFO_MAP_ROW>({
                              {.id = Z_CR_INFO_DH_PRIME, .item = kItemDhPrime, .get = z_ck_info_get_item},
                              {.id = Z_CR_INFO_DH_GENERATOR, .item = kItemDhGenerator, .get = z_ck_info_get_item},
                              {.id = Z_CR_INFO_DH_ORDER, .item = kItemDhOrder, .get = z_ck_info_get_item},
                              {.id = Z_CR_INFO_DH_PRIME_BITS, .item = kItemDhPrimeBits, .set = z_ck_info_set_uint},
                              {.id = Z_CR_INFO_DH_ORDER_BITS, .item = kItemDhOrderBits, .set = z_ck_info_set_uint},
                          }));

constexpr Z_CK_PKEY_MAP_ROW kKeyRows[] = {
    {.field = Z_PKEY_DH_PRIME, .item = kItemDhPrime, .get = z_ck_pkey_get_item, .flags = kDomainPart},
    {.field = Z_PKEY_DH_GENERATOR, .item = kItemDhGenerator, .get = z_ck_pkey_get_item, .flags = kDomainPart},
    {.field = Z_PKEY_DH_ORDER, .item = kItemDhOrder, .get = z_ck_pkey_get_item, .flags = kDomainPart},
};

// Each row names what to do with a stored item and what to do when there is none, so generation
// also works without any settings.
constexpr Z_CK_INIT_MAP_ROW kInitRows[] = {
    {kItemDhPrimeBits, z_ck_alg_set_uint, z_ck_dh_pgen_def_primelen},
    {kItemDhOrderBits, z_ck_dh_init_gorder, z_ck_dh_setdefault_gorder},
    {kItemRandom, z_ck_alg_set_rbg, z_ck_alg_set_def_rbg},
};

Status z_ck_dh_pgen_new(Z_CR* object) {
  return z_ck_pk_new<Z_CK_PK_BASE_CTX>(object, {kInfoRows, kKeyRows, kInitRows}, Z1_BN_BNME_lookup_fast);
}

Status z_ck_dh_pgen_init(Z_CR* object) { return z_ck_pk_new_chain(object, Z2_ALG_MFUNC_dhgen()); }

Status z_ck_dh_pgen_gen(Z_CR* object, Z_PKEY** key) {
  Z2_ALG_CTX* chain = chain_of(object);
  if (chain == nullptr) return Z_ERR_INVALID_STATE;
  // The stored sizes and the generator reach the chain here, so this has to come before
  // Z2_ALG_pgen.
  TRY(z_ck_pk_apply(object));
  TRY(z_ck_err_conv(Z2_ALG_pgen(chain, 0)));
  return z_ck_pkey_get_items(object, *key, chain, pk_base_of(object).key_rows, kDomainPart);
}

constexpr Z_CK_METH ck_dh_pgen = {
    .create = z_ck_dh_pgen_new,
    .free = destroy_state<Z_CK_PK_BASE_CTX>,
    .get_info = z_ck_pk_get,
    .set_info = z_ck_pk_set,
    .init = {.plain = z_ck_dh_pgen_init},
    .operation = {.generate = z_ck_dh_pgen_gen},
};

}  // namespace

const Z_CK_METH* z_ck_dh_pgen_res() { return &ck_dh_pgen; }

}  // namespace velm
