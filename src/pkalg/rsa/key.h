// The numbers of an RSA key, in the order of their items.
#pragma once

#include "pkalg/layer.h"
#include "pkalg/rsa/heap_array.h"
#include "pkalg/rsa/rsa.h"

namespace velm {

class RsaKey {
 public:
  // Where the numbers stand.
  static constexpr uint32_t kModulus = 0;
  static constexpr uint32_t kPublicExponent = 1;
  static constexpr uint32_t kPrivateExponent = 2;
  static constexpr uint32_t kPerPrime = 3;
  static constexpr uint32_t prime(uint32_t i) { return kPrivateExponent + 1 + kPerPrime * i; }
  static constexpr uint32_t exponent(uint32_t i) { return prime(i) + 1; }
  static constexpr uint32_t coefficient(uint32_t i) { return prime(i) + 2; }

  static constexpr bool is_component(AlgItem item) { return item.type == kAlgRsaKey && item.id >= kItemRsaModulus.id; }
  static constexpr uint32_t index_of(AlgItem item) { return item.id - kItemRsaModulus.id; }

  explicit RsaKey(Z_DMEM* mem) : numbers_(mem) {}

  // One more than the highest index in use, and the primes that have all their numbers below it.
  uint32_t count() const { return count_; }
  uint32_t prime_count() const { return count_ > prime(0) ? (count_ - prime(0)) / kPerPrime : 0; }

  // A number that was never given is zero.
  const Z1_BN& operator[](uint32_t index) const { return index < count_ ? numbers_[index] : kZero; }

  // Makes the numbers below `count` writable. They may move.
  LayerStatus extend(uint32_t count) {
    if (count > numbers_.size()) TRY(numbers_.grow(std::max(count + kPerPrime - 1, prime(2))));
    count_ = std::max(count_, count);
    return LayerStatus::kOk;
  }
  Z1_BN& writable(uint32_t index) { return numbers_[index]; }

  LayerStatus load(AlgItem item, const void* value) {
    TRY(extend(index_of(item) + 1));
    return load_number(writable(index_of(item)), value);
  }

  void clear() {
    numbers_.clear();
    count_ = 0;
  }

 private:
  static constexpr Z1_BN kZero{std::span<uint32_t>{}};

  HeapArray<Z1_BN> numbers_;
  uint32_t count_ = 0;
};

// RFC 8017, 5.1 and 5.2: every primitive takes only a number below the modulus.
inline LayerStatus check_representative(const Z1_BN& number, const Z1_BN& modulus, const Z1_BN_CTX& ctx) {
  if (modulus.is_zero()) return LayerStatus::kMissingValue;
  return Z1_BN_ucmp(number, modulus, ctx) < 0 ? LayerStatus::kOk : LayerStatus::kBadLength;
}

}  // namespace velm
