/*
 * Checks signed big-number arithmetic against results recorded in arithmetic.rsp, whose sections
 * supply operands and expected values as hex text. Each operation is wrapped in a small function
 * that expect_result() can run on the parsed operands. Related operations check one another where
 * they can: comparison against the sign of a difference, adding a word against a full sum,
 * division by reciprocal against plain division. The last tests cover operands that have no answer
 * and allocations that fail, with errors passing through the context that the calls share.
 */
#include "bignum/reciprocal.h"
#include "fixture.h"

namespace velm::test {
namespace {

using Arithmetic = BignumTest;

TEST_F(Arithmetic, SumsProductsAndDivisorsMatchTheModel) {
  for (const Case& c : cases("arithmetic.rsp", "signed")) {
    SCOPED_TRACE(c.where);
    // Takes a function pointer because these four operations have the same signature. Squaring has
    // one operand and is checked on its own.
    const auto check = [&](const char* field, Sticky (*operation)(Z1_BN&, const Z1_BN&, const Z1_BN&, Z1_BN_CTX&)) {
      SCOPED_TRACE(field);
      expect_result(c.text(field), {c.text("A"), c.text("B")},
                    [&](Z1_BN& r, const Z1_BN* x) { return operation(r, x[0], x[1], ctx); });
    };
    check("Sum", Z1_BN_add);
    check("Difference", Z1_BN_sub);
    check("Product", Z1_BN_mul);
    check("Gcd", Z1_BN_gcd);
    expect_result(c.text("Square"), {c.text("A")}, [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_sqr(r, x[0], ctx); });

    Z1_BN a = number(c.text("A"));
    const Z1_BN b = number(c.text("B"));
    // The order of A and B must follow from A - B: less when the difference is negative, equal
    // when it is exactly "0".
    const int32_t order = Z1_BN_cmp(a, b, ctx);
    EXPECT_EQ(order < 0, c.text("Difference").starts_with('-'));
    EXPECT_EQ(order == 0, c.text("Difference") == "0");
    // A value of one word or none can also be added as a word. The word carries only the
    // magnitude, so the sign is passed separately.
    if (b.used <= 1) {
      EXPECT_OK(Z1_BN_add_signed_word(a, b.negative ? Sign::kMinus : Sign::kPlus, Z1_BN_get_ulong(b), ctx));
      EXPECT_EQ(text(a), c.text("Sum"));
    }
  }
}

TEST_F(Arithmetic, EveryDivisionMatchesTheModel) {
  for (const Case& c : cases("arithmetic.rsp", "signed")) {
    if (!c.has("Quotient")) continue;
    SCOPED_TRACE(c.where);
    const Z1_BN d = number(c.text("B"));
    Z1_BN_RECP_CTX recp(mem);
    // Prepared once for this divisor and used again by the reciprocal divisions below, which
    // therefore ignore x[1].
    ASSERT_OK(Z1_BN_RECP_CTX_set(recp, d, ctx));
    for (const bool by_reciprocal : {false, true}) {
      const auto divide = [&](Z1_BN* q, Z1_BN* r, const Z1_BN* x) {
        return by_reciprocal ? Z1_BN_div_recp(q, r, x[0], recp, ctx) : Z1_BN_div(q, r, x[0], x[1], ctx);
      };
      Z1_BN rest = stale();
      // The first call asks for quotient and remainder together, the second passes a null
      // quotient, and both must give the same remainder.
      expect_result(c.text("Quotient"), {c.text("A"), c.text("B")},
                    [&](Z1_BN& q, const Z1_BN* x) { return divide(&q, &rest, x); });
      EXPECT_EQ(text(rest), c.text("Remainder"));
      expect_result(c.text("Remainder"), {c.text("A"), c.text("B")},
                    [&](Z1_BN& r, const Z1_BN* x) { return divide(nullptr, &r, x); });
    }
    if (d.used == 1) {
      uint32_t rest = 0;
      // Only the magnitude of the divisor is passed, so the result is compared with the magnitude
      // of the remainder.
      EXPECT_OK(Z1_BN_mod_word(&rest, number(c.text("A")), d.words[0], ctx));
      EXPECT_EQ(rest, Z1_BN_get_ulong(number(c.text("Remainder"))));
    }
  }
}

TEST_F(Arithmetic, ShiftsAndBitsMatchTheModel) {
  for (const Case& c : cases("arithmetic.rsp", "shifts")) {
    SCOPED_TRACE(c.where);
    const uint32_t bits = c.number("Bits");
    expect_result(c.text("Left"), {c.text("A")},
                  [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_lshift(r, x[0], bits, ctx); });
    expect_result(c.text("Right"), {c.text("A")},
                  [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_rshift(r, x[0], bits, ctx); });

    Z1_BN a = number(c.text("A"));
    // Setting a bit changes nothing exactly when it was set before. For A = 5 and bit 1, Set is 7,
    // so the bit must read as clear.
    EXPECT_EQ(Z1_BN_is_bit_set(a, bits), c.text("Set") == c.text("A"));
    EXPECT_OK(Z1_BN_set_bit(a, bits, ctx));
    EXPECT_EQ(text(a), c.text("Set"));
    // These steps build on each other: the bit is cleared in the number that just had it set, and
    // the mask is applied to what that leaves.
    Z1_BN_clear_bit(a, bits);
    EXPECT_EQ(text(a), c.text("Cleared"));
    Z1_BN_mask_bits(a, bits);
    EXPECT_EQ(text(a), c.text("Masked"));
  }
}

TEST_F(Arithmetic, InversesAndJacobiSymbolsMatchTheModel) {
  for (const Case& c : cases("arithmetic.rsp", "modular")) {
    SCOPED_TRACE(c.where);
    const Z1_BN a = number(c.text("A"));
    const Z1_BN m = number(c.text("M"));
    if (c.has("Inverse")) {
      expect_result(c.text("Inverse"), {c.text("A"), c.text("M")},
                    [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_mod_inverse(r, x[0], x[1], ctx); });
    } else {
      Z1_BN r(mem);
      // A case without an Inverse field is one where A has none modulo M, and that must be
      // reported as such.
      expect_recorded(Z1_BN_mod_inverse(r, a, m, ctx), LayerStatus::kNoInverse);
    }
    if (c.has("Jacobi")) {
      // 2 is not a possible Jacobi symbol, which is -1, 0 or 1, so an output that was not written
      // shows up.
      int32_t symbol = 2;
      EXPECT_OK(Z1_BN_jacobi(a, m, ctx, &symbol));
      EXPECT_EQ(symbol, std::stoi(c.text("Jacobi")));
    }
  }
}

TEST_F(Arithmetic, ImpossibleOperandsAreRefused) {
  const Z1_BN zero(mem);
  const Z1_BN five = number("5");
  Z1_BN r = number("7");
  uint32_t rest = 0;
  expect_recorded(Z1_BN_mod(r, five, zero, ctx), LayerStatus::kDivisionByZero);
  expect_recorded(Z1_BN_mod_word(&rest, five, 0, ctx), LayerStatus::kDivisionByZero);
  expect_recorded(Z1_BN_mod_inverse(r, five, zero, ctx), LayerStatus::kDivisionByZero);
  expect_recorded(Z1_BN_usub(r, five, number("6"), ctx), LayerStatus::kBadParameter);
  // 100000000 is 2^32 and takes two words against the one of 5, so it is refused for its length,
  // whereas 6 has the same length and is merely larger.
  expect_recorded(Z1_BN_usub(r, five, number("100000000"), ctx), LayerStatus::kBadParameter);
  expect_recorded(Z1_BN_lshift(r, five, UINT32_MAX, ctx), LayerStatus::kNoMemory);
  // None of the refused operations may have touched the result.
  EXPECT_EQ(text(r), "7");
}

TEST_F(Arithmetic, FailedAllocationsAreReported) {
  const Z1_BN a = number("123456789abcdef0123456789abcdef1");
  const Z1_BN m = number("7fffffffffffffffffffffffffffffff");
  // Only the last status is returned. A failure in one of the earlier calls must therefore still
  // show there, through the context they share.
  expect_allocation_failures_reported([&](Z1_BN_CTX& fresh) {
    Z1_BN r(mem);
    int32_t symbol = 0;
    Z1_BN_jacobi(a, m, fresh, &symbol);
    Z1_BN_gcd(r, a, m, fresh);
    Z1_BN_mod_inverse(r, a, m, fresh);
    return Z1_BN_mod_mul(r, r, a, m, fresh);
  });
}

}  // namespace
}  // namespace velm::test
