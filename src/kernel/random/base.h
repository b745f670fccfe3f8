// What the random kernels with a chain share: the chain under its lock, its entropy, and some information ids.
#pragma once

#include <velm/random_info.h>

#include <span>
#include <type_traits>

#include "entropy/context.h"
#include "kernel/resources.h"
#include "random/methods.h"

namespace velm {

// The first member, named `base`, of each of these kernels' records. Only what happens inside the chain is guarded.
struct Z_CK_RANDOM_BASE {
  Owned<Z1_ENTR_CTX> entropy;  // made when first needed; it outlives the chain, which points to it
  Owned<Z_RAND_CTX> head;      // the lock filter
  bool gather_first;           // Z_CR_INFO_GATHER_ENTROPY
  int32_t block_size;
  uint32_t strength;  // the bits that a gather asks for
  const Z_CR_ENTROPY_CALLBACK* entropy_callback;

  // Calls on the head.
  Status set(int32_t id, int32_t sub, const void* value = nullptr) const {
    return z_ck_err_conv(Z_RAND_CTX_set(head.get(), id, sub, value));
  }
  Status get(int32_t id, int32_t sub, void* out) const {
    return z_ck_err_conv(Z_RAND_CTX_get(head.get(), id, sub, out));
  }
  Status ctrl(int32_t command, int32_t sub = 0, void* argument = nullptr) const {
    return z_ck_err_conv(Z_RAND_CTX_ctrl(head.get(), command, sub, argument));
  }
  Status seed(Bytes bytes) const { return z_ck_err_conv(Z_RAND_CTX_seed(head.get(), bytes)); }
};

inline Z_CK_RANDOM_BASE& base_of(const Z_CR* object) { return state_of<Z_CK_RANDOM_BASE>(object); }

// The methods of a chain, innermost first. The lock filter goes on top of them.
using ChainMethod = const Z_RAND_METH* (*)();
using ChainList = std::span<const ChainMethod>;

Status z_ck_random_base_init(Z_CK_RANDOM_BASE& base, ChainList chain);

// The first step of a create slot.
template <class State>
Status create_random_state(Z_CR* object, ChainList chain) {
  static_assert(std::is_standard_layout_v<State> && offsetof(State, base) == 0, "base_of counts on this");
  TRY(create_state<State>(object));
  return z_ck_random_base_init(base_of(object), chain);
}

// The slots. destroy_state is the free slot.
Status z_ck_random_base_seed(Z_CR* object, const uint8_t* seed, uint32_t length);
Status z_ck_random_base_gen(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length);
Status z_ck_random_base_get_info(Z_CR* object, int32_t id, void* out);
Status z_ck_random_base_set_info(Z_CR* object, int32_t id, const void* value);

// The last two for a kernel that does not serve some of the shared ids.
template <int32_t... kRefused>
struct SharedIdsWithout {
  static Status get_info(Z_CR* object, int32_t id, void* out) {
    return ((id == kRefused) || ...) ? Z_ERR_NOT_SUPPORTED : z_ck_random_base_get_info(object, id, out);
  }
  static Status set_info(Z_CR* object, int32_t id, const void* value) {
    return ((id == kRefused) || ...) ? Z_ERR_NOT_SUPPORTED : z_ck_random_base_set_info(object, id, value);
  }
};
using IdsWithoutEntropy =
    SharedIdsWithout<Z_CR_INFO_RANDOM_BLOCK_SIZE, Z_CR_INFO_GATHER_ENTROPY, Z_CR_INFO_ENTROPY_CALLBACK>;

// Finds a digest that a generator can use. One without output is Z_ERR_BAD_VALUE.
Status find_generator_digest(const Z_CR* object, int32_t digest_id, const Z1_DGST_METH** method);

// Also hands it to the chain as the setting `id`, `sub`. `kept`, if given, receives it once that has succeeded.
Status z_ck_random_base_set_dgst_meth(Z_CR* object, int32_t digest_id, int32_t id, int32_t sub,
                                      const Z1_DGST_METH** kept = nullptr);

// Z_CR_INFO_RANDOM_MODULUS, for a chain with the reduction filter.
Status set_modulus(const Z_CK_RANDOM_BASE& base, const Z_ITEM& modulus, Z_ITEM& kept);

static_assert(int32_t{Z_CR_TEST_OFF} == kTestOff && int32_t{Z_CR_TEST_ON} == kTestOn &&
                  int32_t{Z_CR_TEST_FORCE_FAILURE} == kTestForceFailure,
              "the modes of a test go to the chain as they are");
constexpr bool is_test_mode(int32_t mode) { return mode >= Z_CR_TEST_OFF && mode <= Z_CR_TEST_FORCE_FAILURE; }

}  // namespace velm
