// The Dual_EC_DRBG of SP 800-90A (2012), 10.3.1, with the points of its A.1. methods.h has its getters and ids.
//
// NIST has withdrawn this generator: whoever chose Q may be able to predict its output. It is here for the peers and
// validations that still ask for it.
#pragma once

#include "ec/context.h"
#include "random/methods.h"

namespace velm {

// The longest personalisation or additional input, in bytes.
inline constexpr uint32_t kDualEcMaxInput = 1024;

// The `params` of the three methods.
struct DualEcCurve {
  int32_t strength;
  LayerStatus (*set_base_p)(Z1_BN_EC_CTX& ec);
  LayerStatus (*set_base_q)(Z1_BN_EC_CTX& ec);
  uint32_t seedlen;  // bits of the state
  uint32_t outlen;   // bits of a block
  uint32_t seventh;  // the record's last value (31, 30, 28), kept with it; the generator does not read it

  constexpr uint32_t seed_size() const { return ceil_div(seedlen, 8); }
  constexpr uint32_t block_size() const { return outlen / 8; }

  // The bits of the state's first byte that are always zero.
  constexpr uint32_t spare_bits() const { return 8 * seed_size() - seedlen; }
};

}  // namespace velm
