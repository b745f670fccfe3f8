/*
 * Checks the number type itself: conversion to and from bytes, comparison, growth, scratch use,
 * error handling and the wiping of memory. The tests share the fixture's ctx, which keeps the
 * first error and makes later operations answer with it. A test that provokes a failure therefore
 * goes through expect_recorded, which clears the error, unless the lasting error is what it
 * studies.
 */
#include <algorithm>

#include "bignum/exponentiation.h"
#include "fixture.h"

namespace velm::test {
namespace {

using Number = BignumTest;

TEST_F(Number, BytesGoInAndOutBigEndian) {
  const Data digits = from_hex("0102030405060708090a");
  for (uint32_t size = 0; size <= digits.size(); ++size) {
    const Data value(digits.begin(), digits.begin() + size);
    const Data padded = Data(5) + value;
    Z1_BN bn = stale();
    ASSERT_OK(Z1_BN_bin2bn(bn, padded, ctx));
    // The leading byte is 01, so the text lacks its first hex digit and the bit count is seven
    // short: 0102 reads as 102 and has 8 * 2 - 7 = 9 bits.
    EXPECT_EQ(text(bn), size == 0 ? "0" : to_hex(value).substr(1));
    EXPECT_EQ(Z1_BN_num_bits(bn), size == 0 ? 0 : 8 * size - 7);

    uint32_t length = 99;
    EXPECT_OK(Z1_BN_bn2bin(&length, {}, bn, ctx));
    EXPECT_EQ(length, size);
    Data out(padded.size(), 0xee);
    EXPECT_OK(Z1_BN_bn2bin(nullptr, out, bn, ctx));
    EXPECT_EQ(out, value + Data(5, 0xee));
    EXPECT_OK(write_padded(out, bn, ctx));
    EXPECT_EQ(out, padded);
  }
}

TEST_F(Number, AShortBufferIsLeftAloneAndTheLengthTold) {
  Data out(2, 0xee);
  uint32_t length = 0;
  expect_recorded(Z1_BN_bn2bin(&length, out, number("10000"), ctx), LayerStatus::kBufferTooSmall);
  EXPECT_EQ(length, 3U);
  EXPECT_EQ(out, Data(2, 0xee));
}

TEST_F(Number, ComparisonsWithAWordIgnoreTheSign) {
  EXPECT_EQ(Z1_BN_cmp_ulong(number("-7"), 7, ctx), 0);
  EXPECT_EQ(Z1_BN_cmp_ulong(number("7"), 8, ctx), -1);
  EXPECT_EQ(Z1_BN_cmp_ulong(number("0"), 0, ctx), 0);
  EXPECT_EQ(Z1_BN_cmp_ulong(number("100000000"), UINT32_MAX, ctx), 1);
  EXPECT_EQ(Z1_BN_get_ulong(number("100000000")), UINT32_MAX);
}

TEST_F(Number, TheFirstErrorSticksAndNothingChangesAfterIt) {
  const Z1_BN a = number("123456789");
  const Z1_BN m = number("10001");
  Z1_BN r = number("-2a");
  Z1_BN unbound;
  ASSERT_EQ(Z1_BN_set_word(unbound, 1, ctx), LayerStatus::kNoMemoryObject);

  const size_t allocations = tracking::allocations();
  for (const auto operation : {Z1_BN_add, Z1_BN_sub, Z1_BN_usub, Z1_BN_mul, Z1_BN_mod, Z1_BN_gcd, Z1_BN_mod_inverse}) {
    EXPECT_EQ(operation(r, a, m, ctx), LayerStatus::kNoMemoryObject);
  }
  EXPECT_EQ(Z1_BN_copy(r, a, ctx), LayerStatus::kNoMemoryObject);
  EXPECT_EQ(Z1_BN_mod(r, a, unbound, ctx), LayerStatus::kNoMemoryObject);
  EXPECT_EQ(Z1_BN_mod_exp(r, a, a, m, ctx), LayerStatus::kNoMemoryObject);
  EXPECT_EQ(text(r), "-2a");
  EXPECT_EQ(tracking::allocations(), allocations);

  EXPECT_OK(Z1_BN_copy(r, r, ctx));
  // With an error recorded a comparison no longer compares: r is -2a and a is 123456789, yet the
  // answer is 0. The next one returns the status itself as its number.
  EXPECT_EQ(Z1_BN_cmp(r, a, ctx), 0);
  EXPECT_EQ(Z1_BN_cmp_ulong(r, 0x2a, ctx), static_cast<int32_t>(LayerStatus::kNoMemoryObject));
}

TEST_F(Number, AFailedGrowthKeepsTheValue) {
  uint32_t word = 9;
  Z1_BN fixed({&word, 1});
  // 9 << 40 takes 44 bits and so a second word, which the array of one word cannot supply.
  expect_recorded(Z1_BN_lshift(fixed, fixed, 40, ctx), LayerStatus::kCannotExpand);
  EXPECT_EQ(text(fixed), "9");

  Z1_BN bn = number("9");
  tracking::fail_allocation(0);
  // Even permission to drop the old value must not cost it when the allocation fails.
  expect_recorded(z0_bn_wexpand2(bn, 8, OldValue::kDrop, ctx), LayerStatus::kNoMemory);
  EXPECT_EQ(text(bn), "9");
}

TEST_F(Number, RunningOutOfScratchNumbersIsAnError) {
  const Z1_BN a = number("123456789");
  Z1_BN r(mem);
  ScratchFrame frame(ctx);
  // Four numbers held still leave enough for the inverse, a fifth does not.
  for (int i = 0; i < 4; ++i) frame.take();
  EXPECT_OK(Z1_BN_mod_inverse(r, a, number("10001"), ctx));
  frame.take();
  expect_recorded(Z1_BN_mod_inverse(r, a, number("10001"), ctx), LayerStatus::kRefused);
}

TEST_F(Number, EveryBlockIsWipedBeforeItIsReleased) {
  // The final 01 is the lowest byte and makes the number odd, so it can serve as a Montgomery
  // modulus.
  const Data secret = pattern(64) + Data{0x01};
  size_t released = 0;
  tracking::on_release([&](std::span<const uint8_t> block) {
    ++released;
    EXPECT_EQ(std::count(block.begin(), block.end(), 0), std::ssize(block));
  });
  {
    // The inner scope ends these while the hook is still set, so their last blocks are checked
    // too.
    Owned<Z1_BN> x;
    Owned<Z1_BN_CTX> own;
    Owned<Z1_BN_ME_CTX> me;
    ASSERT_OK(Z1_BN_new(x.out(), mem));
    ASSERT_OK(Z1_BN_CTX_new(own.out(), mem));
    ASSERT_OK(Z1_BN_ME_CTX_new(me.out(), mem));
    Z1_BN_bin2bn(*x, secret, *own);
    set_modulus(*me, *x, *own);
    Z1_BN_lshift(*x, *x, 100, *own);
    EXPECT_OK(Z1_BN_ME_CTX_mod_exp(*me, *x, *x, x.get(), *own));
  }
  // The hook refers to the local counter, so it has to go before the test returns.
  tracking::on_release({});
  EXPECT_GT(released, 0U);
}

}  // namespace
}  // namespace velm::test
