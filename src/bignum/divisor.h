// Remainders by a single limb without a division in the loop, which the PowerPC would have to do in software.
#pragma once

#include "bignum/limb.h"
#include "bignum/number.h"

namespace velm {

// |a| mod d, for d > 0 (Moeller and Granlund, "Improved division by invariant integers", algorithm 4).
template <class Limb>
Limb limb_remainder(const Z1_BN& a, Limb d) {
  // The method needs a divisor with its top bit set, so the loop reduces by such a multiple of d.
  const Limb divisor = d << std::countl_zero(d);
  const auto reciprocal = static_cast<Limb>(join<Limb>(~divisor, ~Limb{0}) / divisor);

  Limb rest = a.used % kLimbWords<Limb> != 0 ? a.words[a.used - 1] : 0;
  for (size_t i = a.used / kLimbWords<Limb>; i-- != 0;) {
    const Limb next = ConstLimbs<Limb>{a.words}[i];
    const Wide<Limb> estimate = Wide<Limb>{reciprocal} * rest + join(rest, next);
    rest = next - (high_half<Limb>(estimate) + 1) * divisor;
    rest += divisor & -Limb{rest > static_cast<Limb>(estimate)};
    if (rest >= divisor) rest -= divisor;
  }
  return rest % d;
}

}  // namespace velm
