// The fields, the group law and the comb, on each of the three curves.
#include <map>
#include <sstream>

#include "../bignum/fixture.h"
#include "ec/curves.h"
#include "ec/field.h"
#include "ec/jacobian.h"
#include "ec/tables/tables.h"

namespace velm::test {
namespace {

// The tests reach a curve only through these pointers. The rows of kCurves are filled by position,
// and the functions for G and for Q share their types, so two swapped entries would still compile.
struct Curve {
  const char* name;
  LayerStatus (*set_g)(Z1_BN_EC_CTX& ec);
  LayerStatus (*set_q)(Z1_BN_EC_CTX& ec);
  Sticky (*get_g)(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
  Sticky (*get_q)(Z1_BN_EC_POINT& point, Z1_BN_CTX& ctx);
  Sticky (*set_base_g)(Z1_BN_EC_CTX& ec);
  Sticky (*set_base_q)(Z1_BN_EC_CTX& ec);
  Sticky (*set_curve)(Z1_BN_EC_CTX& ec, const Z1_BN_EC_METH* meth);
  const Z1_BN_EC_METH* (*meth)();
  LayerStatus (*set_g_table)(Z1_BN_EC_CTX& ec);
  LayerStatus (*set_q_table)(Z1_BN_EC_CTX& ec);
  uint32_t (*g_table_length)();
  uint32_t (*q_table_length)();
  // Counts bytes. For P-256, 33090 is a header of 2 bytes and 517 points of 64 bytes, which fits
  // 43 rows of 12 points and one closing point.
  uint32_t table_length;
  const Bytes& table;
  // The bits of the scalar that one row of the table covers. Width times rows must not fall short
  // of the scalars in use: 6 * 43 = 258, 5 * 77 = 385 and 5 * 105 = 525 bits.
  uint32_t width;
  uint32_t rows;
};

const Curve kCurves[] = {
    {"P-256", Z1_BN_EC_CTX_set_p256_base_fast, Z1_BN_EC_CTX_set_p256_base_q_fast, Z1_BN_EC_get_p256_base,
     Z1_BN_EC_get_p256_base_q, Z1_BN_EC_CTX_set_p256_base, Z1_BN_EC_CTX_set_p256_base_q, Z1_BN_EC_CTX_set_p256,
     Z1_BN_EC_METH_p256_fast, Z1_BN_EC_CTX_set_p256_accel_table_fast, Z1_BN_EC_CTX_set_p256q_accel_table_fast,
     Z1_BN_EC_CTX_get_p256_accel_table_fast_len, Z1_BN_EC_CTX_get_p256q_accel_table_fast_len, 33090, p256AccelTableFast,
     6, 43},
    {"P-384", Z1_BN_EC_CTX_set_p384_base_fast, Z1_BN_EC_CTX_set_p384_base_q_fast, Z1_BN_EC_get_p384_base,
     Z1_BN_EC_get_p384_base_q, Z1_BN_EC_CTX_set_p384_base, Z1_BN_EC_CTX_set_p384_base_q, Z1_BN_EC_CTX_set_p384,
     Z1_BN_EC_METH_p384_fast, Z1_BN_EC_CTX_set_p384_accel_table_fast, Z1_BN_EC_CTX_set_p384q_accel_table_fast,
     Z1_BN_EC_CTX_get_p384_accel_table_fast_len, Z1_BN_EC_CTX_get_p384q_accel_table_fast_len, 44450, p384AccelTableFast,
     5, 77},
    {"P-521", Z1_BN_EC_CTX_set_p521_base_fast, Z1_BN_EC_CTX_set_p521_base_q_fast, Z1_BN_EC_get_p521_base,
     Z1_BN_EC_get_p521_base_q, Z1_BN_EC_CTX_set_p521_base, Z1_BN_EC_CTX_set_p521_base_q, Z1_BN_EC_CTX_set_p521,
     Z1_BN_EC_METH_p521_fast, Z1_BN_EC_CTX_set_p521_accel_table_fast, Z1_BN_EC_CTX_set_p521q_accel_table_fast,
     Z1_BN_EC_CTX_get_p521_accel_table_fast_len, Z1_BN_EC_CTX_get_p521q_accel_table_fast_len, 83294, p521AccelTableFast,
     5, 105},
};

class CurveTest : public BignumTest, public testing::WithParamInterface<size_t> {
 protected:
  // The member curve is already bound when this body runs. Each test so begins with a context that
  // is ready to multiply G; one that provokes an error or swaps the table has to initialise ec
  // again before it goes on.
  CurveTest() {
    Z1_BN_EC_CTX_init(ec, mem);
    EXPECT_OK(curve.set_g(ec));
  }
  // Whatever raises the depth of ec.bn_ctx has to lower it again, on the error paths too, since
  // the tests of refused input end here as well.
  ~CurveTest() override { EXPECT_EQ(ec.bn_ctx.depth, 0U); }

