/*
 * Checks how status codes of the layers below the kernel are converted into those of the API. A
 * table pairs each code from 10001 to 10042 with the status expected, and one test walks through
 * it. The other test covers 0, which stays a success, and numbers outside that range, which must
 * become the general failure. Both go through a helper that casts a plain number to the layers'
 * type, so that arbitrary numbers can be tried.
 */
#include <climits>

#include "kernel/kernel.h"
#include "support/layer_test.h"

namespace velm::test {
namespace {

// Every code of the layers below the kernel, in order, and the status of the API that it becomes.
constexpr std::pair<int32_t, Status> kConversions[] = {
    {10001, Z_ERR_FAILED},
    {10002, Z_ERR_EOF},
    {10003, Z_ERR_ALLOC_FAILURE},
    {10004, Z_ERR_FAILED},
    {10005, Z_ERR_IO},
    {10006, Z_ERR_NOT_FOUND},
    {10007, Z_ERR_INTERNAL_ERROR},
    {10008, Z_ERR_NOT_IMPLEMENTED},
    {10009, Z_ERR_BAD_DATA},
    {10010, Z_ERR_INIT_NOT_CALLED},
    {10011, Z_ERR_BUFFER_TOO_SMALL},
    {10012, Z_ERR_NULL_ARG},
    {10013, Z_ERR_BAD_LENGTH},
    {10014, Z_ERR_INTERNAL_ERROR},
    {10015, Z_ERR_NOT_AVAILABLE},
    {10016, Z_ERR_INTERNAL_ERROR},
    {10017, Z_ERR_BAD_VALUE},
    {10018, Z_ERR_BAD_DATA},
    {10019, Z_ERR_NOT_IMPLEMENTED},
    {10020, Z_ERR_INTERNAL_ERROR},
    {10021, Z_ERR_INTERNAL_ERROR},
    {10022, Z_ERR_FAILED},
    {10023, Z_ERR_FAILED},
    {10024, Z_ERR_FAILED},
    {10025, Z_ERR_FAILED},
    {10026, Z_ERR_FAILED},
    {10027, Z_ERR_FAILED},
    {10028, Z_ERR_FAILED},
    {10029, Z_ERR_FAILED},
    {10030, Z_ERR_FAILED},
    {10031, Z_ERR_FAILED},
    {10032, Z_ERR_BAD_DATA},
    {10033, Z_ERR_BAD_DATA},
    {10034, Z_ERR_BAD_DATA},
    {10035, Z_ERR_FAILED},
    {10036, Z_ERR_INTERNAL_ERROR},
    {10037, Z_ERR_INTERNAL_ERROR},
    {10038, Z_ERR_NOT_SUPPORTED},
    {10039, Z_ERR_BAD_TYPE},
    {10040, Z_ERR_INTERNAL_ERROR},
    {10041, Z_ERR_INTERNAL_ERROR},
    {10042, Z_ERR_BAD_DATA},
};

Status converted(int32_t code) { return z_ck_err_conv(static_cast<LayerStatus>(code)); }

TEST(StatusConversion, MapsEveryCodeOfTheLayersBelow) {
  // 10001 to 10042 makes 42 codes, so a row that is added or lost shows here.
  ASSERT_EQ(std::size(kConversions), 42U);
  for (const auto& [code, status] : kConversions) EXPECT_EQ(converted(code), status) << code;
}

// No failure becomes a success, whatever the number.
TEST(StatusConversion, TurnsAnyOtherCodeIntoFailed) {
  EXPECT_EQ(converted(0), Z_OK);
  // 10000 and 10043 lie just outside the table; the rest are small, negated and extreme values.
  for (const int32_t code : {10000, 10043, 1, -1, -10001, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(converted(code), Z_ERR_FAILED) << code;
  }
}

}  // namespace
}  // namespace velm::test
