// Random big integers.
#pragma once

#include "bignum/number.h"
#include "common/random/context.h"

namespace velm {

enum class TopBits : bool { kAny, kTwoSet };
enum class BottomBit : bool { kAny, kSet };

// A number below 2^bits. It draws one byte more than it uses. Without a generator it is kNoRandomSource, with
// bits < 1 kBadParameter, and with a short delivery kRefused.
Sticky Z1_BN_rand(Z1_BN& bn, Z_RAND_CTX* rand, int32_t bits, TopBits top, BottomBit bottom, Z1_BN_CTX& ctx);

}  // namespace velm
