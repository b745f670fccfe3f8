// The test sets of the two suites, and the rules that they share.
//
// A set stops at its first failing check and answers that status; a wrong answer is Z_ERR_FAILED. Where both suites
// do the same work one function serves them, since the full suite differs only in having nobody to report to.
#pragma once

#include <velm/module.h>

#include "fipstest/objects.h"

namespace velm {

// The host's progress callback, or nobody.
struct Progress {
  Z_FIPS140_TEST_DETAILS_CB callback = nullptr;
  Z_FIPS140_MODULE_DATA* data = nullptr;
  int32_t mode = Z_FIPS140_MODE_FIPS;

  Status report(int32_t algorithm, const char* name, Status result, int32_t phase) const {
    return callback != nullptr ? callback(data, mode, algorithm, name, result, phase) : Z_OK;
  }

  Status before(int32_t algorithm, const char* name) const {
    return report(algorithm, name, Z_OK, Z_FIPS140_PHASE_BEFORE);
  }

  Status after(int32_t algorithm, const char* name, Status result) const {
    return report(algorithm, name, result, Z_FIPS140_PHASE_AFTER);
  }

  // Runs a check between its two reports, unless the first is answered with a veto.
  template <class Check>
  Status step(int32_t algorithm, const char* name, Check check) const {
    Status status = before(algorithm, name);
    if (!failed(status)) status = check();
    after(algorithm, name, status);
    return status;
  }
};

struct TestRun {
  Z_LIB_CTX* library;
  Z_CR_CTX* context;
  Progress progress = {};

  Status make(int32_t type, int32_t id, Owned<Z_CR>& object, uint32_t flags = Z_CR_SUB_NONE) const {
    return Z_CR_new(context, type, id, flags, object.out());
  }
};

// One of the implementations between which a digest or cipher object can be moved, or the one that it starts with.
struct Implementation {
  static constexpr int32_t kDefault = -1;
  int32_t index = kDefault;

  Status select(Z_CR* object) const {
    return index != kDefault ? Z_CR_set_info(object, Z_CR_INFO_IMPLEMENTATION_INDEX, &index) : Z_OK;
  }
};

// Makes a pass with the default implementation and then with each of the list, which must not be empty. The pass
// that runs off the end of the list ends the loop.
template <class Pass>
Status for_each_implementation(Pass pass) {
  for (Implementation implementation;; ++implementation.index) {
    const Status status = pass(implementation);
    if (status == Z_ERR_NOT_IMPLEMENTED && implementation.index >= 1) return Z_OK;
    TRY(status);
  }
}

Status sha1_short_test(const TestRun& run);
Status sha1_self_test(const TestRun& run);
Status sha2_short_test(const TestRun& run);
Status sha2_self_test(const TestRun& run);
Status md5_run_test(const TestRun& run);
inline constexpr auto& md5_short_test = md5_run_test;
inline constexpr auto& md5_self_test = md5_run_test;
Status hmac_sha_short_test(const TestRun& run);
Status hmac_sha_self_test(const TestRun& run);
Status hmac_md5_short_test(const TestRun& run);
Status hmac_md5_self_test(const TestRun& run);

Status prng186_short_test(const TestRun& run);
Status prng186_self_test(const TestRun& run);
Status prng186m_short_test(const TestRun& run);
Status prng186m_self_test(const TestRun& run);
Status ecdrbg_self_test(const TestRun& run);
inline constexpr auto& ecdrbg_short_test = ecdrbg_self_test;
Status hmacdrbg_self_test(const TestRun& run);

Status des_self_test(const TestRun& run);
inline constexpr auto& des_short_test = des_self_test;
Status aes_short_test(const TestRun& run);
Status aes_self_test(const TestRun& run);
Status aes_gcm_short_test(const TestRun& run);
Status aes_gcm_self_test(const TestRun& run);
Status ccm_short_test(const TestRun& run);
Status ccm_self_test(const TestRun& run);

Status rsa_short_test(const TestRun& run);
Status rsa_self_test(const TestRun& run);
Status dsa_short_test(const TestRun& run);
Status dsa_self_test(const TestRun& run);
Status dh_short_test(const TestRun& run);
Status dh_self_test(const TestRun& run);
Status modmul_short_test(const TestRun& run);

}  // namespace velm
