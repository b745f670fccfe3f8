// An exponent recoded into the steps of a sliding window.
//
//   bytes 0, 1   the length of the string, big-endian
//   byte 2       the width of the window in bits
//   byte 3       how many odd powers of the base the steps use
//   bytes 4, 5   zero
//   then pairs   (v, s): multiply by the v-th power, unless v is 0, then square s times. v is odd; (0, 0) ends them.
//
// A string tells the exponent, so it is as secret as that.
#pragma once

#include "bignum/number.h"
#include "common/module/dmem/heap.h"

namespace velm {

inline constexpr uint32_t kMaxOddPowers = 16;

// Replaces `string`. A zero exponent, or a failure, leaves it empty.
Sticky Z1_BN_gen_exp_bits(const Z1_BN& p, Buffer& string, Z_DMEM* dmem, Z1_BN_CTX& ctx);

class ExponentReader {
 public:
  static constexpr size_t kHeaderSize = 6;

  struct Step {
    uint8_t power;
    uint8_t squarings;

    bool is_end() const { return power == 0 && squarings == 0; }
  };

  explicit ExponentReader(Bytes string) : odd_powers_(string[3]), pairs_(string.subspan(kHeaderSize)) {}

  uint32_t odd_powers() const { return odd_powers_; }

  // The first step always has a power.
  Step next() {
    const Bytes pair = take(pairs_, 2);
    return {pair[0], pair[1]};
  }

 private:
  uint32_t odd_powers_;
  Bytes pairs_;
};

// Answers whether a^p needs no arithmetic, and if so sets r. p is NULL when only its string is known.
bool answer_trivial_power(Z1_BN& r, const Z1_BN& a, const Z1_BN* p, Z1_BN_CTX& ctx);

}  // namespace velm
