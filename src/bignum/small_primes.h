// The primes that the searches sieve by.
#pragma once

#include <array>
#include <cstdint>

namespace velm {

extern const std::array<uint16_t, 6144> kSmallPrimes;

}  // namespace velm
