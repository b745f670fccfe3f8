// The mask generation function of OAEP and PSS (RFC 8017, B.2.1).
#pragma once

#include "symmetric/digest/digest.h"

namespace velm {

// XORs the mask of `seed` into `buffer`; the two do not overlap. A digest without output is kUnsuitableDigest.
LayerStatus Z1_PKCS1_mgf1(Z1_DGST_CTX* digest, MutableBytes buffer, Bytes seed);

}  // namespace velm
