#include "kernel/pk/base.h"

namespace velm {

Status z_ck_pk_base_ctx_init(Z_CR* object, InfoMap info_map, MethodLookup lookup) {
  Z_CK_PK_BASE_CTX& base = pk_base_of(object);
  base.info_map = info_map;
  if (object->items == nullptr) {
    object->items = Z_EITEMS_new();
    if (object->items == nullptr) return Z_ERR_ALLOC_FAILURE;
    object->flags |= Z_CR_FLAG_OWNS_ITEMS;
  }
  if (lookup == nullptr) return Z_OK;
  TRY(z_ck_err_conv(Z1_BN_LIB_new(base.library.out(), Z_dmem_get_default())));
  Z1_BN_LIB_set_bnme_lookup(*base.library, lookup);
  return Z_OK;
}

Status z_ck_pk_get(Z_CR* object, int32_t id, void* out) {
  return z_ck_pk_get_info(object, chain_of(object), pk_base_of(object).info_map, id, out);
}

Status z_ck_pk_set(Z_CR* object, int32_t id, const void* value) {
  TRY(z_ck_pk_set_info(object, pk_base_of(object).info_map, id, value));
  pk_base_of(object).applied = false;
  return Z_OK;
}

Status z_ck_pk_new_chain(Z_CR* object, const Z2_ALG_MFUNC* layers) {
  Z_CK_PK_BASE_CTX& base = pk_base_of(object);
  base.chain.reset();
  base.applied = false;
  Owned<Z2_ALG_CTX> chain;
  TRY(z_ck_err_conv(Z2_ALG_CTX_new_chain(chain.out(), layers, Z_dmem_get_default())));
  if (base.library) TRY(set_on_chain(chain.get(), kItemLibrary, base.library.get()));
  base.chain = std::move(chain);
  return Z_OK;
}

Status z_ck_pk_push_meth(Owned<Z2_ALG_CTX>& chain, const Z2_ALG_METH* method) {
  Owned<Z2_ALG_CTX> layer;
  TRY(z_ck_err_conv(Z2_ALG_CTX_new(layer.out(), Z_dmem_get_default())));
  TRY(z_ck_err_conv(Z2_ALG_CTX_meth(layer.get(), method)));
  Z2_ALG_CTX_push(layer.get(), chain.release());
  chain = std::move(layer);
  return Z_OK;
}

Status z_ck_pk_apply(Z_CR* object, InitMap init_map) {
  Z_CK_PK_BASE_CTX& base = pk_base_of(object);
  if (!base.applied) TRY(z_ck_pk_alg_init(object, base.chain.get(), init_map));
  base.applied = true;
  return Z_OK;
}

}  // namespace velm
