#include "common/module/crypto/context.h"

#include <utility>

#include "common/library/context.h"
#include "common/module/dmem/heap.h"
#include "common/os/lock/lock.h"
#include "common/support/dispatch.h"
#include "common/support/value.h"

namespace velm {
namespace {

// How many references to a context a random object holds. The default generators keep a second object inside.
int32_t references_held(const Z_CR& random, const Z_CR_CTX& context) {
  if (random.context != &context) return 0;
  return random.id == Z_CR_ID_RANDOM || random.id == Z_CR_ID_RANDOM_Z_RAND ? 2 : 1;
}

// Whoever else holds the context also holds the old object, and would later release the new one in its place. So
// there must be nobody else, and the new object must not be a mere front of the old.
Status replace_default_random(Z_CR_CTX& context, Z_CR& random) {
  if (&random == context.default_random) return Z_OK;
  const bool fronts_the_old = random.id == Z_CR_ID_RANDOM_GLOBAL && random.context == &context;
  if (fronts_the_old || random.references != 1 || &random == random.context->default_random ||
      further_references(context) != references_held(random, context)) {
    return Z_ERR_INVALID_STATE;
  }
  if (Z_CR* old = std::exchange(context.default_random, nullptr)) {
    old->references = 1;
    Z_CR_free(old);
  }
  context.default_random = &random;
  return Z_OK;
}

}  // namespace

Status z_crm_ctx_reference_inc(Z_CR_CTX* context) {
  if (context == nullptr) return Z_ERR_NULL_ARG;
  Z_locked_add(&context->references, 1, Z_LOCK_REFERENCES);
  if (context->default_random != nullptr) Z_locked_add(&context->default_random->references, 1, Z_LOCK_REFERENCES);
  return Z_OK;
}

void make_default_random(Z_CR_CTX& context) {
  Z_CR* random = nullptr;
  if (!failed(Z_CR_new(&context, Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM, Z_CR_SUB_NONE, &random)))
    context.default_random = random;
}

bool release_reference(Z_CR_CTX& context, Status* random_status) {
  Z_CR* random = context.default_random;  // read while this reference still keeps the context alive
  const int32_t left = Z_locked_add(&context.references, -1, Z_LOCK_REFERENCES);
  // At zero this is a release that the object ignores, being in the middle of its own, unless it was made elsewhere.
  if (left >= 0 && random != nullptr) *random_status = Z_CR_free(random);
  return left == 0;
}

void destroy_context(Z_CR_CTX* context) {
  Z_free(context->owned_block);
  Z_free(context->providers);
  Z_LIB_CTX_free(context->library_to_release != nullptr ? context->library_to_release : context->library);
  destroy(context);
}

int32_t further_references(const Z_CR_CTX& context) {
  const ReadLock lock(Z_LOCK_REFERENCES);
  return (context.default_random != nullptr ? context.default_random->references : context.references) - 1;
}

}  // namespace velm

using namespace velm;

Status Z_CR_CTX_new(Z_LIB_CTX* library, uint32_t flag, Z_CR_CTX** context) {
  if (any_null(library, context)) return Z_ERR_NULL_ARG;
  const Z_CR_METHOD* factory = nullptr;
  TRY(fetch_factory(library, Z_RES_TYPE_CRYPTO, 0, flag, &factory));
  return call_slot(factory->context_new, library, flag, context);
}

Status Z_CR_CTX_get_info(Z_CR_CTX* context, int32_t id, void* out) {
  if (any_null(context, out)) return Z_ERR_NULL_ARG;
  switch (id) {
    case Z_CR_CTX_INFO_DEFAULT_RANDOM: return answer<Z_CR*>(out, context->default_random);
    case Z_CR_CTX_INFO_CALLER_VALUE: return answer<void*>(out, context->caller_value);
    case Z_CR_CTX_INFO_LIB_CTX: return answer<Z_LIB_CTX*>(out, context->library);
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status Z_CR_CTX_set_info(Z_CR_CTX* context, int32_t id, void* value) {
  if (any_null(context, value)) return Z_ERR_NULL_ARG;
  switch (id) {
    case Z_CR_CTX_INFO_DEFAULT_RANDOM: return replace_default_random(*context, *static_cast<Z_CR*>(value));
    case Z_CR_CTX_INFO_CALLER_VALUE: context->caller_value = value; return Z_OK;
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status Z_CR_CTX_alg_supported(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, int32_t* result) {
  if (result == nullptr) return Z_ERR_NULL_ARG;
  *result = Z_CR_ALG_UNSUPPORTED;
  if (context == nullptr) return Z_ERR_NULL_ARG;
  const Z_CR_IMP* row = nullptr;
  if (!failed(z_crm_function_res_search(context->implementations, type, id, flags, &row))) *result = Z_CR_ALG_SUPPORTED;
  return Z_OK;
}