  std::vector<Case> vectors(const std::string& file) const { return cases("../ec/" + file, curve.name); }

  // The residue of a lazy element, which must be within its bound.
  std::string residue(Z1_BN& element) {
    // Must come before the finishing step, which changes the element in place. The bound is on the
    // bits and not on the value, so an element from the prime up to 2^prime_bits - 1 passes.
    EXPECT_LE(Z1_BN_num_bits(element), ec.prime_bits);
    z1_bn_ec_mod_finish(element, ec);
    EXPECT_OK(ec.error());
    return text(element);
  }

  // Z is part of the text, so two texts agree only for the same representation. A projective point
  // has to go through affine() before it is compared.
  static std::string text_of(const Z1_BN_EC_POINT& p) {
    return text(p.coord_x) + " " + text(p.coord_y) + " " + text(p.coord_z) + (p.infinity ? " infinity" : "");
  }

  // Changes p itself. A caller that goes on with the point goes on with its affine form, which is
  // still the same point.
  std::string affine(Z1_BN_EC_POINT& p) {
    EXPECT_OK(Z1_BN_EC_proj_to_affine(p, ec));
    return text_of(p);
  }

  // Multiplies whatever point the table now in ec stands for, G or Q, and not a point that the
  // caller names.
  Z1_BN_EC_POINT times(const Z1_BN& k) {
    Z1_BN_EC_POINT p(mem);
    EXPECT_OK(Z1_BN_EC_CTX_scalar_mult(p, k, nullptr, ec));
    return p;
  }

  // k * G, where k may be negative, with the given Z.
  Z1_BN_EC_POINT scaled(int k, std::string_view z) {
    // The digits are written in decimal and number() reads hexadecimal, so k must stay between -9
    // and 9.
    Z1_BN_EC_POINT p = times(number(std::to_string(std::abs(k))));
    // The negative of (x, y) is (x, prime - y).
    if (k < 0) Z1_BN_usub(p.coord_y, ec.prime, p.coord_y, ctx);
    p.coord_z = number(z);
    // In Jacobian coordinates x = X / Z^2 and y = Y / Z^3, so X takes the factor twice and Y three
    // times. With Z = 5 they grow by 25 and 125, and the point stays the same. At infinity X and Y
    // stay zero and only Z changes.
    for (Z1_BN* c : {&p.coord_x, &p.coord_x, &p.coord_y, &p.coord_y, &p.coord_y}) {
      EXPECT_OK(Z1_BN_mod_mul(*c, *c, p.coord_z, ec.prime, ctx));
    }
    return p;
  }

  // The flag decides, not the coordinates: infinity in its normal form has a Z of 1 like any
  // affine point.
  static constexpr const char* kInfinity = "0 0 1 infinity";

