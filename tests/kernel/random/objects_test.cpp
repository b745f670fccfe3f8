// What holds for every random object, and the kinds that need no file of their own.
#include <sys/stat.h>
#include <sys/wait.h>

#include <latch>
#include <set>
#include <thread>

#include "random_test.h"

namespace velm::test {
namespace {

// Bits for the ids that a kind of object answers. kAll is 1 | 2 | 4 = 7, and a row with 0 answers
// none of the three.
enum Ids : uint32_t { kEntropy = 1, kBlockSize = 2, kGatherFirst = 4, kAll = 7 };

constexpr struct Row {
  int32_t id;
  const char* name;
  uint32_t serves;
} kRows[] = {
    {Z_CR_ID_RANDOM, "FIPS 186-2 SHA-1 Random", kAll},
    {Z_CR_ID_RANDOM_Z_RAND, "FIPS 186-2 SHA-1 Random", kAll},
    {Z_CR_ID_RANDOM_GLOBAL, "FIPS 186-2 SHA-1 Random", kAll},
    {Z_CR_ID_RANDOM_FIPS186, "FIPS 186-2 SHA-1 Random", kAll},
    {Z_CR_ID_RANDOM_FIPS186_MODQ, "FIPS 186-2 SHA-1 Random With Modulus", kAll},
    {Z_CR_ID_RANDOM_HMAC_SHA1, "HMAC Random", kAll},
    {Z_CR_ID_RANDOM_HMAC_SHA224, "HMAC Random", kAll},
    {Z_CR_ID_RANDOM_HMAC_SHA256, "HMAC Random", kAll},
    {Z_CR_ID_RANDOM_HMAC_SHA384, "HMAC Random", kAll},
    {Z_CR_ID_RANDOM_HMAC_SHA512, "HMAC Random", kAll},
    {Z_CR_ID_RANDOM_EC, "Elliptic Curve Random", kAll},
    {Z_CR_ID_RANDOM_EC_MODQ, "Elliptic Curve Random With Modulus", kAll},
    {Z_CR_ID_RANDOM_ENTROPY, "SHA-1 Random", kEntropy},
    {Z_CR_ID_RANDOM_HASH_DF, "Hash Deterministic Function Random", 0},
    {Z_CR_ID_RANDOM_MD5, "Digest Random", 0},
    {Z_CR_ID_RANDOM_OTP, "One-Time-Pad Random", kBlockSize | kGatherFirst},
    {Z_CR_ID_RANDOM_OLD, nullptr, 0},
};

// A caller's generator, which claims `count` bytes and keeps its seeds.
struct Callbacks : Z_CR_RANDOM_CALLBACKS {
  // fill and keep cast the record back to Callbacks, which holds only while the record passed in
  // is the base of a Callbacks.
  Callbacks() : Z_CR_RANDOM_CALLBACKS{fill, keep} {}

  static int32_t fill(Z_CR_RANDOM_CALLBACKS* record, uint8_t* out, uint32_t length) {
    std::ranges::copy(pattern(length), out);
    return static_cast<Callbacks*>(record)->count;
  }
  static int32_t keep(Z_CR_RANDOM_CALLBACKS* record, const uint8_t* bytes, uint32_t length) {
    static_cast<Callbacks*>(record)->seeds.emplace_back(bytes, bytes + length);
    return static_cast<Callbacks*>(record)->count;
  }

  // Equals the default request of try_draw, so such a draw succeeds. keep returns it too, so a
  // negative count also makes seeding fail.
  int32_t count = 20;
  std::vector<Data> seeds;
};

class RandomObjects : public RandomTest {
 protected:
  // Takes an object through its life, and answers the first failure.
  Z_STATUS exercise(const Row& row) {
    Z_CR* made = nullptr;
    // Called directly so that a failed creation comes back as a status, which the test for lack of
    // memory needs.
    if (const Z_STATUS status = Z_CR_new(context, Z_CR_TYPE_RANDOM, row.id, 0, &made)) return status;
    const Object random(made);
    Z_STATUS status = row.id == Z_CR_ID_RANDOM_OLD ? set(random, Z_CR_INFO_RANDOM_OLD, callbacks) : Z_OK;
    if (status == Z_OK && (row.serves & kEntropy)) status = set(random, Z_CR_INFO_ADD_ENTROPY, Z_CR_SOURCES_STRONG);
    if (status == Z_OK) status = seed_from(random, file.path());
    if (status == Z_OK) status = seed(random, secret);
    return status == Z_OK ? try_draw(random) : status;
  }

