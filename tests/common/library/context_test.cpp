/*
 * Checks library contexts through the public calls: how they are duplicated, what happens when
 * making one fails, and the signature map, keys and clock they offer. Duplicates share data with
 * their source, so the tests look at what stays usable after one of them is freed. A refused
 * allocation or init has to fail the call as a whole.
 */
#include <velm/time_object.h>

#include "support/api_test.h"

namespace velm::test {
namespace {

using LibraryContext = ApiTest;

TEST_F(LibraryContext, DuplicateSharesTheDataAndOwnsItsList) {
  Z_LIB_CTX* copy = nullptr;
  Z_CR_CTX* on_copy = nullptr;
  Z_CR* digest = nullptr;
  ASSERT_OK(Z_LIB_CTX_dup(library, 0, &copy));
  EXPECT_NE(copy->resources, library->resources);
  EXPECT_EQ(copy->slots[Z_RES_TYPE_CRYPTO].data, library->slots[Z_RES_TYPE_CRYPTO].data);
  ASSERT_OK(Z_CR_CTX_new(copy, 0, &on_copy));
  ASSERT_OK(Z_CR_new(on_copy, Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1, 0, &digest));
  // The context is freed before the objects made from it, and the digest after its own context, so
  // they have to keep what they need alive. The original library still answers afterwards.
  EXPECT_OK(Z_LIB_CTX_free(copy));
  EXPECT_OK(Z_CR_CTX_free(on_copy));
  EXPECT_OK(Z_CR_free(digest));
  EXPECT_EQ(module_info(Z_FIPS140_INFO_LEVEL), Z_FIPS140_LEVEL_USER);
}

TEST_F(LibraryContext, DuplicationFailsWholeWithoutMemory) {
  for (const size_t nth : {0, 1}) {
    Z_LIB_CTX* copy = nullptr;
    tracking::fail_allocation(nth);
    EXPECT_EQ(Z_LIB_CTX_dup(library, 0, &copy), Z_ERR_ALLOC_FAILURE);
    EXPECT_EQ(copy, nullptr);
  }
}

TEST_F(LibraryContext, ReleasesItsResourcesWhenAnInitFails) {
  // Static because the callbacks capture nothing, and set to 0 on entry because it keeps its value
  // when the test is repeated.
  static int released;
  released = 0;
  const Z_RES_CALLBACK refuse = [](Z_RES_LIST*, Z_RES_ITEM*, void**) -> Z_STATUS { return Z_ERR_DENIED; };
  const Z_RES_CALLBACK count = [](Z_RES_LIST*, Z_RES_ITEM*, void**) -> Z_STATUS { return ++released, Z_OK; };
  // The first entry has only a free callback and the second only an init that refuses, so a count
  // of 1 means that the first was released on the way out. The empty entry ends the list.
  Z_RES_ITEM list[] = {{.type = Z_RES_TYPE_TIME, .free = count}, {.type = Z_RES_TYPE_SKEY, .init = refuse}, {}};
  Z_LIB_CTX* made = nullptr;
  EXPECT_EQ(Z_LIB_CTX_new(list, 0, &made), Z_ERR_DENIED);
  EXPECT_EQ(released, 1);
}

TEST_F(LibraryContext, OffersTheSignatureMap) {
  int32_t digest = 0;
  int32_t scheme = 0;
  int32_t signature = 0;
  // 4129 is SHA256_RSA_PSS, which splits into SHA256 (162) and RSA_PSS (4128). The way back joins
  // SHA1 (64) and ECDSA (4118) to SHA1_ECDSA (179).
  ASSERT_OK(Z_CR_CTX_ids_from_sig_id(context, 4129, &digest, &scheme));
  EXPECT_EQ(std::pair(digest, scheme), std::pair(162, 4128));
  ASSERT_OK(Z_CR_CTX_ids_to_sig_id(context, 64, 4118, &signature));
  EXPECT_EQ(signature, 179);
  EXPECT_EQ(Z_CR_CTX_ids_to_sig_id(context, 3, 4105, &signature), Z_ERR_NOT_SUPPORTED);
  // The failed call overwrites the 179 left by the one before.
  EXPECT_EQ(signature, Z_CR_ID_UNKNOWN);
}

TEST_F(LibraryContext, OffersKeysThatMayBeIncomplete) {
  const Key key = make_key(Z_PKEY_TYPE_RSA, {{Z_PKEY_RSA_MODULUS, from_hex("00 01 ff")}});
  Z_PKEY* made = nullptr;
  Z_ITEM unused = {};
  ASSERT_OK(Z_PKEY_dup(key.get(), 0, &made));
  const Key copy(made);
  // Leading zeros do not count: 00 01 ff is 0x1ff, which has 9 bits.
  EXPECT_EQ(Z_PKEY_get_num_bits(made), 9U);
  EXPECT_EQ(Z_PKEY_get_info(made, Z_PKEY_RSA_PUBLIC_EXPONENT, &unused), Z_ERR_NOT_FOUND);
  EXPECT_EQ(Z_PKEY_get_info(made, Z_PKEY_RSA_NOT_X931, &unused), Z_ERR_NOT_FOUND);
}

TEST_F(LibraryContext, OffersAClockInBigEndianMicroseconds) {
  Z_TIME_CTX* clock = nullptr;
  Z_TIME* time = nullptr;
  Data bytes = from_hex("0000 0001 ffff ffff");
  uint32_t length = 0;
  ASSERT_OK(Z_TIME_CTX_new(library, 0, &clock));
  ASSERT_OK(Z_TIME_new(clock, &time));
  EXPECT_OK(Z_TIME_import(time, Z_TIME_FORM_BINARY, bytes.data(), size32(bytes)));
  EXPECT_OK(Z_TIME_offset(time, 1));
  EXPECT_OK(Z_TIME_export(time, Z_TIME_FORM_BINARY, bytes.data(), &length, size32(bytes)));
  // The first four bytes are seconds, the last four microseconds. ffffffff is more than a second
  // can hold and is cut to 999999, which is 0f423f, with no carry into the seconds. The offset
  // then turns 1 into 2.
  EXPECT_EQ(bytes, from_hex("0000 0002 000f 423f"));
  EXPECT_OK(Z_TIME_free(time));
  EXPECT_OK(Z_TIME_CTX_free(clock));
}

}  // namespace
}  // namespace velm::test
