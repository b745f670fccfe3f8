/*
 * Checks modular exponentiation in its several forms against powers.rsp and against small numbers
 * worked by hand. The fixture binds a library object to the context, and from it set_modulus()
 * picks a multiplication method that suits the size of the modulus. An exponentiation context then
 * holds modulus, method and recoded exponent between calls, so the order of calls matters: a
 * modulus comes first, and changing the method drops the exponent. Lower layers, the exponent
 * strings and Montgomery products, are tested directly.
 */
#include "bignum/exponentiation.h"

#include "bignum/exponent_string.h"
#include "bignum/multiplier.h"
#include "bignum/reciprocal.h"
#include "fixture.h"

namespace velm::test {
namespace {

class Exponentiation : public BignumTest {
 protected:
  Exponentiation() {
    EXPECT_OK(Z1_BN_LIB_new(lib.out(), mem));
    // Without this lookup the context has no choice of methods and falls back to the general one,
    // as a later test shows.
    Z1_BN_LIB_set_bnme_lookup(*lib, Z1_BN_BNME_lookup_fast);
    Z1_BN_CTX_set_bnlib(ctx, lib.get());
  }

  // Gives 2^(bits-1) + 1, which is odd and exactly that many bits long for two bits or more: 2
  // gives 3.
  Z1_BN odd_modulus(uint32_t bits) {
    Z1_BN m = number("1");
    EXPECT_OK(Z1_BN_set_bit(m, bits - 1, ctx));
    return m;
  }