  const Curve& curve = kCurves[GetParam()];
  Z1_BN_EC_CTX ec;
};

// A case holds the operands A and perhaps B, and under the name of each operation the result of
// the model. A name that is absent is passed over, so a case need not cover them all.
TEST_P(CurveTest, FieldOperationsHoldAtTheEdges) {
  for (const Case& c : vectors("field.rsp")) {
    SCOPED_TRACE(c.where);
    // Each operation gets operands of its own, with rubbish above their words in use.
    const auto expect = [&](const char* name, auto operation) {
      if (!c.has(name)) return;
      // 160 digits fill 20 words, while the largest prime needs 17. The shorter copies that follow
      // leave the old words standing above the new value, where an operation that reads too far
      // would pick them up.
      Z1_BN r = stale(), a = number(std::string(160, 'f')), b = number(std::string(160, 'f'));
      Z1_BN_copy(a, number(c.text("A")), ctx);
      if (c.has("B")) Z1_BN_copy(b, number(c.text("B")), ctx);
      EXPECT_EQ(residue(operation(r, a, b)), c.text(name)) << name;
    };
    using N = Z1_BN&;
    // The comma drops what the call returns, since residue() looks for the error in ec afterwards.
    expect("Sum", [&](N r, N a, N b) -> N { return z1_bn_ec_mod_add(r, a, b, ec), r; });
    // The result goes into the first operand here and into the second one in the next check, so
    // both ways of sharing storage with an input are covered.
    expect("Difference", [&](N, N a, N b) -> N { return z1_bn_ec_mod_sub(a, a, b, ec), a; });
    expect("Reverse", [&](N, N a, N b) -> N { return z1_bn_ec_mod_sub(a, b, a, ec), a; });
    expect("Product", [&](N r, N a, N b) -> N { return z1_bn_ec_mod_mul(r, a, b, ec), r; });
    expect("Square", [&](N r, N a, N) -> N { return z1_bn_ec_mod_sqr(r, a, ec), r; });
    expect("Twice", [&](N r, N a, N) -> N { return z1_bn_ec_mod_lshift1(r, a, ec), r; });
    expect("FourTimes", [&](N, N a, N) -> N { return z1_bn_ec_mod_lshift2(a, a, ec), a; });
    expect("Half", [&](N, N a, N) -> N { return z1_bn_ec_mod_halve(a, ec), a; });
    expect("LessOne", [&](N, N a, N) -> N { return z1_bn_ec_mod_sub_one(a, ec), a; });

    // The inverse depends on A alone, so it is checked only in the cases without B.
    if (c.has("B")) continue;
    Z1_BN inverse = stale();
    // The result is compared without a finishing step, so the inversion has to return a fully
    // reduced number, unlike the lazy operations above.
    const LayerStatus status = ec.meth->field_inv(inverse, number(c.text("A")), ec.prime, ctx);
    expect_recorded(status, c.has("Inverse") ? LayerStatus::kOk : LayerStatus::kNoInverse);
    if (c.has("Inverse")) {
      EXPECT_EQ(text(inverse), c.text("Inverse"));
    }
  }
}

TEST_P(CurveTest, MultiplesOfBothPointsMatchTheModel) {
  for (const std::string point : {"G", "Q"}) {
    // Swaps the table in a context that is already set up, without initialising it again.
    ASSERT_OK((point == "G" ? curve.set_g : curve.set_q)(ec));
    for (const Case& c : vectors("multiples.rsp")) {
      // GX answers for both points: the order of these curves is prime, so K * G and K * Q reach
      // infinity at the same K.
      const std::string expected = c.has("GX") ? c.text(point + "X") + " " + c.text(point + "Y") + " 1" : kInfinity;
      EXPECT_EQ(text_of(times(number(c.text("K")))), expected) << point << " at " << c.where;
    }
  }
}

TEST_P(CurveTest, TheStepsOfTheSetUpGiveTheSameMultiples) {
  EXPECT_EQ(curve.g_table_length(), curve.table_length);
  EXPECT_EQ(curve.q_table_length(), curve.table_length);
  EXPECT_EQ(curve.table.size(), curve.table_length);
  const Case random = vectors("multiples.rsp").back();  // a random scalar
  for (const std::string point : {"G", "Q"}) {
    // Drops what the constructor loaded. With that table still in place, a step that does nothing
    // would go unnoticed.
    Z1_BN_EC_CTX_init(ec, mem);
    ASSERT_OK(curve.set_curve(ec, curve.meth()));
    EXPECT_EQ(ec.meth, curve.meth());
    // Skips the "P-" of the name, so "P-256" gives 256.
    EXPECT_EQ(ec.prime_bits, std::stoul(curve.name + 2));
    // No base point is set on this path: the table alone decides whether multiples of G or of Q
    // come out.
    ASSERT_OK((point == "Q" ? curve.set_q_table : curve.set_g_table)(ec));
    EXPECT_EQ(text_of(times(number(random.text("K")))),
              random.text(point + "X") + " " + random.text(point + "Y") + " 1")
        << point;
  }
  Z1_BN_EC_CTX_init(ec, mem);
  EXPECT_EQ(curve.set_curve(ec, nullptr), LayerStatus::kNullArgument);
  Z1_BN_EC_CTX_init(ec, mem);
}

TEST_P(CurveTest, BasePointsAreTheFixedPointsOfTheModel) {
  const Case one = vectors("multiples.rsp")[1];
  ASSERT_EQ(one.text("K"), "1");
  for (const std::string point : {"G", "Q"}) {
    const std::string expected = one.text(point + "X") + " " + one.text(point + "Y") + " 1";
    // Starts at infinity, so a getter that fills in the coordinates but leaves the flag set is
    // caught by the text.
    Z1_BN_EC_POINT read = scaled(0, "1");
    EXPECT_OK((point == "G" ? curve.get_g : curve.get_q)(read, ctx));
    EXPECT_EQ(text_of(read), expected) << point;
    EXPECT_OK((point == "G" ? curve.set_base_g : curve.set_base_q)(ec));
    EXPECT_EQ(text_of(ec.base), expected) << point << " in the context";
  }
  // An error already in the context stops the getter before it writes, and the same error comes
  // back.
  ctx.error = LayerStatus::kNoMemory;
  Z1_BN_EC_POINT untouched(mem);
  EXPECT_EQ(curve.get_g(untouched, ctx), LayerStatus::kNoMemory);
  EXPECT_TRUE(untouched.coord_x.is_zero());
  ctx.error = LayerStatus::kOk;
}

// The shapes that no stored table has: two passes with several multipliers, and eight passes with one. A pass of
// weight m = passes + 1 - q is added m times when the running sums of the passes are added up. The entries and the
// multiples come from the model.
TEST_P(CurveTest, TablesOfTwoAndEightPassesAddUpToTheMultiple) {
  std::map<std::string, Case> model;
  for (const Case& c : vectors("shapes.rsp")) model.emplace(c.text("K"), c);
  const auto multiple = [&](uint32_t k) -> const Case& {
    // The key is K as the file writes it, so the file must have lower-case digits without leading
    // zeros.
    const auto found = model.find((std::ostringstream() << std::hex << k).str());
    EXPECT_NE(found, model.end()) << "the model has no multiple " << k;
    // A missing multiple has already failed the test; the first one stands in because a reference
    // has to be returned.
    return found != model.end() ? found->second : model.begin()->second;
  };

  struct Shape {
    uint8_t header;
    uint32_t width;
    // With weights 1 and 2, {1, 3, 4} gives each window value from 1 to 4, with 2 = 2 * 1. A
    // larger one can be had with a carry into the next row, as 5 = 8 - 3. With weights 1 to 8, the
    // multiplier 1 alone is enough for a window of 4 bits.
    std::vector<uint32_t> multipliers;
  };
  const Shape kShapes[] = {
      {0x09, 3, {1, 3, 4}},
      {0x05, 2, {1}},  // one pass is read as two
      {0x09, 6, {1, 3, 4, 5, 7, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21, 23, 25, 27, 28, 29, 31}},
      {0x21, 4, {1}},
  };
  constexpr uint32_t kRows = 3;
  for (const Shape& shape : kShapes) {
    // The number of passes stands above the two lowest bits: 0x09 gives 2, 0x21 gives 8, and the 1
    // of 0x05 is raised to 2.
    const uint32_t passes = std::max(shape.header >> 2, 2);
    Data table = {shape.header, static_cast<uint8_t>(1U << shape.width)};
    const auto add_entry = [&](uint32_t k) { table = table + multiple(k).bytes("GX") + multiple(k).bytes("GY"); };
    for (uint32_t row = 0; row < kRows; ++row) {
      // The product binds before the shift. For width 3, row 2 and multiplier 3 the entry is 3 <<
      // 6 = 192 times the point.
      for (const uint32_t multiplier : shape.multipliers) add_entry(multiplier << shape.width * row);
    }
    const uint32_t reach = 1U << (shape.width * kRows);
    // One entry closes the table above the last row. The scalar reach itself needs it, and reach -
    // 1 can then be had as reach less 1.
    add_entry(reach);

    for (const uint32_t k : {1U, 2U, reach / 2 - 1, reach - 1, reach, 0x2d5U % reach, 0x3fU % reach}) {
      SCOPED_TRACE(testing::Message() << "header " << int{shape.header} << ", k = " << k);
      // The number is built over this word and needs a variable that can be written to and
      // outlives the call, which the constant k cannot give.
      uint32_t word = k;
      ASSERT_OK(Z1_BN_EC_ACCEL_CTX_set_accel_table(ec.accel, table));
      ASSERT_OK(Z1_BN_EC_ACCEL_CTX_set_scalar(ec.accel, Z1_BN({&word, 1})));
      Z1_BN_EC_POINT running = scaled(0, "1"), total = scaled(0, "1");
      // The point running is not cleared between passes. With two passes, an entry added in the
      // first is in both sums and counts twice, and one added in the second counts once.
      for (uint32_t q = 1; q <= passes; ++q) {
        ASSERT_OK(Z1_BN_EC_CTX_do_pass(running, q, ec.accel, ec));
        ASSERT_OK(Z1_BN_EC_proj_add(total, running, ec));
      }
      const Case& expected = multiple(k);
      // Read and written again to drop leading zeros, as the coordinates must have their full
      // width for the table.
      EXPECT_EQ(affine(total), text(number(expected.text("GX"))) + " " + text(number(expected.text("GY"))) + " 1");
    }
    uint32_t beyond = reach + 1;
    EXPECT_EQ(Z1_BN_EC_ACCEL_CTX_set_scalar(ec.accel, Z1_BN({&beyond, 1})), LayerStatus::kRefused);
    Z1_BN_EC_POINT r(mem);
    EXPECT_EQ(Z1_BN_EC_scalar_mult_accel_4_pass(r, number("1"), nullptr, ec), LayerStatus::kRefused)
        << "the multiplication combines four passes only";
    EXPECT_TRUE(r.infinity);
    // The refusals stay in the context, so the next shape needs a fresh one.
    Z1_BN_EC_CTX_init(ec, mem);
    ASSERT_OK(curve.set_g(ec));
  }
}

TEST_P(CurveTest, EveryWindowValueGivesTheNextMultiple) {
  Z1_BN_EC_POINT g = scaled(1, "1"), sum = scaled(0, "1");
  // Goes to twice the radix, 128 for P-256, so that each value of the lowest window occurs and the
  // next row joins in. The sum comes from additions alone and owes nothing to the table.
  for (uint32_t k = 1; k <= (2U << curve.width); ++k) {
    ASSERT_OK(Z1_BN_EC_proj_add(sum, g, ec));
    uint32_t word = k;
    EXPECT_EQ(text_of(times(Z1_BN({&word, 1}))), affine(sum)) << k;
  }
}

TEST_P(CurveTest, GroupLawHoldsInEveryScaling) {
  // Unlike points, equal ones that need a doubling, opposite ones that cancel, and infinity on
  // either side or both.
  const std::pair<int, int> kPairs[] = {{2, 5}, {3, 3}, {3, -3}, {0, 4}, {4, 0}, {0, 0}};
  for (const char* z1 : {"1", "c0ffee123456789"}) {
    for (const char* z2 : {"1", "c0ffee123456789", "7"}) {
      for (const auto& [i, j] : kPairs) {
        Z1_BN_EC_POINT p = scaled(i, z1), q = scaled(j, z2);
        EXPECT_OK(Z1_BN_EC_proj_add(p, q, ec));
        EXPECT_EQ(affine(p), text_of(scaled(i + j, "1"))) << i << " + " << j << " with Z " << z1 << " and " << z2;
      }
    }
    Z1_BN_EC_POINT p = scaled(3, z1);
    // Here both operands are one object, so the sum is written over its own inputs.
    EXPECT_OK(Z1_BN_EC_proj_add(p, p, ec));
    EXPECT_EQ(affine(p), text_of(scaled(6, "1")));
  }
}

TEST_P(CurveTest, ScalarBeyondTheTableIsRefused) {
  // The table reaches 2^(width * rows) itself. Bit 0 makes the smallest scalar beyond it, and the
  // others lie higher up, 4000 far above.
  for (const uint32_t extra_bit : {0U, curve.width * curve.rows + 1, 4000U}) {
    Z1_BN_EC_CTX_init(ec, mem);
    ASSERT_OK(curve.set_g(ec));
    Z1_BN k(mem);
    Z1_BN_set_bit(k, curve.width * curve.rows, ctx);
    Z1_BN_set_bit(k, extra_bit, ctx);
    // Starts as G, so the flag checked below must come from the refused call.
    Z1_BN_EC_POINT r = scaled(1, "1");
    EXPECT_EQ(Z1_BN_EC_CTX_scalar_mult(r, k, nullptr, ec), LayerStatus::kRefused);
    EXPECT_TRUE(r.infinity);
    EXPECT_EQ(Z1_BN_EC_CTX_scalar_mult(r, number("1"), nullptr, ec), LayerStatus::kRefused) << "the error stays";
  }
}

TEST_P(CurveTest, UnusableTablesAreRefused) {
  const Data good(curve.table.begin(), curve.table.end());
  Data wrong_radix = good;
  // The stored tables have a radix of 64 or 32, so 16 contradicts the rest of the table.
  wrong_radix[1] = 16;
  for (const Data& table : {wrong_radix, Data(good.begin(), good.end() - 1), Data{0x11, 32}, Data{0x11}}) {
    EXPECT_EQ(Z1_BN_EC_CTX_set_accel_info(ec, table, Z1_BN_EC_scalar_mult_accel_4_pass), LayerStatus::kRefused);
  }
  Z1_BN_EC_POINT r(mem);
  EXPECT_EQ(Z1_BN_EC_CTX_scalar_mult(r, number("1"), nullptr, ec), LayerStatus::kRefused);
  Z1_BN_EC_CTX_init(ec, mem);
  EXPECT_EQ(Z1_BN_EC_CTX_scalar_mult(r, number("1"), nullptr, ec), LayerStatus::kNoMethod);
}

TEST_P(CurveTest, ProjectiveTableOfAnotherShapeGivesTheSameMultiples) {
  // 0x13 >> 2 is 4 passes. The entries below have three coordinates instead of two.
  constexpr uint8_t kFourPassesProjective = 0x13;
  Data table = {kFourPassesProjective, 8};
  // With a Z other than 1, a reader that ignored the third coordinate would get wrong points.
  Z1_BN_EC_POINT entry = scaled(1, "5");
  for (int row = 0; row <= 2; ++row) {
    for (Z1_BN* c : {&entry.coord_x, &entry.coord_y, &entry.coord_z}) {
      Data field(byte_length(ec.prime));
      z1_bn_ec_mod_finish(*c, ec);
      ASSERT_OK(write_padded(field, *c, ctx));
      table = table + field;
    }
    // Three doublings make each entry 8 times the last, so the table holds 1, 8 and 64 times G.
    // The scalar 3b, or 59, can be had as 64 - 8 + 3, and 40 is the closing entry itself.
    for (int i = 0; i < 3; ++i) ASSERT_OK(Z1_BN_EC_proj_double(entry, ec));
  }
  for (const char* k : {"1", "1d", "3b", "40"}) {
    // The last round left the projective table in place, and the expected value must come from the
    // stored one.
    ASSERT_OK(curve.set_g(ec));
    const std::string expected = text_of(times(number(k)));
    ASSERT_OK(Z1_BN_EC_CTX_set_accel_info(ec, table, Z1_BN_EC_scalar_mult_accel_4_pass));
    EXPECT_EQ(text_of(times(number(k))), expected) << k;
  }
}

TEST_P(CurveTest, AllocationFailuresAreReported) {
  const Z1_BN k = number("123456789abcdef0fedcba9876543210");
  expect_allocation_failures_reported([&](Z1_BN_CTX& /*fresh*/) {
    // Made anew for each attempt, so a failure can strike while the context is created, set up or
    // used, and the owner frees it on each of these paths.
    Owned<Z1_BN_EC_CTX> fresh;
    TRY(Z1_BN_EC_CTX_new(fresh.out(), mem));
    TRY(curve.set_q(*fresh));
    Z1_BN_EC_POINT r(mem);
    return Z1_BN_EC_CTX_scalar_mult(r, k, nullptr, *fresh);
  });
}

using UncheckedSubtraction = BignumTest;

TEST_F(UncheckedSubtraction, DropsTheBorrowAndKeepsOneWord) {
  struct Row {
    const char* a;
    const char* b;
    const char* difference;
  };
  // The first number has 17 digits and so three words. Equal operands leave a single word of zero,
  // which text() tells apart from a plain number.
  const Row kRows[] = {
      {"30000000000000005", "1", "30000000000000004"},
      {"30000000000000005", "20000000000000005", "10000000000000000"},
      {"30000000000000005", "30000000000000005", "one zero word"},
      {"5", "7", "fffffffe"},                          // the borrow out is dropped
      {"10000000000000000", "1", "ffffffffffffffff"},  // a borrow through every word but the top
  };
  for (const Row& row : kRows) {
    for (const bool in_place : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.a << " - " << row.b << (in_place ? " into b" : ""));
      const Z1_BN a = number(row.a);
      Z1_BN b = stale(), r = stale();
      ASSERT_OK(zero_extend(b, a.used, ctx));  // rubbish above the words in use of b
      // Fills the room above the value of b, so words beyond its words in use must count as zero
      // and not be read.
      std::fill_n(b.words, a.used, 0xa5a5a5a5);
      Z1_BN_copy(b, number(row.b), ctx);
      // The subtraction makes no room of its own, so the result needs as many words as a
      // beforehand.
      ASSERT_OK(z0_bn_wexpand2(r, a.used, OldValue::kKeep, ctx));
      z0_bn_sub_no_check(a, b, in_place ? b : r);
      EXPECT_EQ(text(in_place ? b : r), row.difference);
    }
  }
  Z1_BN a = number("30000000000000005"), b = number("1"), r(mem);
  z0_bn_sub_no_check(a, b, r);
  EXPECT_EQ(r.words, nullptr) << "a result without room is not written";
}

// GoogleTest allows no hyphen in a test's name, so "P-256" becomes "P256".
INSTANTIATE_TEST_SUITE_P(Nist, CurveTest, testing::Range<size_t>(0, std::size(kCurves)),
                         [](const auto& row) { return "P" + std::string(kCurves[row.param].name + 2); });

}  // namespace
}  // namespace velm::test
