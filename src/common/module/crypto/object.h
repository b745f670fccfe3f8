// The life of a crypto object, and its binding to a kernel.
#pragma once

#include <velm/crypto_method.h>

#include "common/support/status.h"

inline void dispose(Z_CR* object) { Z_CR_free(object); }
inline void dispose(Z_CR_CTX* context) { Z_CR_CTX_free(context); }

namespace velm {

// The record that the module makes for each object: the public one, and behind it what the crypto method keeps.
struct ObjectRecord {
  static constexpr int32_t kNoDirection = -1;

  Z_CR object;
  int32_t cipher_direction = kNoDirection;  // of the last cipher init that succeeded
};

// Every object that reaches the crypto method was made by create_object.
inline ObjectRecord& record_of(Z_CR& object) { return reinterpret_cast<ObjectRecord&>(object); }

// The first row that serves the request, by the rule stated at Z_CR_IMP; else Z_ERR_NOT_FOUND.
Status z_crm_function_res_search(const Z_CR_IMP* table, int32_t type, int32_t id, uint32_t flags, const Z_CR_IMP** row);
Status z_crm_function_lookup(const Z_CR* object, const Z_CR_IMP* table, const Z_CR_IMP** row);

// Answers the row whose kernel stands in for a row of a context's table, or that row itself. The constructor lends
// the master table this way, for one creation and without writing to a table that threads share.
using Lender = const Z_CR_IMP& (*)(const Z_CR_IMP& row);

// Binds an unbound object. When no row serves it, the object is freed and *object cleared.
Status z_crm_init_imp(Z_CR** object, Lender lender);

// Makes and binds an object, which starts with its context's method. The lender may be NULL.
Status create_object(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Lender lender, Z_CR** object);

// Slots 2 to 7 of the crypto method.
Status z_crm_new(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object);
Status z_crm_dup(Z_CR* object, Z_CR** copy);
Status z_crm_free(Z_CR* object);
Status z_crm_get_errinfo(Z_CR* object, int32_t id, void* out);
Status z_crm_get_info(Z_CR* object, int32_t id, void* out);
Status z_crm_set_info(Z_CR* object, int32_t id, const void* value);

}  // namespace velm
