/*
 * Checks how many bytes each entropy source delivers, how many bits it is credited with and which
 * error it returns, first for single sources and then for a collector that whitens several. A
 * fixture keeps one context and its last delivery. The collector hangs sources behind that
 * context, either scripted callbacks or the system's own. The clock and shared memory calls are
 * replaced for the whole program and steered by three globals, so a test that sets one has to
 * clear it before it ends.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include <ctime>
#include <deque>
#include <fstream>
#include <optional>
#include <set>

#include "common/support/endian.h"
#include "entropy/methods.h"
#include "support/layer_test.h"
#include "symmetric/digest/methods.h"
#include "symmetric/kdf/kdf.h"

namespace velm::test {
namespace {

// What the system calls below answer while a test steers them. Otherwise they are the system's own.
std::optional<timeval> frozen_clock;
bool refuse_attachment = false;
bool refuse_status = false;

template <class Function>
Function* system_function(const char* name) {
  // Looks past this program for the next definition. Calling shmat or shmctl by name from the
  // replacements below would only reach the replacements again.
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace
}  // namespace velm::test

// The sources call these, and this program's definitions come before the C library's.
extern "C" int gettimeofday(timeval* now, void* /*zone*/) noexcept {
  using velm::test::frozen_clock;
  if (frozen_clock) {
    *now = *frozen_clock;
    return 0;
  }
  // While the clock runs, the time comes from another system call, cut to whole microseconds: 1999
  // ns become 1.
  timespec time{};
  const int result = clock_gettime(CLOCK_REALTIME, &time);
  *now = {.tv_sec = time.tv_sec, .tv_usec = static_cast<suseconds_t>(time.tv_nsec / 1000)};
  return result;
}

extern "C" void* shmat(int id, const void* address, int flags) noexcept {
  // shmat reports failure as -1 and not as a null pointer.
  if (velm::test::refuse_attachment) return reinterpret_cast<void*>(-1);
  return velm::test::system_function<void*(int, const void*, int)>("shmat")(id, address, flags);
}

extern "C" int shmctl(int id, int command, shmid_ds* status) noexcept {
  // Only the query is refused. Removing a segment still works, so no test leaves one behind.
  if (velm::test::refuse_status && command == IPC_STAT) return -1;
  return velm::test::system_function<int(int, int, shmid_ds*)>("shmctl")(id, command, status);
}

namespace velm::test {
namespace {

using enum LayerStatus;
using Delivery = std::pair<uint32_t, uint32_t>;  // bytes and bits

class Entropy : public LayerTest {
 protected:
  void make(const Z1_ENTR_METH* meth) { ASSERT_OK(Z1_ENTR_CTX_new_entropy(head.in_out(), meth, mem)); }
  LayerStatus set(int32_t id, int32_t sub, const void* value) { return Z1_ENTR_CTX_set(head.get(), id, sub, value); }

  // The room is filled with a marker and then cut to the bytes delivered, so out holds just the
  // delivery and is empty when got.bytes is 0.
  LayerStatus try_gather(uint32_t want_bits, size_t room = 200) {
    out.assign(room, 0xee);
    const LayerStatus status = Z1_ENTR_CTX_gather(head.get(), want_bits, out, &got);
    out.resize(got.bytes);
    return status;
  }

  // Demands success, but a source that has nothing to give also succeeds and returns {0, 0}.
  Delivery gather(uint32_t want_bits, size_t room = 200) {
    EXPECT_OK(try_gather(want_bits, room));
    return {got.bytes, got.bits};
  }

  // open() hands out the lowest number that is free. The same answer before and after a test means
  // that the test left nothing open at that number.
  static int lowest_free_descriptor() {
    const int descriptor = open("/", O_RDONLY);
    close(descriptor);
    return descriptor;
  }

  Owned<Z1_ENTR_CTX> head;
  Data out;
  Gathered got{};
};

class Collector : public Entropy {
 protected:
  struct Answer {
    Data bytes;  // none is a failure
    uint32_t bits;
  };
  using Script = std::deque<Answer>;  // the last answer is repeated

  void start() {
    make(Z1_ENTR_METH_whiten());
    ASSERT_OK(set(kEntropyWhiten, kWhitenKdf, Z1_KDF_METH_hash_df()));
    ASSERT_OK(set(kEntropyWhiten, kWhitenDigest, &kSha1Fast));
  }

