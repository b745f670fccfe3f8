/*
 * Multiplies a fixed point by a scalar with a precomputed table. The readable table shapes are
 * worked out at build time, each with a lookup from window value to signed digit. Loading a table
 * picks its shape from the header, recoding turns the scalar into one digit per row and one above,
 * and the passes add up the entries those digits name. The accelerator record carries table,
 * digits and scratch points from step to step, so the order is prime, table, scalar, passes.
 */
#include "ec/comb.h"

#include <algorithm>

#include "bignum/arithmetic.h"
#include "common/support/secret.h"
#include "ec/context.h"

namespace velm {

// A kind of table, and how each value of a window is made of its multipliers.
struct CombShape {
  static constexpr uint32_t kMaxRadix = 64;

  // Fills both halves of the lookup from one search. For radix 64 in four passes, 6 = 2 * 3 puts
  // +6 at index 6 and -6 with a carry at 58. 31 is no product, but 64 - 31 = 33 = 3 * 11 is, so
  // index 31 holds -33 with a carry and index 33 holds +33.
  consteval CombShape(uint8_t pass_count, uint8_t bits, std::initializer_list<uint8_t> multipliers)
      : passes(pass_count), width(bits), entries_per_row(static_cast<uint8_t>(multipliers.size())) {
    for (uint32_t d = 1; d <= radix() / 2; ++d) {
      // What is no product itself is the radix less a product. The mirror image of a digit has the other sign.
      CombDigit digit = as_product(d, multipliers);
      if (digit.entry == CombDigit::kNoEntry) {
        digit = as_product(radix() - d, multipliers);
        digit.negative = true;
      }
      // At d = radix / 2 both writes hit the same element and the second wins, so 32 = 4 * 8 stays
      // positive.
      digits[radix() - d] = {digit.entry, !digit.negative, digit.pass};
      digits[d] = digit;
    }
    // A window of all ones plus a carry: the digit is 0 and the carry moves on.
    digits[radix()].negative = true;
  }

  constexpr uint32_t radix() const { return 1U << width; }

  // d = m * e with the smallest m.
  constexpr CombDigit as_product(uint32_t d, std::initializer_list<uint8_t> multipliers) const {
    for (uint32_t m = 1; m <= passes; ++m) {
      const uint8_t* const e = std::find(multipliers.begin(), multipliers.end(), d / m);
      if (d % m != 0 || e == multipliers.end()) continue;
      // Passes count down from the largest m, because the sums made first are doubled most: of
      // four passes, m = 4 is pass 1 and m = 1 is pass 4.
      return {.entry = static_cast<int8_t>(e - multipliers.begin()), .pass = static_cast<uint8_t>(passes + 1 - m)};
    }
    return {};
  }

