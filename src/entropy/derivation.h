// Digests and Hash_df as the sources, the collector and the generators use them.
#pragma once

#include "symmetric/kdf/kdf.h"

namespace velm {

// Serves a setting whose value is a Z1_DGST_METH. A digest without output could never fill a request, so it is
// kBadParameter. A failure leaves the former digest in place.
inline LayerStatus replace_digest(Owned<Z1_DGST_CTX>& digest, const void* value, Z_DMEM* mem) {
  const auto* meth = static_cast<const Z1_DGST_METH*>(value);
  if (meth == nullptr) return LayerStatus::kNoMethod;
  if (meth->length == 0) return LayerStatus::kBadParameter;
  TRY(Z1_DGST_CTX_new_digest(digest.in_out(), meth, mem));
  return Z1_DGST_CTX_init(digest.get());
}

// Derives `bits` bits into the front of `out`, and leaves no copy of the input in the context.
inline LayerStatus derive_once(Z1_KDF_CTX* kdf, Bytes input, MutableBytes out, uint64_t bits) {
  if (bits > UINT32_MAX || ceil_div(bits, 8) > out.size()) return LayerStatus::kBadLength;
  TRY(Z1_KDF_CTX_init(kdf, input));
  const LayerStatus status = Z1_KDF_CTX_generate(kdf, KdfItem{out.data(), static_cast<uint32_t>(bits)});
  kdf->input.clear();
  return status;
}

}  // namespace velm