  // Must be declared before file, whose initializer reads it.
  const Data secret = pattern(70, 7);
  const TemporaryFile file{secret};
  Callbacks callbacks;
};

TEST_F(RandomObjects, EveryRowServesItsOwnIds) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.id);
    const Object random = generator(row.id);
    if (row.name != nullptr) {
      EXPECT_EQ(name_of(random), row.name);
    }
    // For the one-time pad, 2 | 4 = 6 lacks bit 1, so the callback id must answer not supported
    // while the other two succeed.
    for (const auto& [bit, id] : {std::pair{kEntropy, Z_CR_INFO_ENTROPY_CALLBACK},
                                  {kBlockSize, Z_CR_INFO_RANDOM_BLOCK_SIZE},
                                  {kGatherFirst, Z_CR_INFO_GATHER_ENTROPY}}) {
      void* value = nullptr;
      EXPECT_EQ(Z_CR_get_info(random.get(), id, &value), (row.serves & bit) ? Z_OK : Z_ERR_NOT_SUPPORTED) << id;
    }
    EXPECT_EQ(set(random, Z_CR_INFO_KEY_LENGTH, 16), Z_ERR_NOT_SUPPORTED);
  }
}

TEST_F(RandomObjects, EveryRowReportsALackOfMemoryAndLeaksNothing) {
  for (const Row& row : kRows) {
    // Each pass fails the allocation numbered nth, counting from 0, and the loop ends at the first
    // pass that completes without reaching it. A failure must surface as a status, and a pass
    // without one must succeed.
    for (size_t nth = 0;; ++nth) {
      tracking::fail_allocation(nth);
      const Z_STATUS status = exercise(row);
      const bool starved = tracking::stop_failing();
      ASSERT_EQ(status != Z_OK, starved) << row.id << ", allocation " << nth;
      if (!starved) break;
    }
  }
}

TEST_F(RandomObjects, AFailedChangeOfSourceKeepsTheOldOne) {
  const Object random = generator(Z_CR_ID_RANDOM_HMAC_SHA1);
  for (size_t nth = 0;; ++nth) {
    tracking::fail_allocation(nth);
    const Z_STATUS status = set(random, Z_CR_INFO_ENTROPY_MODE, Z_CR_ENTROPY_STRONG);
    if (!tracking::stop_failing()) break;
    ASSERT_EQ(status, Z_ERR_ALLOC_FAILURE);
    // The old source still works after the failed change. Where it does not, nth must be at least
    // 11, so a failure at allocations 0 to 10 may not stop the output.
    if (try_draw(random) == Z_OK) continue;
    ASSERT_GT(nth, 10U) << "only the instantiation, after the ten sources are made, may stop the output";
  }
}

// The iterator's own descriptor is counted too, in both calls alike, so the comparison of two
// counts still holds.
size_t open_descriptors() { return std::ranges::distance(std::filesystem::directory_iterator("/proc/self/fd")); }

size_t own_shared_memory_segments() {
  std::ifstream table("/proc/sysvipc/shm");
  size_t count = 0;
  for (std::string line; std::getline(table, line);) {
    pid_t creator = 0;
    // The creator is the fifth field, so four are skipped. The heading line has no number there,
    // so sscanf answers 0 and the line is not counted.
    count += std::sscanf(line.c_str(), "%*s %*s %*s %*s %d", &creator) == 1 && creator == getpid();
  }
  return count;
}

TEST_F(RandomObjects, LeaveNoSeedDescriptorOrSegmentBehind) {
  draw(generator(Z_CR_ID_RANDOM_GLOBAL), 1);  // the context's generator keeps its sources
  const size_t descriptors = open_descriptors();
  for (const Row& row : kRows) {
    // Looks into blocks as they are released. The runs are bytes 0 to 15 and 54 to 69, the two
    // ends of the 70-byte secret, so a copy of either end is found even if the rest was
    // overwritten.
    tracking::on_release([&](std::span<const uint8_t> block) {
      for (const size_t from : {0, 54}) {
        const Data run = slice(secret, from, from + 16);
        EXPECT_EQ(std::search(block.begin(), block.end(), run.begin(), run.end()), block.end()) << row.id;
      }
    });
    EXPECT_OK(exercise(row)) << row.id;
  }
  tracking::on_release({});
  EXPECT_EQ(open_descriptors(), descriptors);
  EXPECT_EQ(own_shared_memory_segments(), 0U);
}

// As strict as a host whose locks are not recursive. It serves one thread.
int32_t strict_lock(int32_t operation, int32_t lock, const char* file, int32_t line) {
  static bool held[Z_LOCK_COUNT];
  const bool take = operation == Z_LOCK_READ || operation == Z_LOCK_WRITE;
  // The two must differ: a lock is taken only when free and released only when held.
  EXPECT_NE(held[lock], take) << "lock " << lock << " at " << file << ":" << line;
  // Fixes the order of the two locks: the shareable one may not be taken while the other is held.
  EXPECT_FALSE(take && lock == Z_LOCK_RAND_SHAREABLE && held[Z_LOCK_RAND]) << file << ":" << line;
  held[lock] = take;
  return 1;
}

