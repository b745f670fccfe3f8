// What the entropy methods share: their answers to ids, the repeat test, and the crediting of a sample.
#pragma once

#include <algorithm>

#include "common/support/secret.h"
#include "common/support/state.h"
#include "common/support/value.h"
#include "entropy/methods.h"

namespace velm {

struct SourceIdentity {
  int32_t id;
  const char* name;
};

template <const SourceIdentity& kSelf>
LayerStatus source_get(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, void* out) {
  if (id == kEntropyName) return layer_answer<const char*>(out, kSelf.name);
  if (id == kSelf.id) return LayerStatus::kNotSupported;
  return ctx.next != nullptr ? Z1_ENTR_CTX_get(ctx.next, id, sub, out) : LayerStatus::kOk;
}

template <const SourceIdentity& kSelf>
LayerStatus source_set(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  return id != kSelf.id && ctx.next != nullptr ? Z1_ENTR_CTX_set(ctx.next, id, sub, value) : LayerStatus::kOk;
}

// The sample before, for the test that none comes twice in a row.
template <size_t kCapacity>
class LastSample {
 public:
  bool empty() const { return size_ == 0; }

  // Whether the sample differs from the last, whose place it then takes.
  [[nodiscard]] bool advance(Bytes sample) {
    if (equal_secrets(sample, {bytes_.data(), size_})) return false;
    copy_bytes(bytes_.data(), sample);
    size_ = length_of(sample);
    return true;
  }

 private:
  std::array<uint8_t, kCapacity> bytes_;
  uint32_t size_;
};

// A source of which every byte is worth several bits.
struct BitsPerByte {
  uint32_t bits;

  uint32_t credit(uint32_t bytes) const { return bits * bytes; }
  uint32_t bytes_for(uint32_t want_bits) const { return ceil_div(want_bits, bits); }
};

// A source of which one bit in `divisor` counts.
struct OneBitIn {
  uint32_t divisor;

  // The rate at which a whole sample is worth about `bits`.
  static OneBitIn spread(Bytes sample, uint32_t bits) { return {8 * length_of(sample) / bits}; }

  uint32_t credit(uint32_t bytes) const { return 8 * bytes / divisor; }
  uint32_t bytes_for(uint32_t want_bits) const { return divisor * want_bits / 8; }
};

// Delivers as much of a sample as fits, and no more than the wanted bits call for.
template <class Rate>
Gathered deliver(Bytes sample, Rate rate, uint32_t want_bits, MutableBytes out) {
  const uint32_t fitting = std::min(length_of(sample), length_of(out));
  Gathered got = {fitting, rate.credit(fitting)};
  if (got.bits >= want_bits) got = {std::min(fitting, rate.bytes_for(want_bits)), want_bits};
  // A rate that rounds down calls for no byte for a bit or two, and no bit is credited without a byte: one goes for
  // them, worth more than they. Any bit at all means that a byte fits.
  if (got.bytes == 0 && got.bits != 0) got.bytes = 1;
  copy_bytes(out.data(), sample.first(got.bytes));
  return got;
}

}  // namespace velm
