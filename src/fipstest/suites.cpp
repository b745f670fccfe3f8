#include "fipstest/suites.h"

namespace velm {
namespace {

Z_FIPS140_TEST_DETAILS_CB g_fips140_test_details_cb = nullptr;

}  // namespace

// No test set is built yet, so no suite passes and no FIPS mode makes an object.
Status z_fips140_module_self_tests_short(Z_LIB_CTX*, Z_CR_CTX*, int32_t, int32_t) { return Z_ERR_NOT_AVAILABLE; }
Status z_fips140_module_self_tests_full(Z_LIB_CTX*, Z_CR_CTX*, int32_t, int32_t) { return Z_ERR_NOT_AVAILABLE; }
int32_t z_fips140_module_get_self_tests_short_result(int32_t) { return Z_FIPS140_TESTS_NOT_RUN; }
int32_t z_fips140_module_get_self_tests_full_result(int32_t) { return Z_FIPS140_TESTS_NOT_RUN; }

void set_test_details_cb(Z_FIPS140_TEST_DETAILS_CB callback) { g_fips140_test_details_cb = callback; }

Z_FIPS140_TEST_DETAILS_CB zi_fips140_get_test_details_cb() { return g_fips140_test_details_cb; }

}  // namespace velm
