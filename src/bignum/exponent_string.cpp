#include "bignum/exponent_string.h"

#include "bignum/arithmetic.h"
#include "common/support/endian.h"

namespace velm {
namespace {

constexpr uint32_t kMaxSquarings = UINT8_MAX;

// A one-word exponent is a public one with few bits set, such as 65537: a table would not pay.
uint8_t window_width(const Z1_BN& p) {
  if (p.used == 1) return 1;
  if (p.used < 4) return 3;
  return p.used < 8 ? 4 : 5;
}

uint32_t window_at(const Z1_BN& p, uint32_t bit, uint32_t width) {
  uint32_t window = 0;
  while (width-- != 0) window = window << 1 | (Z1_BN_is_bit_set(p, bit + width) ? 1 : 0);
  return window;
}

}  // namespace

Sticky Z1_BN_gen_exp_bits(const Z1_BN& p, Buffer& string, Z_DMEM* dmem, Z1_BN_CTX& ctx) {
  if (!ctx.ok()) return ctx.error;
  string.clear();
  if (p.is_zero()) return ctx.error;
  const uint32_t bits = Z1_BN_num_bits(p);
  const uint8_t width = window_width(p);
  const size_t max_pairs = ceil_div(bits, width) + 1;
  if (failed(ctx.record(string.allocate(ExponentReader::kHeaderSize + 2 * max_pairs, dmem)))) return ctx.error;

  // The pairs come last first, so they are laid from the end of the buffer, where the zeros are the final one.
  uint8_t* first = string.end() - 2;
  const auto prepend = [&](uint32_t power, uint32_t squarings) {
    *--first = static_cast<uint8_t>(squarings);
    *--first = static_cast<uint8_t>(power);
  };
  for (uint32_t bit = 0, squarings = 0; bit < bits;) {
    if (Z1_BN_is_bit_set(p, bit)) {
      prepend(window_at(p, bit, width), squarings);
      squarings = width;
      bit += width;
    } else {
      if (squarings == kMaxSquarings) prepend(0, std::exchange(squarings, 0));
      ++squarings;
      ++bit;
    }
  }

  uint8_t* const header = string.data();
  const uint8_t* const end = copy_bytes(header + ExponentReader::kHeaderSize, {first, string.end()});
  store<kBig>(header, static_cast<uint16_t>(end - header));
  header[2] = width;
  header[3] = static_cast<uint8_t>(1 << (width - 1));
  return ctx.error;
}

bool answer_trivial_power(Z1_BN& r, const Z1_BN& a, const Z1_BN* p, Z1_BN_CTX& ctx) {
  if (a.is_zero() || (p != nullptr && Z1_BN_get_ulong(*p) == 1)) {
    Z1_BN_copy(r, a, ctx);
  } else if (p != nullptr && p->is_zero()) {
    Z1_BN_set_word(r, 1, ctx);
  } else {
    return false;
  }
  return true;
}

}  // namespace velm
