/*
 * Stretches a seed into a mask of the buffer's length by hashing it with a running counter, and
 * XORs each digest into the buffer as it is made.
 */
#include "pkalg/rsa/mgf1.h"

#include <algorithm>

#include "common/support/endian.h"
#include "common/support/secret.h"

namespace velm {

LayerStatus Z1_PKCS1_mgf1(Z1_DGST_CTX* digest, MutableBytes buffer, Bytes seed) {
  uint32_t length = 0;
  TRY(Z1_DGST_CTX_get(digest, DigestControl::kLength, &length));
  // A zero length would take nothing from the buffer and the loop would never end.
  if (length == 0) return LayerStatus::kUnsuitableDigest;
  Secret<kMaxDigestSize> mask;
  for (uint32_t counter = 0; !buffer.empty(); ++counter) {
    uint8_t suffix[sizeof counter];
    store<kBig>(suffix, counter);
    TRY(digest_pieces(digest, {seed, suffix}, mask.data()));
    // The last piece may be shorter than a digest: 50 bytes with a 20-byte digest go as 20, 20 and
    // 10.
    const MutableBytes piece = take(buffer, std::min(length, length_of(buffer)));
    xor_bytes(piece.data(), piece.data(), mask.data(), piece.size());
  }
  return LayerStatus::kOk;
}

}  // namespace velm
