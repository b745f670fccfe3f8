// The default random and the context random, which pass every call on to another random object.
#include <velm/library.h>
#include <velm/module.h>

#include "kernel/kernel.h"
#include "kernel/random/random.h"

namespace velm {
namespace {

Z_CR* generator_of(const Z_CR* object) { return static_cast<Z_CR*>(object->implementation); }

// The slot that is kCall on the object behind.
template <auto kCall, class... Arguments>
Status forward(Z_CR* object, Arguments... arguments) {
  return kCall(generator_of(object), arguments...);
}

bool asks_for_dual_ec(const Z_FIPS140_MODULE_DATA* data) {
  return data != nullptr &&
         (data->host_mode == Z_FIPS140_MODE_FIPS_EC || data->host_mode == Z_FIPS140_MODE_FIPS_MD5_EC);
}

// The crypto context counts on a default random keeping exactly one further object.
Status z_ck_random_default_new(Z_CR* object) {
  Z_FIPS140_MODULE_DATA* data = nullptr;
  TRY(Z_LIB_CTX_get_info(library_of(object), Z_LIB_CTX_INFO_MODULE_DATA, &data));
  const int32_t id = asks_for_dual_ec(data) ? Z_CR_ID_RANDOM_EC : Z_CR_ID_RANDOM_FIPS186;
  Owned<Z_CR> generator;
  TRY(new_sibling(object, Z_CR_TYPE_RANDOM, id, Z_CR_SUB_NONE, generator));
  object->implementation = generator.release();
  return Z_OK;
}

Status z_ck_random_default_free(Z_CR* object) {
  auto* generator = static_cast<Z_CR*>(std::exchange(object->implementation, nullptr));
  return generator != nullptr ? Z_CR_free(generator) : Z_OK;
}

// The object's reference to its context keeps the borrowed one alive.
Status z_ck_random_context_new(Z_CR* object) {
  Z_CR* generator = nullptr;
  TRY(Z_CR_CTX_get_info(object->context, Z_CR_CTX_INFO_DEFAULT_RANDOM, &generator));
  object->implementation = generator;
  return generator != nullptr ? Z_OK : Z_ERR_FAILED;
}

Status z_ck_random_context_free(Z_CR* object) {
  object->implementation = nullptr;
  return Z_OK;
}

constexpr Z_CK_METH front_kernel(Z_CR_PLAIN_FUNC create, Z_CR_PLAIN_FUNC free) {
  return {
      .create = create,
      .free = free,
      .get_info = forward<Z_CR_get_info>,
      .set_info = forward<Z_CR_set_info>,
      .init = {.seed = forward<Z_CR_random_seed>},
      .operation = {.random = forward<Z_CR_random_bytes>},
  };
}

constexpr Z_CK_METH kDefaultKernel = front_kernel(z_ck_random_default_new, z_ck_random_default_free);
constexpr Z_CK_METH kContextKernel = front_kernel(z_ck_random_context_new, z_ck_random_context_free);

}  // namespace

const Z_CK_METH* z_ck_random_default_mth() { return &kDefaultKernel; }
const Z_CK_METH* z_ck_random_context_mth() { return &kContextKernel; }

}  // namespace velm
