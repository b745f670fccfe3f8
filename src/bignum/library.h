// The library binding: how a public-key object chooses its exponentiation methods.
#pragma once

#include "common/module/dmem/dmem.h"

namespace velm {

struct Z1_BN_CTX;
struct Z1_BN_LIB;
struct Z1_BN_ME_METH;

// Size flag of a lookup: the size of the modulus is in bits, not in words.
inline constexpr uint32_t kSizeInBits = 0x2;

using MethodLookup = LayerStatus (*)(Z1_BN_LIB* lib, const Z1_BN_ME_METH** meth, uint32_t size, uint32_t size_flags,
                                     Z1_BN_CTX* ctx);

struct Z1_BN_LIB {
  Z_DMEM* dmem;
  MethodLookup bnme_lookup;  // NULL stands for the small one
};

// A failed _new leaves NULL. _free ends what _new made and ignores NULL.
LayerStatus Z1_BN_LIB_new(Z1_BN_LIB** lib, Z_DMEM* dmem);
void Z1_BN_LIB_free(Z1_BN_LIB* lib);
inline void dispose(Z1_BN_LIB* lib) { Z1_BN_LIB_free(lib); }

inline void Z1_BN_LIB_set_bnme_lookup(Z1_BN_LIB& lib, MethodLookup lookup) { lib.bnme_lookup = lookup; }

// A fixed-size method for a modulus of 16, 32 or 64 words, else the general one. Size 0 is kMissingValue.
LayerStatus Z1_BN_BNME_lookup_fast(Z1_BN_LIB* lib, const Z1_BN_ME_METH** meth, uint32_t size, uint32_t size_flags,
                                   Z1_BN_CTX* ctx);

// Always the general method.
LayerStatus Z1_BN_BNME_lookup_small(Z1_BN_LIB* lib, const Z1_BN_ME_METH** meth, uint32_t size, uint32_t size_flags,
                                    Z1_BN_CTX* ctx);

}  // namespace velm
