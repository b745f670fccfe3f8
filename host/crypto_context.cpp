// The host's crypto contexts. Each offers every algorithm of the module, in a table of its own.
#include "common/module/crypto/context.h"
#include "common/module/dmem/heap.h"
#include "resources.h"

namespace velm::host {
namespace {

Status fill_table(Z_CR_CTX& context, const Z_FIPS140_ALGORITHM_LIST& algorithms) {
  auto* table = static_cast<Z_CR_IMP*>(Z_malloc((algorithms.count + size_t{1}) * sizeof(Z_CR_IMP)));
  if (table == nullptr) return Z_ERR_ALLOC_FAILURE;
  context.owned_block = table;
  context.implementations = table;
  for (const auto& row : std::span(algorithms.rows, algorithms.count)) *table++ = {row.type, row.id, row.flags};
  *table = {Z_CR_TYPE_NONE, Z_CR_ID_UNKNOWN};
  return Z_OK;
}

Status context_new(Z_LIB_CTX* library, uint32_t /*flag*/, Z_CR_CTX** context) {
  Owned<Z_CR_CTX> made;
  TRY(create(made.out()));
  made->method = static_cast<const Z_CR_METHOD*>(crypto_context_factory(nullptr));
  made->references = 1;
  TRY(Z_LIB_CTX_reference_inc(library));
  made->library = library;
  TRY(fill_table(*made, *module_data(library).algorithms));
  make_default_random(*made);
  *context = made.release();
  return Z_OK;
}

Status context_free(Z_CR_CTX* context) {
  Status status = Z_OK;
  if (release_reference(*context, &status)) destroy_context(context);
  return status;
}

Status construct(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object) {
  return module_data(context->library).constructor(context, type, id, flags, object);
}

// An object has this method until the constructor returns, and a kernel may question its own object before that.
constexpr Z_CR_METHOD kContextMethod = {
    .context_new = context_new,
    .context_free = context_free,
    .create = construct,
    .get_info = z_crm_get_info,
    .set_info = z_crm_set_info,
    .context_reference_inc = z_crm_ctx_reference_inc,
};

}  // namespace

const void* crypto_context_factory(void* /*data*/) { return &kContextMethod; }

}  // namespace velm::host
