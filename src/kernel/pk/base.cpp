/*
 * Manages the layer chain that public-key kernels work through and the rows that configure it.
 * Creation stores the rows and provides an item list and, on request, a big-number library; an
 * init then builds a fresh chain, and apply runs the init rows on it before an operation. The
 * `applied` flag links these steps: whatever replaces the chain or rows, or sets an item, clears
 * it.
 */
#include "kernel/pk/base.h"

namespace velm {

Status z_ck_pk_base_ctx_init(Z_CR* object, const PkRows& rows, MethodLookup lookup) {
  Z_CK_PK_BASE_CTX& base = pk_base_of(object);
  TRY(z_ck_info_map_push(&base.info_rows, rows.info));
  TRY(z_ck_pk_use_rows(object, rows.key, rows.init));
  // A list that is already there is used as it is. Only one made here is flagged as the object's
  // own.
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

Status z_ck_pk_use_rows(Z_CR* object, KeyMap key, InitMap init) {
  Z_CK_PK_BASE_CTX& base = pk_base_of(object);
  // Emptied first, so that the new rows replace the old instead of joining them.
  z_ck_item_map_free(&base.key_rows);
  z_ck_item_map_free(&base.init_rows);
  base.applied = false;
  TRY(z_ck_pkey_map_push(&base.key_rows, key));
  return z_ck_init_map_push(&base.init_rows, init);
}

Status z_ck_pk_get(Z_CR* object, int32_t id, void* out) {
  return z_ck_pk_get_info(object, chain_of(object), pk_base_of(object).info_rows, id, out);
}

Status z_ck_pk_set(Z_CR* object, int32_t id, const void* value) {
  TRY(z_ck_pk_set_info(object, pk_base_of(object).info_rows, id, value));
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
  // The old chain is released only here, after every step that can fail, and the new layer takes
  // it over.
  Z2_ALG_CTX_push(layer.get(), chain.release());
  chain = std::move(layer);
  return Z_OK;
}

Status z_ck_pk_apply(Z_CR* object) {
  Z_CK_PK_BASE_CTX& base = pk_base_of(object);
  if (!base.applied) TRY(z_ck_pk_alg_init(object, base.chain.get(), base.init_rows));
  // Reached only if the rows succeeded, so a failed configuration is tried again at the next call.
  base.applied = true;
  return Z_OK;
}

}  // namespace velm
