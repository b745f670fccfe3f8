// The known-answer tests of the digests and of HMAC.
#include <array>

#include "fipstest/test_sets.h"
#include "fipstest/vectors.h"

namespace velm {
namespace {

using vectors::DigestAnswer;
using vectors::HmacAnswer;

// How much of each table the power-up suite runs.
constexpr size_t kSha2Digests = 4;
// 3 * 4 = 12, so the short run takes the first twelve answers of the table. The order of the table
// therefore decides what power-up covers, and first() needs at least that many entries.
constexpr size_t kShortSha2Answers = 3 * kSha2Digests;
// 1 + 4 = 5 answers from the front of the table, under the same condition.
constexpr size_t kShortHmacShaAnswers = 1 + kSha2Digests;

// Serves digests and MACs alike, since both finals share one signature. The length goes in as the
// room in `out` and is then read as the size written. It is compared before the prefix is taken,
// so an output of the wrong size fails without first() being given a bad count.
Status check_final(Z_CR_OUTPUT_FUNC final, Z_CR* object, Bytes expected) {
  std::array<uint8_t, Z_CR_MAX_DIGEST_LENGTH> out = {};
  uint32_t length = length_of(out);
  TRY(final(object, out.data(), &length));
  TRY(require(length == expected.size()));
  return test_compare_buffers(expected, Bytes(out).first(length));
}

// Selects the implementation before the init, so that the whole computation runs on it. The
// message is fed `repeat` times: 3 bytes with a repeat of 2 hash as 6 bytes in two updates.
Status check_digest(Z_CR* digest, Implementation implementation, const DigestAnswer& answer) {
  TRY(implementation.select(digest));
  TRY(Z_CR_digest_init(digest));
  for (uint32_t i = 0; i < answer.repeat; ++i) {
    TRY(Z_CR_digest_update(digest, answer.message.data(), length_of(answer.message)));
  }
  return check_final(Z_CR_digest_final, digest, answer.digest);
}

Status check_new_digest(const TestRun& run, Implementation implementation, const DigestAnswer& answer) {
  Owned<Z_CR> digest;
  TRY(run.make(Z_CR_TYPE_DIGEST, answer.id, digest));
  return check_digest(digest.get(), implementation, answer);
}

// A select() past the last implementation answers Z_ERR_NOT_IMPLEMENTED, which travels through
// step() and TRY to the loop outside. From index 1 on that ends the run with Z_OK; at the default
// or at index 0 it is a failure.
Status run_digests(const TestRun& run, std::span<const DigestAnswer> answers) {
  return for_each_implementation([&](Implementation implementation) -> Status {
    for (const DigestAnswer& answer : answers) {
      TRY(run.progress.step(answer.id, answer.name, [&] { return check_new_digest(run, implementation, answer); }));
    }
    return Z_OK;
  });
}

// `mac` is declared after `key`, so it is destroyed first and does not outlive the key it was
// initialised with. Keep that order.
Status check_hmac(const TestRun& run, const HmacAnswer& answer) {
  Owned<Z_SKEY> key;
  Owned<Z_CR> mac;
  TRY(new_secret_key(run.library, answer.key, key.out()));
  TRY(run.make(Z_CR_TYPE_MAC, answer.id, mac, Z_CR_SUB_MAC));
  TRY(Z_CR_mac_init(mac.get(), key.get()));
  TRY(Z_CR_mac_update(mac.get(), answer.data.data(), length_of(answer.data)));
  return check_final(Z_CR_mac_final, mac.get(), answer.mac);
}

Status run_hmac_self_test(const TestRun& run, std::span<const HmacAnswer> answers) {
  for (const HmacAnswer& answer : answers) {
    TRY(run.progress.step(answer.id, answer.name, [&] { return check_hmac(run, answer); }));
  }
  return Z_OK;
}

}  // namespace

Status sha1_short_test(const TestRun& run) { return run_digests(run, vectors::sha1.first(1)); }

// One object serves all messages, which shows that it can be used again.
Status sha1_self_test(const TestRun& run) {
  return for_each_implementation([&](Implementation implementation) -> Status {
    // Made inside the pass, so each implementation starts with a fresh object that then takes
    // every message in turn.
    Owned<Z_CR> digest;
    TRY(run.make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1, digest));
    for (const DigestAnswer& answer : vectors::sha1) TRY(check_digest(digest.get(), implementation, answer));
    return Z_OK;
  });
}

Status sha2_short_test(const TestRun& run) { return run_digests(run, vectors::sha2.first(kShortSha2Answers)); }

Status sha2_self_test(const TestRun& run) { return run_digests(run, vectors::sha2); }

Status md5_run_test(const TestRun& run) { return run_digests(run, vectors::md5); }

Status hmac_sha_short_test(const TestRun& run) {
  return run_hmac_self_test(run, vectors::t_hmac_sha_data.first(kShortHmacShaAnswers));
}

Status hmac_sha_self_test(const TestRun& run) { return run_hmac_self_test(run, vectors::t_hmac_sha_data); }

Status hmac_md5_short_test(const TestRun& run) { return run_hmac_self_test(run, vectors::t_hmac_md5_data.first(1)); }

Status hmac_md5_self_test(const TestRun& run) { return run_hmac_self_test(run, vectors::t_hmac_md5_data); }

}  // namespace velm
