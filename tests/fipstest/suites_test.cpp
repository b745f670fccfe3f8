// Each host here loads the module afresh, so each starts before the power-up.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "fipstest/vectors.h"
#include "random/dual_ec_answers.h"
#include "support/api_test.h"

namespace velm::test {
namespace {

using Names = std::vector<std::string>;

// One call of the test callback. The name is copied into a string, so the report does not depend
// on how long the module keeps its own.
struct Report {
  int32_t algorithm;
  std::string name;
  Z_STATUS result;
  int32_t phase;
};

// Shared by the callback and the tests, and emptied by each Loaded, so one host at a time can be
// watched.
std::vector<Report> reports;
// The answer to each report, or Z_OK while it is empty. Tests put lambdas here that refer to their
// own locals; the next Loaded clears them before its host can report anything.
std::function<Z_STATUS(const Report&)> respond;

Z_STATUS record(Z_FIPS140_MODULE_DATA*, int32_t, int32_t algorithm, const char* name, Z_STATUS result, int32_t phase) {
  // Stored before the answer is asked for, so a report that gets a veto is in the list as well and
  // stands last at that moment.
  reports.push_back({algorithm, name, result, phase});
  return respond ? respond(reports.back()) : Z_OK;
}

Names sets_in_phase(int32_t phase) {
  Names names;
  for (const Report& report : reports) {
    // A report on a whole set carries no algorithm, which tells it from the reports of single
    // tests.
    if (report.algorithm == Z_CR_ID_UNKNOWN && report.phase == phase) names.push_back(report.name);
  }
  return names;
}

// A host that opens in mode 2, so that no test has run yet.
class Loaded {
 public:
  explicit Loaded(const std::string& path = module_path()) {
    const velm_host_options options = {tracking::allocate, tracking::reallocate, tracking::release, record};
    // Both are reset before the host opens, so that nothing it reports can be lost or reach an old
    // lambda.
    reports.clear();
    respond = {};
    must(velm_host_open_with(path.c_str(), Z_FIPS140_MODE_NON_FIPS, &options, &host_));
  }

  // The host is closed before the blocks are counted, so every test that uses a host also finds
  // memory that the module did not give back.
  ~Loaded() {
    EXPECT_OK(velm_host_close(host_));
    EXPECT_EQ(tracking::live_blocks(), 0U);
  }

  Z_STATUS set_itself(int32_t id, const void* value) const {
    return velm_host_interface(host_)->set_info(velm_host_library_context(host_), id, value);
  }

  // Integers are passed by address, while a callback goes through set_itself as the pointer value
  // itself.
  Z_STATUS set(int32_t id, int32_t value) const { return set_itself(id, &value); }

  int32_t get(int32_t id) const {
    int32_t value = -1;
    must(velm_host_interface(host_)->get_info(velm_host_library_context(host_), id, &value));
    return value;
  }

  // In a FIPS mode the first creation runs the power-up suite, so the status is also the answer of
  // that suite. The object is released on return.
  Z_STATUS create() const {
    Z_CR* object = nullptr;
    const Z_STATUS status = Z_CR_new(velm_host_crypto_context(host_), Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256, 0, &object);
    const Object owner(object);
    return status;
  }

  Z_STATUS create_in(int32_t mode) const {
    must(set(Z_FIPS140_INFO_MODE, mode));
    return create();
  }

 private:
  velm_host* host_ = nullptr;
};

// A copy of the module in which the last bit of some bytes is flipped, wherever they stand.
class CorruptedModule {
 public:
  explicit CorruptedModule(Bytes bytes) {
    Data image = read_file(module_path());
    size_t places = 0;
    // Each search begins at the start again. It moves on because the bytes just changed no longer
    // match, and it ends when no place is left.
    while (void* found = memmem(image.data(), image.size(), bytes.data(), bytes.size())) {
      static_cast<uint8_t*>(found)[bytes.size() - 1] ^= 1;
      ++places;
    }
    // Without a single place the copy would equal the module, and the tests that expect a failure
    // would be misled.
    EXPECT_GT(places, 0U);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // host loads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), size32(image));
  }

  // Tests declare the copy before the host that loads it, so the host is closed before the file
  // goes.
  ~CorruptedModule() { unlink(path.c_str()); }