  void push(Script script) {
    // The callback keeps a pointer to its script. A deque leaves its elements in place when it
    // grows at the end, so later pushes don't disturb it.
    const EntropyCallback callback = {&scripts.emplace_back(script),
                                      [](void* arg, uint32_t, MutableBytes room, Gathered& delivered) {
                                        auto& answers = *static_cast<Script*>(arg);
                                        copy_bytes(room.data(), answers[0].bytes);
                                        delivered = {size32(answers[0].bytes), answers[0].bits};
                                        if (answers.size() > 1) answers.pop_front();
                                        return kOk;
                                      }};
    Z1_ENTR_CTX* source = nullptr;
    ASSERT_OK(Z1_ENTR_CTX_new_entropy(&source, Z1_ENTR_METH_cb(), mem));
    ASSERT_OK(Z1_ENTR_CTX_set(source, kEntropyCallback, kEntropyCallbackRecord, &callback));
    // From here the source belongs to the chain behind head, and nothing in the fixture frees it
    // separately.
    Z1_ENTR_CTX_push(head.get(), source);
  }

  std::string polling_order() {
    std::string names;
    // Starts behind the head, which does the whitening and is not a source.
    for (Z1_ENTR_CTX* source = head->next; source != nullptr; source = source->next) {
      const char* name = "";
      EXPECT_OK(Z1_ENTR_CTX_get(source, kEntropyName, 0, &name));
      names += name + std::string(";");
    }
    return names;
  }

