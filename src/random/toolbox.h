// Small things that the random methods share.
#pragma once

#include <algorithm>

#include "common/module/dmem/heap.h"
#include "common/support/secret.h"
#include "common/support/state.h"
#include "common/support/value.h"
#include "random/methods.h"

namespace velm {

// A slot that hands the call to the wrapped context: {.get = forward<Z_RAND_CTX_get>}.
template <auto kDispatcher, class... Arguments>
LayerStatus forward(Z_RAND_CTX& ctx, Arguments... arguments) {
  return kDispatcher(ctx.next, arguments...);
}

// Moves as many held bytes as fit into a request, and shortens both.
inline void serve(Bytes& held, MutableBytes& request) {
  const size_t count = std::min(held.size(), request.size());
  copy_bytes(take(request, count).data(), take(held, count));
}

// The same for a store that lives on, and so must not remember what it has served.
inline void serve_and_wipe(MutableBytes& held, MutableBytes& request) {
  const MutableBytes piece = take(held, std::min(held.size(), request.size()));
  copy_bytes(take(request, piece.size()).data(), piece);
  wipe(piece);
}

inline LayerStatus report_filled(Bytes out, uint32_t* produced) {
  *produced = length_of(out);
  return LayerStatus::kOk;
}

// For the filters that need every byte they ask of the wrapped context.
inline LayerStatus fill_from_next(Z_RAND_CTX& ctx, MutableBytes out) {
  uint32_t produced = 0;
  TRY(Z_RAND_CTX_bytes(ctx.next, out, &produced));
  return produced == out.size() ? LayerStatus::kOk : LayerStatus::kFailed;
}

// Sets `buffer` to front || back, where `front` may lie in it. A failure leaves it as it was.
inline LayerStatus concatenate(Buffer& buffer, Bytes front, Bytes back, Z_DMEM* mem) {
  if (back.size() > UINT32_MAX - front.size()) return LayerStatus::kBadLength;
  Buffer joined;
  TRY(joined.allocate(front.size() + back.size(), mem));
  copy_bytes(copy_bytes(joined.data(), front), back);
  buffer = std::move(joined);
  return LayerStatus::kOk;
}

// sum += addend + carry, as big-endian numbers and modulo the size of the sum. The addend is no longer than the sum.
inline void add_big_endian(MutableBytes sum, Bytes addend, uint32_t carry = 0) {
  const size_t offset = sum.size() - addend.size();
  for (size_t i = sum.size(); i-- > 0; carry >>= 8) {
    carry += sum[i] + (i >= offset ? addend[i - offset] : 0);
    sum[i] = static_cast<uint8_t>(carry);
  }
}

// Keeps a kTest* setting in a pair of flags.
inline void set_test_mode(Z_RAND_CTX& ctx, int32_t mode, uint32_t off_flag, uint32_t fails_flag) {
  set_flag(ctx, off_flag, mode == kTestOff);
  set_flag(ctx, fails_flag, mode == kTestForceFailure);
}

// The two queries that a mechanism serves.
inline LayerStatus describe(int32_t id, void* out, const char* name) {
  return id == kRandName ? layer_answer<const char*>(out, name) : LayerStatus::kOk;
}
inline LayerStatus describe(int32_t id, void* out, const char* name, uint32_t block_size) {
  return id == kRandBlockSize ? layer_answer<uint32_t>(out, block_size) : describe(id, out, name);
}

}  // namespace velm
