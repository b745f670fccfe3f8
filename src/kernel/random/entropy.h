// Where a random object's entropy comes from. A failed change leaves the old source in service.
#pragma once

#include "kernel/random/base.h"

namespace velm {

constexpr bool is_source_set(int32_t sources) { return sources == Z_CR_SOURCES_FAST || sources == Z_CR_SOURCES_STRONG; }

// A collector over a Z_CR_SOURCES_* that conditions with Hash_df on `digest`.
Status z_ck_random_base_set_entropy_dgst(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, int32_t sources);

// The same for an object that has no source yet.
Status ensure_entropy(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, int32_t sources);

// A Z_CR_ENTROPY_*. Unknown modes keep the source.
Status z_ck_random_base_set_mode(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, uint32_t mode);

Status z_ck_random_base_set_entropy_cb(Z_CK_RANDOM_BASE& base, const Z_CR_ENTROPY_CALLBACK* callback);

// Gathers into `bytes` and cuts it down to what was delivered, which only a caller's callback makes less.
Status gather_entropy(const Z_CK_RANDOM_BASE& base, MutableBytes& bytes);

// Z_CR_INFO_ADD_ENTROPY: seeds the chain with fresh entropy.
Status z_ck_random_base_add_entropy(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, int32_t sources);

}  // namespace velm
