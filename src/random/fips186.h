// The one-way function of the FIPS 186-2 generator.
#pragma once

#include "symmetric/digest/digest.h"

namespace velm {

inline constexpr size_t kFips186BlockSize = 64;
inline constexpr size_t kFips186ValueSize = 20;

// Appendix 3.3: SHA-1's compression of one block, without padding. Any other digest is kUnsuitableDigest.
LayerStatus Z1_FIPS186_sha1_G(Z1_DGST_CTX* digest, std::span<const uint8_t, kFips186BlockSize> block,
                              std::span<uint8_t, kFips186ValueSize> out);

}  // namespace velm
