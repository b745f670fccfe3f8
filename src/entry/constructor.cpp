/*
 * Makes crypto objects and chooses the method table each one carries. A request first finds the
 * library's FIPS state, then passes the service check and, in every mode but the non-FIPS one, the
 * gate. Creation comes after these, so a refusal leaves no object behind. lend_master_row supplies
 * the implementation during creation, and the mode read at the start decides the method table at
 * the end.
 */
#include "entry/constructor.h"

#include "common/library/context.h"
#include "common/module/crypto/context.h"
#include "common/module/crypto/method.h"
#include "entry/master_table.h"
#include "fipstest/conditional.h"
#include "fipstest/suites.h"

namespace velm {
namespace {

// A copy of the ordinary table with three slots replaced, so the other operations are the same in
// both.
constexpr Z_CR_METHOD z_crm_fips140_method = [] {
  Z_CR_METHOD method = z_crm_non_fips140_method;
  method.generate_key = generate_key_replacement;
  method.generate_parameter = generate_params_replacement;
  method.context_reference_inc = z_crm_ctx_reference_inc;
  return method;
}();

// The context's table decides which algorithms exist; the master row of the same type, id and flags implements one.
const Z_CR_IMP& lend_master_row(const Z_CR_IMP& offered) {
  // The row of type Z_CR_TYPE_NONE ends the table. An offered row without a match is used as it
  // stands.
  for (const Z_CR_IMP* row = Z_CR_get_default_imp_method(); row->type != Z_CR_TYPE_NONE; ++row) {
    if (row->id == offered.id && row->type == offered.type && row->flags == offered.flags) return *row;
  }
  return offered;
}

}  // namespace

Status check_in_service(const Z_FIPS140_STATE& state) {
  if (!is_mode(state.mode)) return Z_ERR_NOT_SUPPORTED;
  return state.mode != Z_FIPS140_MODE_NONE && state.level != Z_FIPS140_LEVEL_NONE ? Z_OK : Z_ERR_NOT_AVAILABLE;
}

Status z_crm_fips140_new(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object) {
  Z_LIB_CTX* library = nullptr;
  Z_FIPS140_STATE* state = nullptr;
  TRY(Z_CR_CTX_get_info(context, Z_CR_CTX_INFO_LIB_CTX, &library));
  TRY(find_state(library, &state));
  TRY(check_in_service(*state));
  const bool fips = state->mode != Z_FIPS140_MODE_NON_FIPS;
  if (fips) TRY(pass_gate(library, context, state->mode));
  TRY(create_object(context, type, id, flags, lend_master_row, object));
  (*object)->method = fips ? &z_crm_fips140_method : Z_CR_get_non_fips140_method();
  return Z_OK;
}

const Z_CR_METHOD* Z_CR_get_non_fips140_method() { return &z_crm_non_fips140_method; }

}  // namespace velm