TEST_F(RandomObjects, TakeEachLockOnceAndInOrder) {
  const auto& module = *velm_host_interface(host);
  void* hosts_lock = nullptr;
  must(module.get_info(library, Z_FIPS140_INFO_LOCK_CB, &hosts_lock));
  must(module.set_info(library, Z_FIPS140_INFO_LOCK_CB, reinterpret_cast<void*>(strict_lock)));
  for (const Row& row : kRows) {
    EXPECT_OK(exercise(row)) << row.id;
    if (row.serves != kAll) continue;
    // A pad in bypass passes its draw on to the generator under it, so one call goes through two
    // objects, where a lock could be taken twice.
    const Object random = generator(row.id), pad = generator(Z_CR_ID_RANDOM_OTP);
    EXPECT_OK(set(random, Z_CR_INFO_GATHER_ENTROPY, 1));
    EXPECT_OK(Z_CR_set_info(pad.get(), Z_CR_INFO_PAD_GENERATOR, random.get()));
    EXPECT_OK(set(pad, Z_CR_INFO_PAD_BYPASS, 1));
    EXPECT_OK(seed_from(pad, file.path()));
    EXPECT_OK(try_draw(pad));
  }
  must(module.set_info(library, Z_FIPS140_INFO_LOCK_CB, hosts_lock));
}

TEST_F(RandomObjects, ThreadsShareTheDefaultGeneratorFromAColdStart) {
  constexpr size_t kThreads = 8, kDraws = 100;
  // Each thread writes its own range, t * 100 + i, so thread 2 fills 200 to 299 and the writes
  // need no lock.
  std::vector<Data> drawn(kThreads * kDraws);
  std::latch start(kThreads);
  std::vector<std::jthread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Holds the threads back until the eighth arrives, so that they also compete in making their
      // objects.
      start.arrive_and_wait();
      const Object random = generator(Z_CR_ID_RANDOM_GLOBAL);
      for (size_t i = 0; i < kDraws; ++i) {
        if (t % 4 == 1) must(set(random, Z_CR_INFO_GATHER_ENTROPY, 1));
        if (t % 4 == 2) must(set(random, Z_CR_INFO_ADD_ENTROPY, Z_CR_SOURCES_FAST));
        drawn[t * kDraws + i] = draw(random, 16);
        if (t % 4 == 3) must(seed(random, pattern(9)));
      }
    });
  }
  // Destroying the jthreads joins them, which must happen before drawn is read.
  threads.clear();
  EXPECT_EQ(std::set(drawn.begin(), drawn.end()).size(), drawn.size());
}

TEST_F(RandomObjects, FreshProcessesDiffer) {
  for (const int32_t id : {Z_CR_ID_RANDOM_GLOBAL, Z_CR_ID_RANDOM_HMAC_SHA256, Z_CR_ID_RANDOM_EC}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    // Runs in both processes after the fork, so state merely copied from the parent would show as
    // equal output.
    const Data own = draw(generator(id), 32);
    if (child == 0) _exit(write(ends[1], own.data(), own.size()) < 0);
    // With the parent's copy of this end closed, a child that dies early gives the read an end of
    // file, not an endless wait.
    close(ends[1]);
    Data other(own.size());
    EXPECT_EQ(read(ends[0], other.data(), other.size()), 32);
    close(ends[0]);
    waitpid(child, nullptr, 0);
    EXPECT_NE(own, other) << id;
  }
}

TEST_F(RandomObjects, TheHostChoosesTheDefaultGenerator) {
  Z_FIPS140_MODULE_DATA* data = nullptr;
  must(Z_LIB_CTX_get_info(library, Z_LIB_CTX_INFO_MODULE_DATA, &data));
  for (const uint32_t mode : {3, 4, 5, 6}) {
    // Takes effect on the object made next. Modes 4 and 5 choose the elliptic curve generator; 3
    // and 6 are the values on either side.
    data->host_mode = mode;
    const Object random = generator(Z_CR_ID_RANDOM);
    EXPECT_EQ(name_of(random), mode == 4 || mode == 5 ? "Elliptic Curve Random" : "FIPS 186-2 SHA-1 Random") << mode;
  }
}

TEST_F(RandomObjects, TheEnvironmentNamesTheEntropyFile) {
  // Reading is the only trace that the source leaves, and a pipe shows it.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], secret.data(), secret.size()), 70);
  setenv("Z_RAND_ENV_ENTROPY_FILE", ("/proc/self/fd/" + std::to_string(ends[0])).c_str(), 1);
  EXPECT_OK(try_draw(generator(Z_CR_ID_RANDOM)));
  unsetenv("Z_RAND_ENV_ENTROPY_FILE");
  close(ends[1]);
  // The source takes 64 of the 70 bytes, so 6 are left.
  EXPECT_EQ(read(ends[0], Data(70).data(), 70), 70 - 64);
  close(ends[0]);
}

