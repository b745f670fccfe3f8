// The records that the module shares with its host are a binary interface. On the 32-bit target each is a row of
// words, with these sizes and places; elsewhere only its pointers widen.
#include <velm/crypto_method.h>
#include <velm/kdf_info.h>
#include <velm/key_method.h>
#include <velm/library.h>
#include <velm/module.h>
#include <velm/time_object.h>

namespace velm {
namespace {

constexpr bool words(size_t bytes, size_t count) { return sizeof(void*) != 4 || bytes == 4 * count; }

// Tables of nothing but pointers have their slot numbers on every target.
constexpr bool slots(size_t bytes, size_t count) { return bytes == sizeof(void*) * count; }

static_assert(words(sizeof(Z_ITEM), 2));
static_assert(words(sizeof(Z_STRTBL), 3));
static_assert(words(sizeof(Z_RES_ITEM), 8) && words(offsetof(Z_RES_ITEM, getter), 6));
static_assert(words(sizeof(Z_LIB_CTX), 103) && words(offsetof(Z_LIB_CTX, flags), 100));
static_assert(slots(sizeof(Z_LIB_CTX_METHOD), 5));

static_assert(words(offsetof(Z_FIPS140_MODULE_DATA, host_mode), 3));
static_assert(words(offsetof(Z_FIPS140_MODULE_DATA, state), 22));
static_assert(words(sizeof(Z_FIPS140_STATE), 2));
static_assert(words(sizeof(Z_FIPS140_INTERFACE), 2));
static_assert(words(sizeof(Z_FIPS140_ALGORITHM), 4) && words(sizeof(Z_FIPS140_ALGORITHM_LIST), 2));
static_assert(slots(sizeof(Z_FIPS140_HOOKS), 4));
static_assert(slots(sizeof(Z_FIPS140_INTERFACE_1_0), 5));

static_assert(words(sizeof(Z_CR), 13) && words(offsetof(Z_CR, method), 5));
static_assert(words(sizeof(Z_CR_CTX), 14) && words(offsetof(Z_CR_CTX, references), 12));
static_assert(words(sizeof(Z_CR_IMP), 5));
static_assert(slots(sizeof(Z_CR_METHOD), 54) && slots(offsetof(Z_CR_METHOD, digest_init), 28));
static_assert(slots(offsetof(Z_CR_METHOD, generate_key), 44) && slots(offsetof(Z_CR_METHOD, generate_parameter), 46));
static_assert(slots(sizeof(Z_CK_METH), 13) && slots(offsetof(Z_CK_METH, init), 6));

static_assert(words(sizeof(Z_PKEY_METHOD), 24) && words(offsetof(Z_PKEY_METHOD, compare), 20));
static_assert(slots(sizeof(Z_SKEY_METHOD), 4));
static_assert(slots(sizeof(Z_TIME_METHOD), 9));

static_assert(words(sizeof(Z_CR_PBKDF_PARAMETERS), 6));
static_assert(words(sizeof(Z_CR_PBES1_PARAMETERS), 5) && words(sizeof(Z_CR_PBES2_PARAMETERS), 7));

}  // namespace
}  // namespace velm
