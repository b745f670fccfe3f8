// The known-answer tests of the generators. The two DRBGs carry their own, which are only started from here.
#include <velm/random_info.h>

#include <array>

#include "fipstest/test_sets.h"
#include "fipstest/vectors.h"

namespace velm {
namespace {

using vectors::Prng186Answer;

constexpr size_t kShortAnswers = 4;  // all but the Monte Carlo test
// Upper bound for last_output in the tables, since first() in do_one_test may not ask for more
// than the array holds.
constexpr size_t kUnitSize = 40;

constexpr Z_CR_EC_DRBG_PARAMETERS kEcParameters = {
    .strength = 128,
    .flag = 1,
    .digest = Z_CR_ID_SHA256,
    .entropy_mode = Z_CR_ENTROPY_STRONG,
};

// The block size follows the length of xkey and is set before any seeding, as is the modulus where
// there is one. Then the order of the two seeds matters: xkey first, xseed second. Each request
// overwrites `out`, so with 3 requests the first two outputs are dropped and only the third is
// compared.
Status do_one_test(Z_CR* random, const Prng186Answer& answer) {
  std::array<uint8_t, kUnitSize> room = {};
  const MutableBytes out = MutableBytes(room).first(answer.last_output.size());
  TRY(set_number(random, Z_CR_INFO_RANDOM_BLOCK_SIZE, length_of(answer.xkey)));
  if (!answer.q.empty()) TRY(set_bytes(random, Z_CR_INFO_RANDOM_MODULUS, answer.q));
  TRY(Z_CR_random_seed(random, answer.xkey.data(), length_of(answer.xkey)));
  TRY(Z_CR_random_seed(random, answer.xseed.data(), length_of(answer.xseed)));
  for (uint32_t i = 0; i < answer.requests; ++i) {
    uint32_t length = 0;
    TRY(Z_CR_random_bytes(random, length_of(out), out.data(), &length));
  }
  return test_compare_buffers(answer.last_output, out);
}

// One object runs all answers, so do_one_test must set up everything that differs between them. An
// answer without q leaves the modulus alone.
Status run_prng186(const TestRun& run, int32_t id, std::span<const Prng186Answer> answers) {
  Owned<Z_CR> random;
  TRY(run.make(Z_CR_TYPE_RANDOM, id, random));
  TRY(set_number(random.get(), Z_CR_INFO_CONTINUOUS_TEST, Z_CR_TEST_OFF));
  for (const Prng186Answer& answer : answers) {
    TRY(run.progress.step(id, answer.name, [&] { return do_one_test(random.get(), answer); }));
  }
  // Reached only when all answers passed. A failure returns earlier and destroys the object with
  // the test still off, which affects nobody else as the object is local.
  TRY(set_number(random.get(), Z_CR_INFO_CONTINUOUS_TEST, Z_CR_TEST_ON));
  return set_number(random.get(), Z_CR_INFO_RANDOM_RESET, 1);
}

// `parameters` is untyped, so the caller must match it to `id`; null leaves the generator with its
// defaults.
Status run_drbg(const TestRun& run, int32_t id, const char* name, const void* parameters) {
  return run.progress.step(id, name, [&]() -> Status {
    Owned<Z_CR> random;
    TRY(run.make(Z_CR_TYPE_RANDOM, id, random));
    if (parameters != nullptr) TRY(Z_CR_set_info(random.get(), Z_CR_INFO_DRBG_PARAMETERS, parameters));
    // Setting this item runs the generator's self-test, and the status of the call becomes the
    // result of the step.
    return set_number(random.get(), Z_CR_INFO_DRBG_SELF_TEST, 1);
  });
}

}  // namespace

Status prng186_short_test(const TestRun& run) {
  return run_prng186(run, Z_CR_ID_RANDOM_FIPS186, vectors::t_prng186_data.first(kShortAnswers));
}

Status prng186_self_test(const TestRun& run) {
  return run_prng186(run, Z_CR_ID_RANDOM_FIPS186, vectors::t_prng186_data);
}

Status prng186m_short_test(const TestRun& run) {
  return run_prng186(run, Z_CR_ID_RANDOM_FIPS186_MODQ, vectors::t_prng186m_data.first(kShortAnswers));
}

Status prng186m_self_test(const TestRun& run) {
  return run_prng186(run, Z_CR_ID_RANDOM_FIPS186_MODQ, vectors::t_prng186m_data);
}

Status ecdrbg_self_test(const TestRun& run) {
  return run_drbg(run, Z_CR_ID_RANDOM_EC, "ECDRBG -- calls ecdrbg_self_test..", &kEcParameters);
}

Status hmacdrbg_self_test(const TestRun& run) {
  return run_drbg(run, Z_CR_ID_RANDOM_HMAC_SHA1, "HMAC -- calls hmacdrbg_self_test...", nullptr);
}

}  // namespace velm
