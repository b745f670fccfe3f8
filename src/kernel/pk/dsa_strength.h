// The digests and random generators that are strong enough for DSA parameters of a given size (SP 800-57, 5.6.1).
#pragma once

#include "kernel/kernel.h"

namespace velm {

// The bits of p and of q, which FIPS 186 calls L and N.
struct DsaSizes {
  uint32_t prime_bits;
  uint32_t subprime_bits;

  friend constexpr bool operator==(DsaSizes, DsaSizes) = default;
};

// Each makes the first that suffices and that the object's context offers, in place of the one in `made`. Sizes beyond
// those of the standard count as its largest.
Status make_dsa_digest(const Z_CR* object, DsaSizes sizes, Owned<Z_CR>& made);
Status make_dsa_random(const Z_CR* object, DsaSizes sizes, Owned<Z_CR>& made);

}  // namespace velm