  uint8_t passes;
  uint8_t width;
  uint8_t entries_per_row;
  std::array<CombDigit, kMaxRadix + 1> digits{};  // for a window plus the carry into it
};

namespace {

// Passes, window width, multipliers. The position of a multiplier is the position of its entry in
// a table row, so reordering a list misreads existing tables. 1 stays first, because the single
// entry above the rows is read as entry 0. Fewer passes need longer rows: radix 64 takes 12
// entries with four passes and 21 with two.
constexpr CombShape kShapes[] = {
    {4, 6, {1, 3, 5, 7, 8, 9, 11, 13, 17, 19, 23, 29}},
    {4, 5, {1, 5, 7, 8, 9, 13}},
    {4, 3, {1}},
    {2, 6, {1, 3, 4, 5, 7, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21, 23, 25, 27, 28, 29, 31}},
    {2, 5, {1, 3, 4, 5, 7, 9, 11, 12, 13, 15, 16}},
    {2, 4, {1, 3, 4, 5, 7}},
    {2, 3, {1, 3, 4}},
    {2, 2, {1}},
    {8, 4, {1}},
};

// Indices 0 and radix are left out, as they rightly have no entry. A gap anywhere else would make
// a pass skip a digit silently, so it stops the build.
constexpr bool has_every_digit(const CombShape& shape) {
  return std::none_of(&shape.digits[1], &shape.digits[shape.radix()],
                      [](const CombDigit& digit) { return digit.entry == CombDigit::kNoEntry; });
}
static_assert(std::all_of(std::begin(kShapes), std::end(kShapes), has_every_digit));

constexpr size_t kHeaderSize = 2;
constexpr uint8_t kProjectiveFlag = 0x2;
constexpr uint32_t kPassesShift = 2;
constexpr uint32_t kMinPasses = 2;

const CombShape* find_shape(uint32_t passes, uint32_t radix) {
  for (const CombShape& shape : kShapes) {
    if (shape.passes == passes && shape.radix() == radix) return &shape;
  }
  return nullptr;
}

// The `width` bits of k from `position` up.
uint32_t window_of(const Z1_BN& k, uint32_t position, uint32_t width) {
  // Words past the end read as zero, which lets the recoding run on above the top of a short
  // scalar.
  const auto word = [&](uint32_t i) -> uint64_t { return i < k.used ? k.words[i] : 0; };
  const uint32_t low = position / kWordBits;
  // Two words are joined first, since a window may straddle their border.
  return static_cast<uint32_t>((word(low + 1) << kWordBits | word(low)) >> position % kWordBits) & ((1U << width) - 1);
}

// True for k > 2^exponent. The power itself has exponent + 1 bits and exponent trailing zeros: for
// exponent 6, 64 passes and 65 does not.
bool exceeds_power_of_two(const Z1_BN& k, uint32_t exponent) {
  const uint32_t bits = Z1_BN_num_bits(k);
  return bits > exponent + 1 || (bits == exponent + 1 && trailing_zero_bits(k) != exponent);
}

}  // namespace

void Z1_BN_EC_ACCEL_CTX_init(Z1_BN_EC_ACCEL_CTX& accel, Z_DMEM* dmem) {
  // Members not named here return to their defaults, so there is no shape and coord_bytes is 0
  // until a prime is set.
  accel = {.entry = Z1_BN_EC_POINT(dmem), .partial_sum = Z1_BN_EC_POINT(dmem)};
}

LayerStatus Z1_BN_EC_ACCEL_CTX_set_accel_table(Z1_BN_EC_ACCEL_CTX& accel, Bytes table) {
  // Cleared first, so that each refusal below leaves no usable table, not even the previous one.
  accel.shape = nullptr;
  accel.digit_count = 0;
  if (table.size() < kHeaderSize || accel.coord_bytes == 0) return LayerStatus::kRefused;
  const Bytes header = take(table, kHeaderSize);
  // A pass count of 0 or 1 in the header is taken as 2.
  const CombShape* const shape = find_shape(std::max<uint32_t>(header[0] >> kPassesShift, kMinPasses), header[1]);
  if (shape == nullptr) return LayerStatus::kRefused;

  accel.projective = (header[0] & kProjectiveFlag) != 0;
  accel.entry_bytes = accel.coord_bytes * (accel.projective ? 3 : 2);
  accel.row_bytes = accel.entry_bytes * shape->entries_per_row;
  if (table.size() < accel.entry_bytes) return LayerStatus::kRefused;
  // What remains without the single top entry must be whole rows. With 32-byte coordinates, no Z
  // and 12 multipliers, an entry has 64 bytes and a row 768. The row count stays below the size of
  // digits, because recoding makes one digit more than there are rows.
  const uint32_t in_rows = length_of(table) - accel.entry_bytes;
  accel.row_count = in_rows / accel.row_bytes;
  if (in_rows % accel.row_bytes != 0 || accel.row_count >= accel.digits.size()) return LayerStatus::kRefused;

  accel.rows = table;
  accel.shape = shape;
  return LayerStatus::kOk;
}

LayerStatus Z1_BN_EC_ACCEL_CTX_set_scalar(Z1_BN_EC_ACCEL_CTX& accel, const Z1_BN& k) {
  accel.digit_count = 0;
  if (accel.shape == nullptr) return LayerStatus::kRefused;
  const CombShape& shape = *accel.shape;
  if (exceeds_power_of_two(k, shape.width * accel.row_count)) return LayerStatus::kRefused;

  // The digit above the rows is 0 or 1, so the one entry there serves it.
  accel.digit_count = accel.row_count + 1;
  // With 6-bit windows, k = 100 splits into 36 and 1. 36 becomes -28 with a carry, and 1 + 1 gives
  // 2, so k = 2 * 64 - 28.
  uint32_t carry = 0;
  for (uint32_t i = 0; i < accel.digit_count; ++i) {
    accel.digits[i] = shape.digits[window_of(k, i * shape.width, shape.width) + carry];
    carry = accel.digits[i].negative ? 1 : 0;
  }
  return LayerStatus::kOk;
}

Sticky Z1_BN_EC_CTX_do_pass(Z1_BN_EC_POINT& r, uint32_t pass, Z1_BN_EC_ACCEL_CTX& accel, Z1_BN_EC_CTX& ec) {
  const auto read = accel.projective ? Z1_BN_EC_POINT_proj_read : Z1_BN_EC_POINT_read;
  for (uint32_t i = 0; i < accel.digit_count && ec.ok(); ++i) {
    const CombDigit& digit = accel.digits[i];
    // Zero digits have no entry and add nothing in any pass.
    if (digit.entry == CombDigit::kNoEntry || digit.pass != pass) continue;
    // For the digit above the rows, i is row_count and the entry is 0, which lands on the last
    // entry of the table.
    const size_t offset = i * accel.row_bytes + digit.entry * accel.entry_bytes;
    read(accel.entry, accel.rows.subspan(offset, accel.entry_bytes), ec.bn_ctx);
    // The negative of a point has y replaced by p - y, so the table holds positive multiples only.
    if (digit.negative) Z1_BN_usub(accel.entry.coord_y, ec.prime, accel.entry.coord_y, ec.bn_ctx);
    ec.meth->point_add(r, accel.entry, ec);
  }
  return ec.error();
}

Sticky Z1_BN_EC_scalar_mult_accel_4_pass(Z1_BN_EC_POINT& r, const Z1_BN& k, const Z1_BN_EC_POINT* /*p*/,
                                         Z1_BN_EC_CTX& ec) {
  Z1_BN_EC_ACCEL_CTX& accel = ec.accel;
  ec.bn_ctx.record(Z1_BN_EC_ACCEL_CTX_set_scalar(accel, k));
  // Tables of two or eight passes load, but the sums below would weigh their digits wrongly. The
  // shape is not null here, as recoding refuses without one.
  if (ec.ok() && accel.shape->passes != 4) ec.bn_ctx.record(LayerStatus::kRefused);

  // With S1 to S4 the sums of the passes, k * B = 4 S1 + 3 S2 + 2 S3 + S4.
  Z1_BN_EC_POINT& t = accel.partial_sum;
  // Both sums start as the neutral element. Errors are not tested between the steps: the first one
  // stays in bn_ctx and decides the result at the end.
  r.infinity = t.infinity = true;
  Z1_BN_EC_CTX_do_pass(t, 1, accel, ec);
  ec.meth->point_double(t, ec);           // t = 2 S1
  Z1_BN_EC_CTX_do_pass(r, 2, accel, ec);  // r = S2
  ec.meth->point_add(t, r, ec);
  Z1_BN_EC_CTX_do_pass(t, 3, accel, ec);
  ec.meth->point_double(t, ec);  // t = 4 S1 + 2 S2 + 2 S3
  ec.meth->point_add(r, t, ec);
  Z1_BN_EC_CTX_do_pass(r, 4, accel, ec);
  ec.meth->to_affine(r, ec);

  // The whole array is wiped, not just the digits in use. A zeroed digit names entry 0 rather than
  // kNoEntry, so the count is cleared with it.
  wipe(accel.digits.data(), sizeof accel.digits);
  accel.digit_count = 0;
  return ec.ok() ? ec.error() : set_infinity(r, ec.bn_ctx);
}

}  // namespace velm
