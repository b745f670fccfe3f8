// What the RSA, DSA and Diffie-Hellman kernels share: a chain of layers, and the item maps that configure it.
#pragma once

#include <velm/pk_info.h>

#include "bignum/library.h"
#include "kernel/pk/item_map.h"

namespace velm {

// A public-key kernel's record is this, or a struct that derives from this alone.
struct Z_CK_PK_BASE_CTX {
  Owned<Z_CR> cached_random;  // one that the kernel made for itself
  Owned<Z1_BN_LIB> library;
  Owned<Z2_ALG_CTX> chain;  // it points into the two above, so it ends first
  InfoList info_rows;
  KeyList key_rows;
  InitList init_rows;
  bool applied;  // the init rows have configured the chain, and nothing has been set since
};

// The arrays that a kernel pushes when it is made.
struct PkRows {
  InfoMap info;
  KeyMap key = {};
  InitMap init = {};
};

inline Z_CK_PK_BASE_CTX& pk_base_of(const Z_CR* object) { return state_of<Z_CK_PK_BASE_CTX>(object); }
inline Z2_ALG_CTX* chain_of(const Z_CR* object) { return pk_base_of(object).chain.get(); }

// Gives a new record its rows, an item list and, unless `lookup` is NULL, a big-number library.
Status z_ck_pk_base_ctx_init(Z_CR* object, const PkRows& rows, MethodLookup lookup);

// The body of a create slot. The free slot is destroy_state<State>.
template <std::derived_from<Z_CK_PK_BASE_CTX> State>
Status z_ck_pk_new(Z_CR* object, const PkRows& rows, MethodLookup lookup) {
  TRY(create_state<State>(object));
  return z_ck_pk_base_ctx_init(object, rows, lookup);
}

// Replaces the key and init rows, for a kernel whose rows depend on what it is initialised for.
Status z_ck_pk_use_rows(Z_CR* object, KeyMap key, InitMap init);

// The get_info and set_info slots over the record's rows. After a set, the chain is configured again.
Status z_ck_pk_get(Z_CR* object, int32_t id, void* out);
Status z_ck_pk_set(Z_CR* object, int32_t id, const void* value);

// Replaces the chain by an unconfigured one that is bound to the library. A failure leaves no chain.
Status z_ck_pk_new_chain(Z_CR* object, const Z2_ALG_MFUNC* layers);

// Puts a layer in front of a chain, which may be empty. A failure leaves it as it was.
Status z_ck_pk_push_meth(Owned<Z2_ALG_CTX>& chain, const Z2_ALG_METH* method);

// Runs the init rows, unless they are applied.
Status z_ck_pk_apply(Z_CR* object);

// The get_info and set_info slots of a kernel whose information id `kId` is a key object that carries domain
// parameters: a get writes those of the object into it, a set loads all of them from it.
template <int32_t kId>
struct WithDomainParameters {
  static Status get_info(Z_CR* object, int32_t id, void* out) {
    if (id != kId) return z_ck_pk_get(object, id, out);
    return z_ck_pkey_get_items(object, static_cast<Z_PKEY*>(out), chain_of(object), pk_base_of(object).key_rows,
                               kDomainPart);
  }
  static Status set_info(Z_CR* object, int32_t id, const void* value) {
    if (id != kId) return z_ck_pk_set(object, id, value);
    auto* key = object_as<Z_PKEY>(value);
    const KeyList& rows = pk_base_of(object).key_rows;
    TRY(z_ck_pkey_find_items(key, rows, kDomainPart));  // a key that lacks one of them changes none
    pk_base_of(object).applied = false;                 // a load that fails for want of memory has changed items too
    return z_ck_pkey_set_items(object, key, rows, kDomainPart, 0);
  }
};

}  // namespace velm