  Owned<Z1_BN_LIB> lib;
  Z1_BN_ME_CTX me{mem};
};

TEST_F(Exponentiation, EveryMethodMatchesTheModel) {
  for (const Case& c : cases("powers.rsp", "single")) {
    SCOPED_TRACE(c.where);
    const Z1_BN m = number(c.text("M"));
    // These methods work in Montgomery form, which needs an odd modulus.
    if (!m.is_odd()) continue;
    for (const Z1_BN_ME_METH* meth : {Z1_BN_ME_METH_word(), Z1_BN_ME_METH_rec8_word16(), Z1_BN_ME_METH_rec8_word32(),
                                      Z1_BN_ME_METH_rec8_word64()}) {
      SCOPED_TRACE(meth->name);
      const LayerStatus status = Z1_BN_ME_CTX_set(me, kSetModulus, m, meth, 0, ctx);
      // A method with a fixed width takes any modulus that fits and must refuse a longer one. A
      // width of 0 means that there is no such limit.
      if (meth->fixed_words != 0 && m.used > meth->fixed_words) {
        expect_recorded(status, LayerStatus::kBadParameter);
        continue;
      }
      // The exponent is passed explicitly here; a null pointer would ask for the one kept in the
      // context.
      expect_result(c.text("Power"), {c.text("A"), c.text("P")},
                    [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_ME_CTX_mod_exp(me, r, x[0], &x[1], ctx); });
    }
  }
}

TEST_F(Exponentiation, TheFreeStandingFormsMatchTheModel) {
  for (const Case& c : cases("powers.rsp", "single")) {
    SCOPED_TRACE(c.where);
    // Even moduli are not skipped here, since these two forms have to handle them as well.
    expect_result(c.text("Power"), {c.text("A"), c.text("P"), c.text("M")},
                  [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_mod_exp(r, x[0], x[1], x[2], ctx); });
    Z1_BN_RECP_CTX recp(mem);
    Z1_BN_RECP_CTX_set(recp, number(c.text("M")), ctx);
    expect_result(c.text("Power"), {c.text("A"), c.text("P")},
                  [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_mod_exp_recp_small(r, x[0], x[1], recp, ctx); });
  }
  for (const Case& c : cases("powers.rsp", "double")) {
    SCOPED_TRACE(c.where);
    expect_result(c.text("Product"), {c.text("A1"), c.text("P1"), c.text("A2"), c.text("P2"), c.text("M")},
                  [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_mod_exp2_mont(r, x[0], x[1], x[2], x[3], x[4], ctx); });
  }
}

TEST_F(Exponentiation, ZeroAndOneAreAnsweredWithoutReduction) {
  const Z1_BN odd = number("7");
  const Z1_BN even = number("8");
  set_modulus(me, odd, ctx);
  // The columns are base, exponent and expected power. 0 to the power 0 is 0 here, not 1, and 9 to
  // the power 1 stays 9 although 9 mod 7 is 2. Callers must not count on a reduced result in these
  // cases.
  for (const auto& [a, p, power] : {std::array{"0", "0", "0"}, {"0", "5", "0"}, {"9", "0", "1"}, {"9", "1", "9"}}) {
    expect_result(power, {a, p},
                  [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_ME_CTX_mod_exp(me, r, x[0], &x[1], ctx); });
    expect_result(power, {a, p}, [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_mod_exp(r, x[0], x[1], odd, ctx); });
    expect_result(power, {a, p}, [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_mod_exp(r, x[0], x[1], even, ctx); });
  }
}

TEST_F(Exponentiation, TheBindingChoosesTheMethodBySize) {
  // A fixed method is chosen when the modulus takes exactly its number of 32-bit words: 481 to 512
  // bits are 16 words, 993 to 1024 are 32 and 2017 to 2048 are 64. 480 bits are 15 words and get
  // the general method.
  const std::pair<uint32_t, const char*> choices[] = {
      {2, "Word"},    {480, "Word"},       {481, "word 8r16"},  {512, "word 8r16"}, {513, "Word"},
      {992, "Word"},  {993, "word 8r32"},  {1024, "word 8r32"}, {1025, "Word"},     {2016, "Word"},
      {2049, "Word"}, {2017, "word 8r64"}, {2048, "word 8r64"},
  };
  for (const auto& [bits, name] : choices) {
    ASSERT_OK(set_modulus(me, odd_modulus(bits), ctx));
    EXPECT_STREQ(me.meth->name, name) << bits;
  }
  // By size this would be "word 8r16". The method kept is the one from the last row above, so that
  // row has to stay last.
  ASSERT_OK(Z1_BN_ME_CTX_set(me, kSetModulus, odd_modulus(512), nullptr, kKeepMethod, ctx));
  EXPECT_STREQ(me.meth->name, "word 8r64");
  expect_recorded(set_modulus(me, number("0"), ctx), LayerStatus::kMissingValue);

  const Z1_BN_ME_METH* by_words = nullptr;
  EXPECT_OK(Z1_BN_BNME_lookup_fast(nullptr, &by_words, 16, 0, nullptr));
  EXPECT_EQ(by_words, Z1_BN_ME_METH_rec8_word16());

  Z1_BN_CTX_set_bnlib(ctx, nullptr);
  ASSERT_OK(set_modulus(me, odd_modulus(1024), ctx));
  EXPECT_STREQ(me.meth->name, "Word");
}

TEST_F(Exponentiation, TheExponentIsKeptUntilTheMethodChanges) {
  const Z1_BN two = number("2");
  Z1_BN r(mem);
  const auto cached_power = [&] { return Z1_BN_ME_CTX_mod_exp(me, r, two, nullptr, ctx); };
  // Recoding an exponent needs a method, and only setting a modulus provides one.
  expect_recorded(set_exponent(me, two, ctx), LayerStatus::kNoMethod);
  expect_recorded(cached_power(), LayerStatus::kNoMethod);
  set_modulus(me, number("65"), ctx);
  expect_recorded(cached_power(), LayerStatus::kNotInitialised);
  EXPECT_EQ(Z1_BN_ME_CTX_set(me, 2, two, nullptr, 0, ctx), LayerStatus::kBadValue);

  set_exponent(me, number("a"), ctx);
  // The exponent, hex a, was set under the modulus 65. The new modulus uses the same method, so
  // the exponent stays usable: 2^10 mod 1001 is 23, hex 17.
  set_modulus(me, number("3e9"), ctx);
  EXPECT_OK(cached_power());
  EXPECT_EQ(text(r), "17");  // 1024 mod 1001
  // A repeated call must work from what is already prepared, without allocating.
  const size_t allocations = tracking::allocations();
  EXPECT_OK(cached_power());
  EXPECT_EQ(tracking::allocations(), allocations);

  // An explicit exponent also replaces the one kept, so the next call gives 2^2.
  Z1_BN_ME_CTX_mod_exp(me, r, two, &two, ctx);
  EXPECT_OK(cached_power());
  EXPECT_EQ(text(r), "4");
  // 16 words select a different method, and the exponent recoded for the old one is dropped.
  set_modulus(me, odd_modulus(512), ctx);
  expect_recorded(cached_power(), LayerStatus::kNotInitialised);
}

TEST_F(Exponentiation, ExponentsAreRecodedIntoWindows) {
  // After six octets come pairs of a value to multiply by and a number of squarings, ended by
  // 0000. For 5 they are 01 02 and 01 00: take 1, square twice, multiply by 1. The third and
  // fourth octets are the window width and its count of odd powers, such as 4 and 8. A pair holds
  // at most 255 squarings, so 2^300 is split into 45 (2d) and 255 (ff).
  const std::pair<std::string, const char*> strings[] = {
      {"5", "000c 0101 0000 0102 0100 0000"},
      {"10001", "000c 0101 0000 0110 0100 0000"},
      {"10000000000000001", "000c 0304 0000 0140 0100 0000"},
      {"b" + std::string(30, '0') + "7", "000c 0408 0000 0b7c 0700 0000"},
      {"1" + std::string(75, '0'), "000c 0510 0000 012d 00ff 0000"},
  };
  for (const auto& [exponent, hex] : strings) {
    Buffer string;
    ASSERT_OK(Z1_BN_gen_exp_bits(number(exponent), string, mem, ctx));
    const Data expected = from_hex(hex);
    // The buffer may be longer than the string, so only the expected part is compared.
    ASSERT_GE(string.size(), expected.size());
    EXPECT_EQ(to_hex(Bytes(string).first(expected.size())), to_hex(expected));
  }
}

TEST_F(Exponentiation, MontgomeryFormHasOneWordOfRForEachWordOfTheModulus) {
  const Z1_BN m = number("fffffffb");  // R = 5
  Z1_BN_MONT_CTX mont(mem);
  ASSERT_OK(Z1_BN_MONT_CTX_set_word(mont, m, ctx));
  // R is 2^32, which is 5 modulo m, and its square is 25, hex 19. A product is divided by R: 3 *
  // 25 / 5 = 15 brings 3 into Montgomery form, and 15 * 1 / 5 brings it back.
  EXPECT_EQ(text(mont.rsq), "19");
  const auto product = [&](Z1_BN& r, const Z1_BN* x) { return Z1_BN_mod_mul_mont(r, x[0], x[1], mont, ctx); };
  expect_result("f", {"3", "19"}, product);
  expect_result("3", {"f", "1"}, product);
  expect_result("0", {"0", "19"}, product);

  ASSERT_OK(set_modulus(me, m, ctx));
  uint32_t x = 3;
  uint32_t work[MontgomeryMultiplier::kWorkFactor];
  // A null second operand converts into Montgomery form, and a null first operand below converts
  // back. So 3 becomes 15, its square 15 * 15 / 5 = 45, and 45 / 5 = 9.
  me.meth->mod_mul(me, &x, &x, nullptr, work);
  EXPECT_EQ(x, 15U);
  me.meth->mod_mul(me, &x, &x, &x, work);
  me.meth->mod_mul(me, &x, nullptr, &x, work);
  EXPECT_EQ(x, 9U);
}

TEST_F(Exponentiation, ARefusedModulusLeavesNoneSet) {
  const Z1_BN three = number("3");
  Z1_BN r(mem);
  Z1_BN_MONT_CTX mont(mem);
  ASSERT_OK(Z1_BN_MONT_CTX_set_word(mont, number("7"), ctx));
  expect_recorded(Z1_BN_mod_mul_mont(r, three, number("100000000"), mont, ctx), LayerStatus::kBadParameter);
  expect_recorded(Z1_BN_MONT_CTX_set_word(mont, number("0"), ctx), LayerStatus::kDivisionByZero);
  expect_recorded(Z1_BN_MONT_CTX_set_word(mont, number("a"), ctx), LayerStatus::kBadParameter);
  // The modulus 7 was accepted earlier, but the refusals since then must not leave it in use.
  expect_recorded(Z1_BN_mod_exp_mont_word(r, three, three, mont, ctx), LayerStatus::kBadParameter);

  ASSERT_OK(set_modulus(me, number("7"), ctx));
  expect_recorded(set_modulus(me, number("a"), ctx), LayerStatus::kBadParameter);
  // The same holds for the exponentiation context: after the even modulus is refused, the earlier
  // 7 must not be used.
  expect_recorded(Z1_BN_ME_CTX_mod_exp(me, r, three, &three, ctx), LayerStatus::kBadParameter);
  expect_recorded(Z1_BN_mod_exp(r, three, three, number("0"), ctx), LayerStatus::kDivisionByZero);
}

TEST_F(Exponentiation, FailedAllocationsAreReported) {
  const Z1_BN a = number("123456789abcdef0123456789");
  const Z1_BN odd = number("fedcba9876543211");
  const Z1_BN even = number("fedcba9876543210");
  expect_allocation_failures_reported([&](Z1_BN_CTX& fresh) {
    Z1_BN r(mem);
    // An even modulus cannot use Montgomery form, so the even and the odd call exercise different
    // ways of working. The last call takes r as a base and also writes its result there.
    Z1_BN_mod_exp(r, a, a, even, fresh);
    Z1_BN_mod_exp(r, a, a, odd, fresh);
    return Z1_BN_mod_exp2_mont(r, a, a, r, a, odd, fresh);
  });
}

}  // namespace
}  // namespace velm::test
