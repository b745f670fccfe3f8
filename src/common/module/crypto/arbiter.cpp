// The arbiter: a crypto method whose contexts are served by all the crypto methods of a resource list.
//
// Provider 0 is the context's own method and is never asked. The last provider is asked about objects that exist, and
// takes no part in making objects or in the life of the context.
#include "common/library/context.h"
#include "common/module/crypto/context.h"
#include "common/module/dmem/heap.h"
#include "common/support/dispatch.h"

namespace velm {
namespace {

// Asks the providers in turn, up to the last `kSpared`, until one does not decline. The context is looked up for each,
// because a provider that declines may have moved the object to another.
template <auto kSlot, int32_t kSpared, class Target, class... Arguments>
Status ask_providers(Z_CR_CTX* const& context, Target* target, Arguments... arguments) {
  // Stays if no provider fills the slot; if those that do all decline, the result is
  // Z_ERR_NOT_SUPPORTED instead.
  Status status = Z_ERR_NOT_IMPLEMENTED;
  // With 4 providers, sparing 1 asks numbers 1 and 2, and sparing 0 asks 1, 2 and 3.
  for (int32_t k = 1; k < context->provider_count - kSpared; ++k) {
    const auto slot = context->providers[k]->*kSlot;
    if (slot == nullptr) continue;
    status = slot(target, arguments...);
    // Success and real errors both end the search, so a later provider cannot hide an error.
    // Leaving here also avoids reading the context again through an object that a successful free
    // has destroyed.
    if (status != Z_ERR_NOT_SUPPORTED) break;
  }
  return status;
}

template <auto kSlot, class... Arguments>
Status forward(Z_CR* object, Arguments... arguments) {
  // The context is bound by reference to the object's own field, which is how a move made by a
  // declining provider is seen in the next round.
  return ask_providers<kSlot, 0>(object->context, object, arguments...);
}

Status z_arb_cr_new(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object) {
  // The context appears twice: first as the place to find the providers, then as the target,
  // because there is no object yet.
  return ask_providers<&Z_CR_METHOD::create, 1>(context, context, type, id, flags, object);
}

Status z_arb_ctx_free(Z_CR_CTX* context) {
  Status status = Z_ERR_NOT_IMPLEMENTED;
  // Only the last reference goes on to the providers; earlier ones end here.
  if (!release_reference(*context, &status)) return status;
  // Discards the status of releasing the default random object, so the result now comes from the
  // providers.
  status = Z_ERR_NOT_IMPLEMENTED;
  for (int32_t k = 1; k < context->provider_count - 1; ++k) {
    if (context->providers[k]->context_free == nullptr) continue;
    status = context->providers[k]->context_free(context);
    // A real error keeps the remaining providers from being asked, but the context is destroyed
    // all the same.
    if (failed(status) && status != Z_ERR_NOT_SUPPORTED) break;
  }
  // Must come after the loop, because it frees the provider array that the loop reads.
  destroy_context(context);
  return status;
}

// The next entry that yields a crypto method, or NULL. The cursor moves behind it.
const Z_RES_ITEM* next_provider(Z_RES_LIST*& cursor) {
  Z_RES_ITEM* entry = nullptr;
  // The search reads from the cursor and writes the following position back into it, so each round
  // resumes behind the last match. A null list fails at once and counts as having no providers.
  while (!failed(Z_RES_LIST_get_item(cursor, Z_RES_TYPE_CRYPTO, Z_RES_ANY_ID, Z_RES_ANY_FLAGS, Z_RES_ANY_SELECTOR,
                                     &entry, &cursor))) {
    // Entries without a getter cannot yield a method and are passed over.
    if (entry->getter != nullptr) return entry;
  }
  return nullptr;
}

// Walks the list twice, once to count and once to fill. Both walks use next_provider and so meet
// the same entries, which is why the second need not test for null; the list must not change in
// between.
Status gather_providers(Z_CR_CTX& context, Z_LIB_CTX* library) {
  void* data = nullptr;
  Z_RES_LIST* resources = nullptr;
  TRY(Z_LIB_CTX_get_module_data(library, Z_RES_TYPE_CRYPTO, &data));
  TRY(Z_LIB_CTX_get_info(library, Z_LIB_CTX_INFO_RESOURCES, &resources));

  int32_t count = 0;
  // Advances a copy, leaving the original pointer at the head for the second walk.
  for (Z_RES_LIST* cursor = resources; next_provider(cursor) != nullptr;) ++count;
  // From here on there is a provider 0, and the allocation is never of size 0.
  if (count == 0) return Z_ERR_NOT_AVAILABLE;
  context.providers = static_cast<const Z_CR_METHOD**>(Z_malloc(count * sizeof(const Z_CR_METHOD*)));
  if (context.providers == nullptr) return Z_ERR_ALLOC_FAILURE;

  for (int32_t k = 0; k < count; ++k) {
    const Z_RES_ITEM& entry = *next_provider(resources);
    context.providers[k] = static_cast<const Z_CR_METHOD*>(entry.getter(data));
    // The loops over the providers dereference them without a test, so a null method is refused
    // here.
    if (context.providers[k] == nullptr) return Z_ERR_FAILED;
    // Only the first entry supplies the implementation table, which Z_CR_CTX_alg_supported
    // searches.
    if (k == 0 && entry.data.getter != nullptr) {
      context.implementations = static_cast<const Z_CR_IMP*>(entry.data.getter(data));
    }
  }
  // Set once all the providers are in place. A failure above leaves the count as it was, while the
  // array already belongs to the context and is freed with it.
  context.provider_count = count;
  context.method = context.providers[0];
  return Z_OK;
}

// The providers are shown the new context through *out, from the last to the first.
Status build(Z_CR_CTX& context, Z_LIB_CTX* library, uint32_t flag, Z_CR_CTX** out) {
  TRY(gather_providers(context, library));
  *out = &context;
  TRY(Z_LIB_CTX_reference_inc(library));
  // Stored only once the reference is taken, because destroy_context releases whatever library it
  // finds here.
  context.library = library;
  // Needs the providers, through which the object is created. A failure is not reported; the
  // context then has no default random object.
  make_default_random(context);

  Status status = Z_OK;
  // With 4 providers, this asks number 2 and then number 1.
  for (int32_t k = context.provider_count - 2; k >= 1; --k) {
    if (context.providers[k]->context_new == nullptr) continue;
    status = context.providers[k]->context_new(library, flag, out);
    // A provider that declines does not keep the others from seeing the context.
    if (failed(status) && status != Z_ERR_NOT_SUPPORTED) break;
  }
  return status;
}

Status z_arb_ctx_new(Z_LIB_CTX* library, uint32_t flag, Z_CR_CTX** out) {
  // Cleared before the checks, so that a refused call also leaves null behind.
  if (out != nullptr) *out = nullptr;
  if (any_null(library, out)) return Z_ERR_NULL_ARG;
  Z_CR_CTX* context = nullptr;
  TRY(create(&context));
  // This is the caller's reference; on failure z_arb_ctx_free gives it up below.
  context->references = 1;
  // Not a guard: the context's own method need not be the arbiter.
  const Status status = build(*context, library, flag, out);
  if (failed(status)) {
    // Its result is ignored, so the caller learns why building failed, not how the cleanup went.
    z_arb_ctx_free(context);
    *out = nullptr;
  }
  return status;
}

// Creating objects and the life of the context have functions of their own, because they spare the
// last provider; slots that work on an existing object use forward, which asks it too. References
// are counted directly, without asking a provider.
constexpr Z_CR_METHOD z_arb_default_method = {
    .context_new = z_arb_ctx_new,
    .context_free = z_arb_ctx_free,
    .create = z_arb_cr_new,
    .dup = forward<&Z_CR_METHOD::dup>,
    .free = forward<&Z_CR_METHOD::free>,
    .get_error_info = forward<&Z_CR_METHOD::get_error_info>,
    .get_info = forward<&Z_CR_METHOD::get_info>,
    .set_info = forward<&Z_CR_METHOD::set_info>,
    .encrypt_init = forward<&Z_CR_METHOD::encrypt_init>,
    .encrypt = forward<&Z_CR_METHOD::encrypt>,
    .encrypt_update = forward<&Z_CR_METHOD::encrypt_update>,
    .encrypt_final = forward<&Z_CR_METHOD::encrypt_final>,
    .decrypt_init = forward<&Z_CR_METHOD::decrypt_init>,
    .decrypt = forward<&Z_CR_METHOD::decrypt>,
    .decrypt_update = forward<&Z_CR_METHOD::decrypt_update>,
    .decrypt_final = forward<&Z_CR_METHOD::decrypt_final>,
    .sign_init = forward<&Z_CR_METHOD::sign_init>,
    .sign = forward<&Z_CR_METHOD::sign>,
    .sign_update = forward<&Z_CR_METHOD::sign_update>,
    .sign_final = forward<&Z_CR_METHOD::sign_final>,
    .verify_init = forward<&Z_CR_METHOD::verify_init>,
    .verify = forward<&Z_CR_METHOD::verify>,
    .verify_update = forward<&Z_CR_METHOD::verify_update>,
    .verify_final = forward<&Z_CR_METHOD::verify_final>,
    .asym_encrypt_init = forward<&Z_CR_METHOD::asym_encrypt_init>,
    .asym_encrypt = forward<&Z_CR_METHOD::asym_encrypt>,
    .asym_decrypt_init = forward<&Z_CR_METHOD::asym_decrypt_init>,
    .asym_decrypt = forward<&Z_CR_METHOD::asym_decrypt>,
    .digest_init = forward<&Z_CR_METHOD::digest_init>,
    .digest = forward<&Z_CR_METHOD::digest>,
    .digest_update = forward<&Z_CR_METHOD::digest_update>,
    .digest_final = forward<&Z_CR_METHOD::digest_final>,
    .mac_init = forward<&Z_CR_METHOD::mac_init>,
    .mac = forward<&Z_CR_METHOD::mac>,
    .mac_update = forward<&Z_CR_METHOD::mac_update>,
    .mac_final = forward<&Z_CR_METHOD::mac_final>,
    .verify_mac_init = forward<&Z_CR_METHOD::verify_mac_init>,
    .verify_mac = forward<&Z_CR_METHOD::verify_mac>,
    .verify_mac_update = forward<&Z_CR_METHOD::verify_mac_update>,
    .verify_mac_final = forward<&Z_CR_METHOD::verify_mac_final>,
    .key_exchange_init = forward<&Z_CR_METHOD::key_exchange_init>,
    .key_exchange_phase_1 = forward<&Z_CR_METHOD::key_exchange_phase_1>,
    .key_exchange_phase_2 = forward<&Z_CR_METHOD::key_exchange_phase_2>,
    .generate_key_init = forward<&Z_CR_METHOD::generate_key_init>,
    .generate_key = forward<&Z_CR_METHOD::generate_key>,
    .generate_parameter_init = forward<&Z_CR_METHOD::generate_parameter_init>,
    .generate_parameter = forward<&Z_CR_METHOD::generate_parameter>,
    .random_seed = forward<&Z_CR_METHOD::random_seed>,
    .random_bytes = forward<&Z_CR_METHOD::random_bytes>,
    .derive_key = forward<&Z_CR_METHOD::derive_key>,
    .keywrap_init = forward<&Z_CR_METHOD::keywrap_init>,
    .keywrap_wrap = forward<&Z_CR_METHOD::keywrap_wrap>,
    .keywrap_unwrap = forward<&Z_CR_METHOD::keywrap_unwrap>,
    .context_reference_inc = z_crm_ctx_reference_inc,
};

}  // namespace
}  // namespace velm

// Has the shape of a resource getter, so a list entry can name it; the module data is not needed,
// as the table is static.
const void* Z_CR_get_default_arb_method(void* /*data*/) { return &velm::z_arb_default_method; }
