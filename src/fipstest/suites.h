// The power-up suite and the full suite, and their results for each mode.
#pragma once

#include <velm/module.h>

#include "common/support/status.h"

namespace velm {

// Run a suite, unless it has a result for the mode and `force` is not Z_FIPS140_TESTS_FORCE.
Status z_fips140_module_self_tests_short(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode, int32_t force);
Status z_fips140_module_self_tests_full(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode, int32_t force);

// A Z_FIPS140_TESTS_* value.
int32_t z_fips140_module_get_self_tests_short_result(int32_t mode);
int32_t z_fips140_module_get_self_tests_full_result(int32_t mode);

// Whether an object may be made in a FIPS mode. It runs the power-up suite if that is due, and waits while another
// thread does. The testing thread itself is let through, since the tests are made of ordinary objects.
Status pass_gate(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode);

// The host's progress callback, or NULL.
void set_test_details_cb(Z_FIPS140_TEST_DETAILS_CB callback);
Z_FIPS140_TEST_DETAILS_CB zi_fips140_get_test_details_cb();

}  // namespace velm
