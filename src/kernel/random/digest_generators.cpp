// The three generators that digest what they were seeded with.
#include <array>

#include "kernel/random/entropy.h"
#include "kernel/random/random.h"

namespace velm {
namespace {

// The digest is kept beside the chain because z_ck_random_entropy_set_info passes it along when it
// adds entropy.
struct DigestGeneratorState {
  Z_CK_RANDOM_BASE base;
  const Z1_DGST_METH* digest;
};

// A mechanism, the setting that gives it a digest, and the digest that it starts with.
struct Generator {
  ChainMethod method;
  int32_t id;
  int32_t sub;
  int32_t first_digest;
};

// These serve as reference template arguments, which need objects with static storage.
constexpr Generator kEntropyDigest = {Z_RAND_METH_md, kRandMd, kMdDigest, Z_CR_ID_SHA1};
constexpr Generator kHashDf = {Z_RAND_METH_hash_df, kRandHashDf, kHashDfDigest, Z_CR_ID_SHA1};
constexpr Generator kMd5 = {Z_RAND_METH_dgst, kRandDgst, kDgstDigest, Z_CR_ID_MD5};

using IdsWithEntropy = SharedIdsWithout<Z_CR_INFO_RANDOM_BLOCK_SIZE, Z_CR_INFO_GATHER_ENTROPY>;

Status set_digest(Z_CR* object, const Generator& generator, int32_t digest_id) {
  auto& state = state_of<DigestGeneratorState>(object);
  // Handing over the address of state.digest updates the record only when the chain has accepted
  // the digest.
  return z_ck_random_base_set_dgst_meth(object, digest_id, generator.id, generator.sub, &state.digest);
}

// A create slot receives nothing but the object, so the generator is fixed at compile time as a
// template argument.
template <const Generator& kGenerator>
Status start(Z_CR* object) {
  // The chain must exist before the digest can be set on it. The temporary array lives until the
  // call returns, and the span over it is walked only during that call.
  TRY(create_random_state<DigestGeneratorState>(object, std::array{kGenerator.method}));
  return set_digest(object, kGenerator, kGenerator.first_digest);
}

Status z_ck_random_entropy_set_info(Z_CR* object, int32_t id, const void* value) {
  auto& state = state_of<DigestGeneratorState>(object);
  switch (id) {
    case Z_CR_INFO_ADD_ENTROPY: return z_ck_random_base_add_entropy(state.base, state.digest, value_as<int32_t>(value));
    // The new digest also becomes the one that a later Z_CR_INFO_ADD_ENTROPY uses.
    case Z_CR_INFO_RANDOM_DIGEST: return set_digest(object, kEntropyDigest, value_as<int32_t>(value));
    default: return IdsWithEntropy::set_info(object, id, value);
  }
}

Status z_ck_random_hash_df_set_info(Z_CR* object, int32_t id, const void* value) {
  return id == Z_CR_INFO_RANDOM_DIGEST ? set_digest(object, kHashDf, value_as<int32_t>(value))
                                       : IdsWithoutEntropy::set_info(object, id, value);
}

template <const Generator& kGenerator>
constexpr Z_CK_METH generator_kernel(Z_CR_GET_FUNC get_info, Z_CR_SET_FUNC set_info) {
  return {
      .create = start<kGenerator>,
      .free = destroy_state<DigestGeneratorState>,
      .get_info = get_info,
      .set_info = set_info,
      .init = {.seed = z_ck_random_base_seed},
      .operation = {.random = z_ck_random_base_gen},
  };
}

// Still serves Z_CR_INFO_ENTROPY_CALLBACK, which the other two refuse; of the three, only this one
// can add entropy.
constexpr auto kEntropyKernel =
    generator_kernel<kEntropyDigest>(IdsWithEntropy::get_info, z_ck_random_entropy_set_info);
constexpr auto kHashDfKernel = generator_kernel<kHashDf>(IdsWithoutEntropy::get_info, z_ck_random_hash_df_set_info);
// Its setter has no case for Z_CR_INFO_RANDOM_DIGEST, so the generator stays with its first
// digest.
constexpr auto kMd5Kernel = generator_kernel<kMd5>(IdsWithoutEntropy::get_info, IdsWithoutEntropy::set_info);

}  // namespace

const Z_CK_METH* z_ck_random_entropy_mth() { return &kEntropyKernel; }
const Z_CK_METH* z_ck_random_hash_df_mth() { return &kHashDfKernel; }
const Z_CK_METH* z_ck_random_md5_mth() { return &kMd5Kernel; }

}  // namespace velm
