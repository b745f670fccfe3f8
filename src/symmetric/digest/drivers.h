// The generic digest drivers: they gather input into blocks, count it and pad the last block.
#pragma once

#include "symmetric/digest/digest.h"

namespace velm {

// Named by block size and by the byte order of the length field. The compression functions take input at any
// address, so the fast and the small driver of a family are the same.
extern const DigestDriver z0_digest_g64b_fast;    // FIPS 180-2, 5.1.1
extern const DigestDriver z0_digest_g64l_fast;    // RFC 1321, 3.1 and 3.2
extern const DigestDriver z0_digest_g128b_small;  // FIPS 180-2, 5.1.2
extern const DigestDriver z0_digest_g16_small;    // RFC 1319, 3.1
extern const DigestDriver z0_digest_gnull;
inline constexpr const DigestDriver& z0_digest_g64b_small = z0_digest_g64b_fast;
inline constexpr const DigestDriver& z0_digest_g64l_small = z0_digest_g64l_fast;

}  // namespace velm