  std::deque<Script> scripts;
};

TEST_F(Collector, GoesRoundItsSourcesAndConditionsTheSecondSample) {
  start();
  push({{from_text("b"), 2}});
  push({{{}, 100}});
  // The source pushed last is asked first. Its "baseline" only serves for comparison, so a, b and
  // c are hashed. The credit is 3 + 2 = 5 after one round and 10 with c, the first sum to reach 9.
  // The source that fails adds nothing, whatever it claims.
  push({{from_text("baseline"), 9}, {from_text("a"), 3}, {from_text("c"), 5}});
  EXPECT_EQ(gather(9, 20), Delivery(20, 10));
  EXPECT_EQ(to_hex(out), "c4932a7cbf74f37e325b6ac6f5759df3e3aadb7d");  // SHA-1(01 000000a0 "abc")
}

TEST_F(Collector, FailsRatherThanComeShort) {
  start();
  EXPECT_EQ(try_gather(8), kMissingValue);
  const std::pair<Answer, LayerStatus> cases[] = {
      {{pattern(4), 0}, kRefused}, {{{}, 8}, kRefused}, {{pattern(1024), 3}, kBadLength}, {{pattern(4), 8}, kFailed}};
  for (const auto& [answer, status] : cases) {
    start();
    push({answer});
    EXPECT_EQ(try_gather(8), status);
    EXPECT_EQ(got.bytes, 0U);
  }
}

TEST_F(Collector, TheSystemsSourcesGiveFreshBytesAndLeaveNothingOpen) {
  const int descriptor = lowest_free_descriptor();
  // Shared by both sets of sources, so none of the 100 deliveries may repeat another.
  std::set<Data> seen;
  for (const bool strong : {false, true}) {
    start();
    ASSERT_OK(strong ? Z1_ENTR_CTX_set_strong_sources(head.get(), &kSha512Fast)
                     : Z1_ENTR_CTX_set_fast_sources(head.get()));
    EXPECT_EQ(polling_order(), strong ? "Cycle Counter;Time;Registry;/dev/urandom;Process Times;Process Statistics;"
                                        "CPU Statistics;Memory Statistics;User Interface;File;"
                                      : "Cycle Counter;/dev/urandom;Time;File;");
    for (int i = 0; i < 50; ++i) {
      EXPECT_GE(gather(256, 32).second, 256U);
      EXPECT_TRUE(seen.insert(out).second);
    }
  }
  // The sources keep descriptors open while they live, so they must go before the count is
  // compared.
  head.reset();
  EXPECT_EQ(lowest_free_descriptor(), descriptor);
}

TEST_F(Collector, ReportsEveryFailedAllocation) {
  // Fails one allocation later on each round. The loop ends with the first round that finishes
  // before its turn comes. The collector is made before the failure is armed, so only setting the
  // sources and gathering are tried.
  for (size_t nth = 0;; ++nth) {
    start();
    tracking::fail_allocation(nth);
    LayerStatus status = Z1_ENTR_CTX_set_strong_sources(head.get(), &kSha1Fast);
    if (!failed(status)) status = try_gather(256);
    if (!tracking::stop_failing()) break;
    EXPECT_EQ(status, kNoMemory);
  }
}

TEST_F(Entropy, TheDeviceIsWorthSixBitsAByteAndMayBeMissing) {
  make(Z1_ENTR_METH_dev_urandom());
  // 13 bits need three bytes at six bits each, and the credit is the 13 asked for, not 18. A
  // request for 100 stops at 8 bytes, or at the room if that is smaller.
  EXPECT_EQ(gather(13), Delivery(3, 13));
  EXPECT_EQ(gather(100), Delivery(8, 48));
  EXPECT_EQ(gather(100, 5), Delivery(5, 30));

  rlimit limit;
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlimit none = {0, limit.rlim_max};
  // With no descriptors allowed, the device can't be opened. The limit is back before gathering,
  // so it is make() that opens it. Only the soft limit is lowered, or it could not be raised
  // again.
  setrlimit(RLIMIT_NOFILE, &none);
  make(Z1_ENTR_METH_dev_urandom());
  setrlimit(RLIMIT_NOFILE, &limit);
  EXPECT_EQ(gather(100), Delivery(0, 0));
}

// Relies on a process of its own.
TEST_F(Collector, TheFileIsReadOnceInAProcess) {
  const std::string path = testing::TempDir() + "velm-entropy-" + std::to_string(getpid());
  // The temporary stream closes at the end of this statement, so the text is in the file before it
  // is read.
  std::ofstream(path) << "abc";
  start();
  ASSERT_OK(Z1_ENTR_CTX_set_fast_sources(head.get()));
  ASSERT_OK(set(kEntropyFile, kEntropyFileName, path.c_str()));
  out.resize(64);
  // The file is the fourth source of the fast set. It is asked directly, past the whitening, to
  // see its raw bytes.
  EXPECT_OK(Z1_ENTR_CTX_gather(head->next->next->next->next, 100, out, &got));
  EXPECT_EQ(Delivery(got.bytes, got.bits), Delivery(3, 21));
  EXPECT_EQ(Data(out.begin(), out.begin() + 3), from_text("abc"));

  // The reading is remembered for the process and not for the context, so a new source gets
  // nothing from the same file.
  make(Z1_ENTR_METH_file());
  ASSERT_OK(set(kEntropyFile, kEntropyFileName, path.c_str()));
  EXPECT_EQ(gather(100), Delivery(0, 0));
  unlink(path.c_str());
}

TEST_F(Entropy, TheClockIsWorthOneBit) {
  make(Z1_ENTR_METH_time());
  ASSERT_EQ(gather(100), Delivery(8, 1));
  // The first word holds the microseconds and the second the seconds, both little-endian.
  EXPECT_LT(load<kLittle>(&out[0]), 1000000U);
  EXPECT_NEAR(load<kLittle>(&out[4]), static_cast<uint32_t>(time(nullptr)), 60);
}

TEST_F(Entropy, TheClockAndTheDeviceRefuseAReadingThatRepeats) {
  make(Z1_ENTR_METH_time());
  frozen_clock = timeval{.tv_sec = 1000, .tv_usec = 7};
  EXPECT_EQ(gather(100), Delivery(8, 1));
  EXPECT_EQ(try_gather(100), kRefused);
  EXPECT_EQ(got.bytes, 0U);
  // One microsecond of difference is enough for the next reading to be taken.
  frozen_clock->tv_usec = 8;
  EXPECT_EQ(gather(100), Delivery(8, 1));
  EXPECT_EQ(load<kLittle>(&out[0]), 8U);
  frozen_clock.reset();

  // The device then reads the same bytes every time.
  const int descriptor = lowest_free_descriptor();
  make(Z1_ENTR_METH_dev_urandom());
  const int zeros = open("/dev/zero", O_RDONLY);
  // The device took the lowest free number, so putting /dev/zero on that number swaps the file
  // under the source without its knowledge.
  ASSERT_EQ(dup2(zeros, descriptor), descriptor);
  close(zeros);
  EXPECT_EQ(gather(100), Delivery(8, 48));
  EXPECT_EQ(try_gather(100), kRefused);
  EXPECT_EQ(got.bytes, 0U);
}

TEST_F(Entropy, ProcessStatisticsNeedADigestAndCountOnce) {
  make(Z1_ENTR_METH_process_stats());
  EXPECT_EQ(try_gather(100), kNoDigest);
  EXPECT_EQ(set(kEntropyAll, kEntropyAllDigest, &kDigestNull), kBadParameter);
  ASSERT_OK(set(kEntropyAll, kEntropyAllDigest, &kSha1Fast));
  EXPECT_EQ(gather(100), Delivery(20, 26));
  // The statistics count once for a context, so a second request is refused.
  EXPECT_EQ(try_gather(100), kRefused);
}

TEST_F(Entropy, ProcessTimesCountTheChildrensOnlyIfThereAreAny) {
  tms used;
  times(&used);
  make(Z1_ENTR_METH_process_times());
  // Four more readings are delivered once a child has used time, so the test first asks the system
  // which case holds.
  EXPECT_EQ(gather(100), used.tms_cutime + used.tms_cstime == 0 ? Delivery(4, 10) : Delivery(20, 16));
}

// At one bit in six or in three, the capped delivery of a bit or two rounds down to no byte at all.
TEST_F(Entropy, ABitOrTwoStillTakeAByte) {
  tms used;
  times(&used);
  const bool had_children = used.tms_cutime + used.tms_cstime != 0;
  for (const uint32_t want : {1U, 2U}) {
    make(Z1_ENTR_METH_process_stats());
    ASSERT_OK(set(kEntropyAll, kEntropyAllDigest, &kSha1Fast));
    EXPECT_EQ(gather(want), Delivery(1, want));
    make(Z1_ENTR_METH_process_times());
    // With children, 20 bytes for 16 bits is ten to one: 1 bit takes 10 bits, or one whole byte,
    // and 2 take 20, or two. Without them, a bit or two come to 3 or 6 bits, less than a byte, and
    // one byte is given.
    EXPECT_EQ(gather(want), Delivery(had_children ? want : 1, want));
  }
}

TEST_F(Entropy, MemoryStatisticsRemoveTheirSegment) {
  make(Z1_ENTR_METH_mem_stats());
  if (gather(100) == Delivery(0, 0)) GTEST_SKIP() << "no System V shared memory";
  EXPECT_EQ(Delivery(got.bytes, got.bits), Delivery(112, 37));
  shmid_ds status;
  // The delivery begins with the segment's number, and the query must fail because the segment is
  // gone.
  EXPECT_EQ(shmctl(load<std::endian::native>(out.data()), IPC_STAT, &status), -1);
  EXPECT_EQ(gather(10), Delivery(30, 10));
}

// The segment's number and address are worth 4 bits each, and its status 28.
TEST_F(Entropy, MemoryStatisticsCreditWhatTheyCouldRead) {
  struct Case {
    bool attaches;
    bool describes;
    Delivery full;
  };
  const Case cases[] = {{false, true, {112, 32}}, {true, false, {8, 8}}, {false, false, {8, 4}}};
  for (const Case& c : cases) {
    make(Z1_ENTR_METH_mem_stats());
    refuse_attachment = !c.attaches;
    refuse_status = !c.describes;
    const Delivery delivery = gather(100);
    // Cleared before the skip and the checks below. With the query still refused, the last check
    // would pass even for a segment that remains.
    refuse_attachment = refuse_status = false;
    if (delivery == Delivery(0, 0)) GTEST_SKIP() << "no System V shared memory";
    EXPECT_EQ(delivery, c.full) << c.attaches << c.describes;
    if (!c.attaches) {
      // The failed attachment's -1 is delivered in place of the address, but earns no credit.
      EXPECT_EQ(load<std::endian::native>(&out[4]), UINT32_MAX);
    }
    shmid_ds status;
    EXPECT_EQ(shmctl(load<std::endian::native>(out.data()), IPC_STAT, &status), -1);
  }
}

}  // namespace
}  // namespace velm::test
