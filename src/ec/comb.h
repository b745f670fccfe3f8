// Multiplication of a fixed point B by a comb: a table of its multiples replaces all but two of the doublings.
//
// The scalar is recoded into signed digits of w bits. Each digit is a product +-m * e, where m is at most the number
// of passes and e is one of the few multipliers that a row of the table holds. A pass adds up the entries of all
// digits with the same m.
//
//   byte 0       the number of passes in bits 7 to 2; bit 1 is set when the entries have a Z; bit 0 is not read
//   byte 1       the radix, 2^w
//   then rows    row i holds e * 2^(w i) * B for each multiplier e, as X, Y and perhaps Z, each big-endian
//   one entry    2^(w rows) * B, for the carry out of the last digit
#pragma once

#include <array>

#include "ec/point.h"

namespace velm {

struct Z1_BN_EC_CTX;
struct CombShape;

struct CombDigit {
  static constexpr int8_t kNoEntry = -1;

  int8_t entry = kNoEntry;  // which multiplier
  bool negative = false;    // and so a carry into the next digit
  uint8_t pass = 0;         // m = passes + 1 - pass
};

struct Z1_BN_EC_ACCEL_CTX {
  // The longest prime in the narrowest digits, and a carry.
  static constexpr uint32_t kMaxDigits = ceil_div(521U, 2) + 1;

  const CombShape* shape = nullptr;  // NULL without a table
  Bytes rows;                        // the table behind its header; not owned
  bool projective = false;
  uint32_t coord_bytes = 0;
  uint32_t entry_bytes = 0;
  uint32_t row_bytes = 0;
  uint32_t row_count = 0;

  uint32_t digit_count = 0;
  std::array<CombDigit, kMaxDigits> digits;  // as secret as the scalar

  // Kept here, so that a multiplication need not allocate.
  Z1_BN_EC_POINT entry;
  Z1_BN_EC_POINT partial_sum;
};

void Z1_BN_EC_ACCEL_CTX_init(Z1_BN_EC_ACCEL_CTX& accel, Z_DMEM* dmem);

// Needs coord_bytes. A table of an unknown shape, or whose length does not fit it, is kRefused and leaves none set.
LayerStatus Z1_BN_EC_ACCEL_CTX_set_accel_table(Z1_BN_EC_ACCEL_CTX& accel, Bytes table);

// Recodes the magnitude of k. One above 2^(w rows), which the table does not reach, is kRefused.
LayerStatus Z1_BN_EC_ACCEL_CTX_set_scalar(Z1_BN_EC_ACCEL_CTX& accel, const Z1_BN& k);

// Adds to r the entries of the digits of one pass.
Sticky Z1_BN_EC_CTX_do_pass(Z1_BN_EC_POINT& r, uint32_t pass, Z1_BN_EC_ACCEL_CTX& accel, Z1_BN_EC_CTX& ec);

// r = k * B in affine form, for a table of four passes (else kRefused) of any radix. A failure leaves r at infinity.
Sticky Z1_BN_EC_scalar_mult_accel_4_pass(Z1_BN_EC_POINT& r, const Z1_BN& k, const Z1_BN_EC_POINT* p, Z1_BN_EC_CTX& ec);

// The same, under the name with which the radix-64 tables are installed.
inline constexpr auto Z1_BN_EC_scalar_mult_accel_4_pass_64 = Z1_BN_EC_scalar_mult_accel_4_pass;

}  // namespace velm