  // The process id keeps test processes that run side by side from writing to the same file.
  const std::string path = module_path() + ("." + std::to_string(getpid()));
};

TEST(PowerUp, RunsEachSetOnceAndReportsIt) {
  const Loaded module;
  // Outside a FIPS mode even a forced run is refused, and it leaves no report.
  EXPECT_EQ(module.set(Z_FIPS140_INFO_SHORT_TESTS, Z_FIPS140_TESTS_FORCE), Z_ERR_NOT_AVAILABLE);
  EXPECT_TRUE(reports.empty());

  ASSERT_OK(module.create_in(Z_FIPS140_MODE_FIPS));
  Names sets = {"SHA-1", "SHA-2",   "HMAC_SHA", "PRNG186", "PRNG186M", "ECDRBG", "HMAC DRBG", "DES",
                "AES",   "AES GCM", "RSA",      "DSA",     "DH",       "MODMUL", "AES-CCM"};
  for (std::string& name : sets) name += " TEST SET";
  EXPECT_EQ(sets_in_phase(Z_FIPS140_PHASE_BEFORE), sets);
  EXPECT_EQ(sets_in_phase(Z_FIPS140_PHASE_AFTER), sets);
  EXPECT_EQ(sets_in_phase(Z_FIPS140_PHASE_EARLIER), Names{"DUMMY TEST SET"});
  // The three lists above account for 15 + 15 + 1 = 31 of these. A test added to the module or
  // taken from it changes this number, here and in the full suite's test.
  EXPECT_EQ(reports.size(), 321U);
  EXPECT_EQ(module.get(Z_FIPS140_INFO_SHORT_TESTS), Z_FIPS140_TESTS_PASSED);

  reports.clear();
  // Zero only asks for the result. The forced call reports each set again, as one that ran
  // earlier.
  EXPECT_OK(module.set(Z_FIPS140_INFO_SHORT_TESTS, 0));
  EXPECT_TRUE(reports.empty());
  EXPECT_OK(module.set(Z_FIPS140_INFO_SHORT_TESTS, Z_FIPS140_TESTS_FORCE));
  sets.push_back("DUMMY TEST SET");
  EXPECT_EQ(sets_in_phase(Z_FIPS140_PHASE_EARLIER), sets);
  EXPECT_EQ(reports.size(), sets.size());  // reports of the sets alone: no test ran again
  for (const Report& report : reports) EXPECT_EQ(report.result, Z_OK) << report.name;

  reports.clear();
  ASSERT_OK(module.create_in(Z_FIPS140_MODE_FIPS_MD5));
  // The wider mode runs just the two sets it adds. The 15 from before and the dummy set make the
  // 16 that are reported as earlier.
  EXPECT_EQ(sets_in_phase(Z_FIPS140_PHASE_BEFORE), (Names{"MD5 TEST SET", "HMAC_MD5 TEST SET"}));
  EXPECT_EQ(sets_in_phase(Z_FIPS140_PHASE_EARLIER).size(), 16U);
}

TEST(PowerUp, FailsForGoodWhenAnyAnswerIsWrong) {
  const Data hmac_drbg_key = from_hex("90880ee4e48416502308ce7426b6d214f4313c23");  // of its first instantiation
  using namespace vectors;
  // Each case names a set and bytes that it depends on. RSA and DSA come twice, with different
  // bytes.
  const std::pair<std::string, Bytes> cases[] = {
      {"SHA-1", sha1[0].digest},
      {"SHA-2", sha2[11].digest},
      {"MD5", md5[2].digest},
      {"HMAC_SHA", t_hmac_sha_data[4].mac},
      {"HMAC_MD5", t_hmac_md5_data[0].mac},
      {"PRNG186", t_prng186_data[3].last_output},
      {"PRNG186M", t_prng186m_data[3].last_output},
      {"ECDRBG", dual_ec_answers::kP256PlainOutput},
      {"HMAC DRBG", hmac_drbg_key},
      {"DES", des[7].output},
      {"AES", aes[0].output},
      {"AES GCM", gcm[10].sealed},
      {"RSA", rsa_verifications[13].signature},
      {"RSA", rsa_signing.signature},
      {"DSA", dsa_verification.signature},
      {"DSA", dsa_1024_public.back().value},
      {"DH", dh_1024.front().value},
      {"MODMUL", kats[18].output},
      {"AES-CCM", ccm_short[3].sealed},
  };
  for (const auto& [set, bytes] : cases) {
    SCOPED_TRACE(set);
    const CorruptedModule copy(bytes);
    const Loaded module(copy.path);
    // This mode is used for all cases because the MD5 sets do not run in the plain FIPS mode.
    const Z_STATUS status = module.create_in(Z_FIPS140_MODE_FIPS_MD5);
    // The exchange has no stored answer; its prime, now even, is refused.
    EXPECT_TRUE(set == "DH" ? status != Z_OK : status == Z_ERR_FAILED) << status;
    // The suite stops at the first set that fails, so its report is the last one.
    EXPECT_EQ(reports.back().name, set + " TEST SET");
    EXPECT_EQ(reports.back().result, status);
    EXPECT_EQ(module.create(), Z_ERR_NOT_AVAILABLE);
    // A forced run meets the same wrong bytes and cannot open the gate; the creation after it
    // shows that. Outside the FIPS modes objects can still be made.
    EXPECT_EQ(module.set(Z_FIPS140_INFO_SHORT_TESTS, Z_FIPS140_TESTS_FORCE), status);
    EXPECT_EQ(module.get(Z_FIPS140_INFO_SHORT_TESTS), Z_FIPS140_TESTS_FAILED);
    EXPECT_EQ(module.create(), Z_ERR_NOT_AVAILABLE);
    EXPECT_OK(module.create_in(Z_FIPS140_MODE_NON_FIPS));
  }
}

TEST(PowerUp, LetsTheHostLiftItsOwnVeto) {
  const Loaded module;
  // Denies one single test, not a set. The creation returns the host's own status, while a later
  // question for the result hears Z_ERR_FAILED.
  respond = [](const Report& report) { return report.name == "AES 128 CBC decrypt" ? Z_ERR_DENIED : Z_OK; };
  EXPECT_EQ(module.create_in(Z_FIPS140_MODE_FIPS), Z_ERR_DENIED);
  EXPECT_EQ(module.set(Z_FIPS140_INFO_SHORT_TESTS, 0), Z_ERR_FAILED);
  respond = {};
  // The module's answers are right, so a forced run succeeds once the host agrees, unlike in a
  // corrupted copy.
  EXPECT_OK(module.set(Z_FIPS140_INFO_SHORT_TESTS, Z_FIPS140_TESTS_FORCE));
  EXPECT_OK(module.create());
}

TEST(PowerUp, IsNotHarmedByARefusalOutOfService) {
  const Loaded module;
  EXPECT_EQ(module.create_in(Z_FIPS140_MODE_NONE), Z_ERR_NOT_AVAILABLE);
  EXPECT_EQ(module.set(Z_FIPS140_INFO_SHORT_TESTS, 0), Z_ERR_NOT_AVAILABLE);
  ASSERT_OK(module.set(Z_FIPS140_INFO_LEVEL, Z_FIPS140_LEVEL_NONE));
  EXPECT_EQ(module.create_in(Z_FIPS140_MODE_FIPS), Z_ERR_NOT_AVAILABLE);
  EXPECT_TRUE(reports.empty());
  ASSERT_OK(module.set(Z_FIPS140_INFO_LEVEL, Z_FIPS140_LEVEL_USER));
  // The mode is still FIPS from the refused attempt, so raising the level is enough. Nothing had
  // run, hence there is no failure to remember.
  EXPECT_OK(module.create());
}

// The suite fails at its very end, so a thread that was let in early has an object that nobody may have.
TEST(PowerUp, KeepsOtherThreadsWaiting) {
  const Loaded module;
  std::thread creator;
  std::thread asker;
  respond = [&](const Report& report) {
    // Name and phase together match one report of the run. A second match would assign to a thread
    // that is still joinable, which ends the process.
    if (report.name == "SHA-2 TEST SET" && report.phase == Z_FIPS140_PHASE_BEFORE) {
      creator = std::thread([&] { EXPECT_EQ(module.create(), Z_ERR_NOT_AVAILABLE); });
      asker = std::thread([&] { EXPECT_EQ(module.set(Z_FIPS140_INFO_SHORT_TESTS, 0), Z_ERR_FAILED); });
      // Gives both threads time to arrive while the suite is running. One that comes later finds
      // the same failed result, so a slow machine does not break the test.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return report.name == "DUMMY TEST SET" ? Z_ERR_DENIED : Z_OK;
  };
  EXPECT_EQ(module.create_in(Z_FIPS140_MODE_FIPS), Z_ERR_DENIED);
  // Joined only after the run: the threads wait for its end, so joining them inside the callback
  // would block for ever.
  creator.join();
  asker.join();
}

// Without a lock callback nobody can wait for the run: the others hear that it has no result yet, not that it failed.
TEST(PowerUp, TellsThreadsThatCannotWaitThatItIsNotDone) {
  const Loaded module;
  ASSERT_OK(module.set_itself(Z_FIPS140_INFO_LOCK_CB, nullptr));
  respond = [&](const Report& report) {
    if (report.name == "SHA-2 TEST SET" && report.phase == Z_FIPS140_PHASE_BEFORE) {
      // Here the join can stand inside the callback, since neither call waits. The run then
      // passes, so the two refusals have left no trace.
      std::thread([&] {
        EXPECT_EQ(module.create(), Z_ERR_NOT_AVAILABLE);
        EXPECT_EQ(module.set(Z_FIPS140_INFO_SHORT_TESTS, 0), Z_ERR_NOT_AVAILABLE);
      }).join();
    }
    return Z_OK;
  };
  EXPECT_OK(module.create_in(Z_FIPS140_MODE_FIPS));
  EXPECT_OK(module.set(Z_FIPS140_INFO_SHORT_TESTS, 0));
}

int32_t non_recursive_lock(int32_t operation, int32_t lock, const char* file, int32_t line) {
  static std::array<bool, Z_LOCK_COUNT> held = {};
  const bool taking = operation == Z_LOCK_READ || operation == Z_LOCK_WRITE;
  // The old state has to differ from the new one: taking a lock that is held fails, and so does
  // releasing one that is free. Readers count like writers, so two of them at once would fail too.
  EXPECT_NE(std::exchange(held.at(lock), taking), taking) << "lock " << lock << " at " << file << ":" << line;
  return 1;
}

TEST(FullSuite, PassesAsTheFirstCallUnderLocksThatAreNotRecursive) {
  const Loaded module;
  ASSERT_OK(module.set_itself(Z_FIPS140_INFO_LOCK_CB, reinterpret_cast<const void*>(non_recursive_lock)));
  // Refused first for the mode and then for the level. Neither refusal runs the power-up, so the
  // suite below is really the first to start it.
  EXPECT_EQ(module.set(Z_FIPS140_INFO_FULL_TESTS, 0), Z_ERR_NOT_AVAILABLE);
  ASSERT_OK(module.set(Z_FIPS140_INFO_MODE, Z_FIPS140_MODE_FIPS));
  EXPECT_EQ(module.set(Z_FIPS140_INFO_FULL_TESTS, 0), Z_ERR_DENIED);
  ASSERT_OK(module.set(Z_FIPS140_INFO_LEVEL, Z_FIPS140_LEVEL_OFFICER));
  EXPECT_OK(module.set(Z_FIPS140_INFO_FULL_TESTS, 0));
  EXPECT_EQ(module.get(Z_FIPS140_INFO_FULL_TESTS), Z_FIPS140_TESTS_PASSED);
  // The same number as for the power-up alone: the full suite starts it and adds no reports of its
  // own.
  EXPECT_EQ(reports.size(), 321U);
}

TEST(FullSuite, ClosesTheGateWhenItFails) {
  const CorruptedModule copy(vectors::t_prng186_data.back().last_output);
  const Loaded module(copy.path);
  // The power-up passes although this answer is wrong; the full suite is the one that meets it.
  // Its failure then stops new objects as well, and a forced run does not help.
  ASSERT_OK(module.create_in(Z_FIPS140_MODE_FIPS));
  ASSERT_OK(module.set(Z_FIPS140_INFO_LEVEL, Z_FIPS140_LEVEL_OFFICER));
  EXPECT_EQ(module.set(Z_FIPS140_INFO_FULL_TESTS, 0), Z_ERR_FAILED);
  EXPECT_EQ(module.set(Z_FIPS140_INFO_FULL_TESTS, Z_FIPS140_TESTS_FORCE), Z_ERR_FAILED);
  EXPECT_EQ(module.create(), Z_ERR_NOT_AVAILABLE);
}

TEST(FullSuite, FailsWithThePowerUpThatItStarts) {
  const CorruptedModule copy(vectors::kats[18].output);  // the power-up suite alone holds it
  const Loaded module(copy.path);
  ASSERT_OK(module.set(Z_FIPS140_INFO_MODE, Z_FIPS140_MODE_FIPS));
  ASSERT_OK(module.set(Z_FIPS140_INFO_LEVEL, Z_FIPS140_LEVEL_OFFICER));
  EXPECT_EQ(module.set(Z_FIPS140_INFO_FULL_TESTS, 0), Z_ERR_FAILED);
  // The last report is that of a power-up set, and the failure counts for both suites.
  EXPECT_EQ(reports.back().name, "MODMUL TEST SET");
  EXPECT_EQ(module.get(Z_FIPS140_INFO_SHORT_TESTS), Z_FIPS140_TESTS_FAILED);
  EXPECT_EQ(module.get(Z_FIPS140_INFO_FULL_TESTS), Z_FIPS140_TESTS_FAILED);
  EXPECT_EQ(module.set(Z_FIPS140_INFO_FULL_TESTS, Z_FIPS140_TESTS_FORCE), Z_ERR_FAILED);
}

}  // namespace
}  // namespace velm::test
