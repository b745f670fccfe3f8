#include "fipstest/suites.h"

#include <array>
#include <atomic>

#include "common/library/context.h"
#include "common/os/lock/lock.h"
#include "fipstest/test_sets.h"

namespace velm {
namespace {

enum class Modes { kAll, kWithMd5, kWithEc };

// The state belongs to the process, whatever the mode, and is guarded by Z_LOCK_SELF_TESTS.
struct SELF_TEST_SET {
  const char* name;
  Status (*test)(const TestRun& run);
  int32_t state = Z_FIPS140_TESTS_NOT_RUN;
  Modes modes = Modes::kAll;
};

constinit SELF_TEST_SET self_test_short[] = {
    {"SHA-1 TEST SET", sha1_short_test},
    {"SHA-2 TEST SET", sha2_short_test},
    {.name = "MD5 TEST SET", .test = md5_short_test, .modes = Modes::kWithMd5},
    {"HMAC_SHA TEST SET", hmac_sha_short_test},
    {.name = "HMAC_MD5 TEST SET", .test = hmac_md5_short_test, .modes = Modes::kWithMd5},
    {"PRNG186 TEST SET", prng186_short_test},
    {"PRNG186M TEST SET", prng186m_short_test},
    {"ECDRBG TEST SET", ecdrbg_short_test},
    {"HMAC DRBG TEST SET", hmacdrbg_self_test},
    {"DES TEST SET", des_short_test},
    {"AES TEST SET", aes_short_test},
    {"AES GCM TEST SET", aes_gcm_short_test},
    {"RSA TEST SET", rsa_short_test},
    {"DSA TEST SET", dsa_short_test},
    {"DH TEST SET", dh_short_test},
    {"MODMUL TEST SET", modmul_short_test},
    {"AES-CCM TEST SET", ccm_short_test},
    {"DUMMY TEST SET", nullptr, Z_FIPS140_TESTS_PASSED},
};

constinit SELF_TEST_SET self_test_full[] = {
    {"SHA-1 TEST SET", sha1_self_test},
    {"SHA-2 TEST SET", sha2_self_test},
    {.name = "MD5 TEST SET", .test = md5_self_test, .modes = Modes::kWithMd5},
    {"HMAC_SHA TEST SET", hmac_sha_self_test},
    {.name = "HMAC_MD5 TEST SET", .test = hmac_md5_self_test, .modes = Modes::kWithMd5},
    {"PRNG186 TEST SET", prng186_self_test},
    {"PRNG186M TEST SET", prng186m_self_test},
    {"ECDRBG TEST SET", ecdrbg_self_test},
    {"HMAC DRBG TEST SET", hmacdrbg_self_test},
    {"DES TEST SET", des_self_test},
    {"AES TEST SET", aes_self_test},
    {"AES GCM TEST SET", aes_gcm_self_test},
    {"RSA TEST SET", rsa_self_test},
    {"DSA TEST SET", dsa_self_test},
    {"DH TEST SET", dh_self_test},
    {"AES-CCM TEST SET", ccm_self_test},
    {"DUMMY TEST SET", nullptr, Z_FIPS140_TESTS_PASSED},
};

// A result that the queries report as passed. Only the testing thread may act on it.
constexpr int32_t kRunning = -1;

using Results = std::array<std::atomic<int32_t>, Z_FIPS140_MODE_COUNT>;

constinit Results startup_test_result = {};
constinit Results self_test_result = {};
constinit std::atomic<uint32_t> testing_thread = 0;  // meaningful while a result is kRunning
constinit std::atomic<Z_FIPS140_TEST_DETAILS_CB> g_fips140_test_details_cb = nullptr;

bool runs_in(const SELF_TEST_SET& set, int32_t mode) {
  if (set.modes == Modes::kAll || mode == Z_FIPS140_MODE_FIPS_MD5_EC) return true;
  return mode == (set.modes == Modes::kWithMd5 ? Z_FIPS140_MODE_FIPS_MD5 : Z_FIPS140_MODE_FIPS_EC);
}

Status status_of(int32_t result) { return result == Z_FIPS140_TESTS_PASSED ? Z_OK : Z_ERR_FAILED; }

// What an entry answers for a suite's result. Without locks a thread cannot wait for another's run, which has no
// answer yet.
Status answer_of(int32_t result) { return result == kRunning ? Z_ERR_NOT_AVAILABLE : status_of(result); }

int32_t result_of(Status status) { return failed(status) ? Z_FIPS140_TESTS_FAILED : Z_FIPS140_TESTS_PASSED; }

Status run_test(const SELF_TEST_SET& set, const TestRun& run) { return set.test != nullptr ? set.test(run) : Z_OK; }

// The host may fail a set that ran before, but cannot pass a failed one: its zero only has the test run again.
Status revisit(const SELF_TEST_SET& set, const TestRun& run) {
  const Status earlier = status_of(set.state);
  if (run.progress.callback == nullptr) return earlier;
  TRY(run.progress.report(Z_CR_ID_UNKNOWN, set.name, earlier, Z_FIPS140_PHASE_EARLIER));
  return failed(earlier) ? run_test(set, {run.library, run.context}) : Z_OK;
}

// `progress` hears of the sets, and `run.progress` of the checks within them.
Status run_sets(std::span<SELF_TEST_SET> sets, const TestRun& run, const Progress& progress) {
  for (SELF_TEST_SET& set : sets) {
    const bool ran = set.state != Z_FIPS140_TESTS_NOT_RUN;
    if (!ran && !runs_in(set, progress.mode)) continue;
    const Status status = ran ? revisit(set, {run.library, run.context, progress})
                              : progress.step(Z_CR_ID_UNKNOWN, set.name, [&] { return run_test(set, run); });
    set.state = result_of(status);
    TRY(status);
  }
  return Z_OK;
}

Status run_suite(std::span<SELF_TEST_SET> sets, std::atomic<int32_t>& result, bool forced, const TestRun& run,
                 const Progress& progress) {
  const WriteLock suite_lock(Z_LOCK_SELF_TESTS);
  if (!forced && result != Z_FIPS140_TESTS_NOT_RUN) return answer_of(result);  // another thread came first
  testing_thread = Z_thread_id();
  result = kRunning;
  const Status status = run_sets(sets, run, progress);
  const WriteLock result_lock(Z_LOCK_SELF_TEST_RESULTS);
  result = result_of(status);
  return status;
}

Status me_startup_fips140_self_test(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode, bool forced) {
  Progress progress = {.callback = zi_fips140_get_test_details_cb(), .mode = mode};
  if (progress.callback != nullptr) TRY(Z_LIB_CTX_get_info(library, Z_LIB_CTX_INFO_MODULE_DATA, &progress.data));
  TestRun run = {library, context, progress};
  const bool has_state = progress.data != nullptr && progress.data->state != nullptr;
  run.progress.mode = has_state ? progress.data->state->mode : Z_FIPS140_MODE_FIPS;
  return run_suite(self_test_short, startup_test_result[mode], forced, run, progress);
}

// The power-up suite comes first, or the first object made here would start it with the lock already held. Without
// it no set can make its objects, so its failure is the full run's failure too; the sets keep their states.
Status me_full_fips140_self_test(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode, bool forced) {
  if (mode != Z_FIPS140_MODE_NON_FIPS) {
    if (const Status status = z_fips140_module_self_tests_short(library, context, mode, 0); failed(status)) {
      const WriteLock result_lock(Z_LOCK_SELF_TEST_RESULTS);
      self_test_result[mode] = Z_FIPS140_TESTS_FAILED;
      return status;
    }
  }
  return run_suite(self_test_full, self_test_result[mode], forced, {library, context}, {.mode = mode});
}

// Waits for the end of another thread's run. One that goes on all the same, for want of locks, has not passed.
int32_t settled(const std::atomic<int32_t>& result) {
  if (const int32_t now = result; now != kRunning) return now;
  if (testing_thread == Z_thread_id()) return Z_FIPS140_TESTS_PASSED;
  const WriteLock lock(Z_LOCK_SELF_TESTS);
  return result;
}

template <auto kDriver>
Status run_or_reuse(const Results& results, Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode, int32_t force) {
  if (!is_mode(mode)) return Z_ERR_NOT_SUPPORTED;
  if (force == Z_FIPS140_TESTS_FORCE) return kDriver(library, context, mode, true);
  const int32_t result = settled(results[mode]);
  return result == Z_FIPS140_TESTS_NOT_RUN ? kDriver(library, context, mode, false) : answer_of(result);
}

int32_t query(const Results& results, int32_t mode) {
  if (!is_mode(mode)) return Z_FIPS140_TESTS_NOT_RUN;
  const ReadLock lock(Z_LOCK_SELF_TEST_RESULTS);
  const int32_t result = results[mode];
  return result == kRunning ? Z_FIPS140_TESTS_PASSED : result;
}

}  // namespace

Status z_fips140_module_self_tests_short(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode, int32_t force) {
  if (mode == Z_FIPS140_MODE_NON_FIPS) return Z_ERR_NOT_AVAILABLE;
  return run_or_reuse<me_startup_fips140_self_test>(startup_test_result, library, context, mode, force);
}

Status z_fips140_module_self_tests_full(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode, int32_t force) {
  return run_or_reuse<me_full_fips140_self_test>(self_test_result, library, context, mode, force);
}

int32_t z_fips140_module_get_self_tests_short_result(int32_t mode) { return query(startup_test_result, mode); }

int32_t z_fips140_module_get_self_tests_full_result(int32_t mode) { return query(self_test_result, mode); }

Status pass_gate(Z_LIB_CTX* library, Z_CR_CTX* context, int32_t mode) {
  if (startup_test_result[mode] == Z_FIPS140_TESTS_NOT_RUN) {
    TRY(z_fips140_module_self_tests_short(library, context, mode, 0));
  }
  const bool open =
      settled(startup_test_result[mode]) == Z_FIPS140_TESTS_PASSED && self_test_result[mode] != Z_FIPS140_TESTS_FAILED;
  return open ? Z_OK : Z_ERR_NOT_AVAILABLE;
}

void set_test_details_cb(Z_FIPS140_TEST_DETAILS_CB callback) { g_fips140_test_details_cb = callback; }

Z_FIPS140_TEST_DETAILS_CB zi_fips140_get_test_details_cb() { return g_fips140_test_details_cb; }

}  // namespace velm