TEST_F(RandomObjects, DigestGeneratorsUseTheirDigests) {
  const Object hash_df = generator(Z_CR_ID_RANDOM_HASH_DF);
  EXPECT_EQ(set(hash_df, Z_CR_INFO_RANDOM_DIGEST, Z_CR_ID_DIGEST_NULL), Z_ERR_BAD_VALUE);
  for (const int32_t digest : {Z_CR_ID_SHA1, Z_CR_ID_SHA512}) {
    ASSERT_OK(seed(hash_df, secret));
    // The digest covers a byte of 1, the output length in bits (16 * 8 = 128 = 0x80) and the seed.
    // The first pass runs on the default SHA-1, since the digest is changed only at its end.
    EXPECT_EQ(draw(hash_df, 16), slice(digest_of(digest, from_hex("01 00000080") + secret), 0, 16));
    EXPECT_EQ(try_draw(hash_df), Z_ERR_FAILED) << "without a new seed";
    ASSERT_OK(set(hash_df, Z_CR_INFO_RANDOM_DIGEST, Z_CR_ID_SHA512));
  }

  const Object md5 = generator(Z_CR_ID_RANDOM_MD5);
  ASSERT_OK(seed(md5, secret));
  EXPECT_EQ(draw(md5, 16), digest_of(Z_CR_ID_MD5, digest_of(Z_CR_ID_MD5, secret)));

  const Object pool = generator(Z_CR_ID_RANDOM_ENTROPY);
  EXPECT_EQ(set(pool, Z_CR_INFO_RANDOM_DIGEST, Z_CR_ID_DIGEST_NULL), Z_ERR_BAD_VALUE);
  ASSERT_OK(set(pool, Z_CR_INFO_RANDOM_DIGEST, Z_CR_ID_SHA512));
  ASSERT_OK(set(pool, Z_CR_INFO_ADD_ENTROPY, Z_CR_SOURCES_STRONG));
  EXPECT_NE(draw(pool, 100), draw(pool, 100));
  const ScriptedEntropy failing(pool);
  EXPECT_EQ(set(pool, Z_CR_INFO_ADD_ENTROPY, Z_CR_SOURCES_FAST), Z_ERR_FAILED);
}

TEST_F(RandomObjects, ACallersFunctionsAreNotTakenOnTrust) {
  const Object random = generator(Z_CR_ID_RANDOM_OLD);
  EXPECT_EQ(try_draw(random), Z_ERR_INTERNAL_ERROR);
  ASSERT_OK(set(random, Z_CR_INFO_RANDOM_OLD, callbacks));
  // 30 bytes are asked for and written, but the function claims 20, so the result is cut to 20.
  EXPECT_EQ(draw(random, 30), slice(pattern(30), 0, 20));
  // A claim above the 20 requested is refused, and so are negative ones. The last, -1, stays set
  // for the seeding below.
  for (const int32_t count : {21, -2, -1}) {
    callbacks.count = count;
    EXPECT_EQ(try_draw(random, 20), Z_ERR_FAILED) << count;
  }
  EXPECT_EQ(seed(random, secret), Z_ERR_FAILED);
  // The object reads the caller's record at the time of the call, so removing the functions takes
  // effect at once.
  callbacks.bytes = nullptr;
  callbacks.seed = nullptr;
  EXPECT_EQ(try_draw(random), Z_ERR_INTERNAL_ERROR);
  EXPECT_EQ(seed(random, secret), Z_ERR_INTERNAL_ERROR);
}

TEST_F(RandomObjects, ASeedFileGivesItsStatusRecordAndThenItsContent) {
  const Object random = generator(Z_CR_ID_RANDOM_OLD);
  ASSERT_OK(set(random, Z_CR_INFO_RANDOM_OLD, callbacks));
  EXPECT_EQ(seed_from(random, kMissingFile), Z_ERR_FAILED);
  EXPECT_OK(seed_from(random, file.path()));
  ASSERT_EQ(callbacks.seeds.size(), 3U);
  // The missing file came first: its seeding failed, yet it left a zeroed status record as seed 0.
  // The real file gave seeds 1 and 2.
  EXPECT_EQ(callbacks.seeds[0], Data(sizeof(struct stat64)));
  EXPECT_NE(callbacks.seeds[1], callbacks.seeds[0]);
  EXPECT_EQ(callbacks.seeds[2], secret);
}

}  // namespace
}  // namespace velm::test
