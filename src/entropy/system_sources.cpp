// The sources that read the clock and the state of the process. Samples are made of 32-bit words on every target.
#include <sys/shm.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include "common/support/endian.h"
#include "entropy/derivation.h"
#include "entropy/source.h"

namespace velm {
namespace {

template <size_t kCount>
using Words = std::array<uint32_t, kCount>;

// The cast keeps the low 32 bits, the part of a wide time or address that changes fastest:
// 0x100000005 becomes 5. The word is then put in the order asked for; the native default leaves it
// as it is.
template <std::endian kOrder = std::endian::native>
uint32_t low_word(std::integral auto value) {
  return in_order<kOrder>(static_cast<uint32_t>(value));
}

constexpr SourceIdentity kTime = {kEntropyTime, "Time"};
using TimeSample = Words<2>;
using LastTime = LastSample<sizeof(TimeSample)>;

LayerStatus gather_time(Z1_ENTR_CTX& ctx, uint32_t /*want_bits*/, MutableBytes out, Gathered& got) {
  timeval now{};
  gettimeofday(&now, nullptr);
  // The microseconds come first, so that an `out` shorter than the sample still receives the part
  // that changes fastest.
  const Wiped<TimeSample> words({low_word<kLittle>(now.tv_usec), low_word<kLittle>(now.tv_sec)});
  const Bytes sample = raw_bytes(words);
  // Two calls that read the same microsecond give the same eight bytes, and the second is refused.
  if (!state_of<LastTime>(ctx).advance(sample)) return LayerStatus::kRefused;
  // A reading counts for one bit however many of its bytes fit, so the wanted bits play no part.
  got = {.bytes = std::min(length_of(sample), length_of(out)), .bits = 1};
  copy_bytes(out.data(), sample.first(got.bytes));
  return LayerStatus::kOk;
}

constexpr SourceIdentity kProcessTimes = {kEntropyProcessTimes, "Process Times"};
// All five words are worth 8 * 20 / 10 = 16 bits.
constexpr OneBitIn kAllTimesRate = {10};
// The user time alone is worth 8 * 4 / 3 = 10 bits, rounded down. A request for 8 of them takes 3
// * 8 / 8 = 3 bytes.
constexpr OneBitIn kUserTimeRate = {3};
using TimesSample = Words<5>;
using LastTimes = LastSample<sizeof(TimesSample)>;

LayerStatus gather_process_times(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got) {
  tms used{};
  const clock_t ticks = times(&used);
  // The user time must stay in front, since it is the word taken alone when there were no
  // children.
  const Wiped<TimesSample> words({low_word(used.tms_utime), low_word(used.tms_stime), low_word(used.tms_cutime),
                                  low_word(used.tms_cstime), low_word<kLittle>(ticks)});
  // The system adds a child's times here once the child has ended and been waited for, so running
  // children do not count.
  const bool had_children = used.tms_cutime != 0 || used.tms_cstime != 0;
  const Bytes sample = had_children ? raw_bytes(words) : raw_bytes(words.front());
  if (!state_of<LastTimes>(ctx).advance(sample)) return LayerStatus::kRefused;
  got = deliver(sample, had_children ? kAllTimesRate : kUserTimeRate, want_bits, out);
  return LayerStatus::kOk;
}

constexpr SourceIdentity kMemory = {kEntropyMemoryStatistics, "Memory Statistics"};
constexpr size_t kSegmentSize = 4096;
constexpr int kOwnerOnly = 0600;
constexpr uint32_t kSegmentIdBits = 4;
constexpr uint32_t kSegmentAddressBits = 4;
constexpr uint32_t kSegmentStatusBits = 28;
// The front of a shmid_ds; where that is longer, the rest is reserved words.
constexpr size_t kSegmentStatusSize = 104;

// The id and the address stand before the status, so that cutting the sample at `status` leaves
// these 8 bytes whole when the status could not be read.
struct SegmentSample {
  uint32_t id;
  uint32_t address;
  std::array<uint8_t, kSegmentStatusSize> status;
};
using LastSegment = LastSample<sizeof(SegmentSample)>;

// Makes a shared-memory segment, looks at it and removes it.
LayerStatus gather_memory(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got) {
  const int id = shmget(IPC_PRIVATE, kSegmentSize, kOwnerOnly);
  if (id < 0) return LayerStatus::kOk;
  const void* address = shmat(id, nullptr, 0);
  // shmat reports failure as the address -1, not as null.
  const bool attached = reinterpret_cast<intptr_t>(address) != -1;
  Wiped<shmid_ds> status;
  const bool described = shmctl(id, IPC_STAT, &status) == 0;
  if (attached) shmdt(address);
  // A System V segment outlives its process unless it is removed, so this comes before any return
  // that follows a successful shmget. It must also come after IPC_STAT, which needs the id to be
  // valid.
  shmctl(id, IPC_RMID, nullptr);

  // If attaching failed, the address word is 0xFFFFFFFF; it stays in the sample but earns no bits
  // below.
  Wiped<SegmentSample> segment({.id = low_word(id), .address = low_word(reinterpret_cast<intptr_t>(address))});
  // The smaller of the two sizes bounds the copy, so a shorter shmid_ds is not read past its end
  // and a longer one does not overrun the sample.
  copy_bytes(segment.status.data(), raw_bytes(status).first(std::min(sizeof status, segment.status.size())));
  const Bytes sample = raw_bytes(segment).first(described ? sizeof segment : offsetof(SegmentSample, status));
  if (!state_of<LastSegment>(ctx).advance(sample)) return LayerStatus::kRefused;
  // With everything read, 4 + 4 + 28 = 36 bits over 112 bytes give the divisor 896 / 36 = 24, and
  // so a credit of 896 / 24 = 37. The id alone gives 4 bits over 8 bytes: the divisor is 16 and
  // the credit 4.
  const uint32_t bits = kSegmentIdBits + (attached ? kSegmentAddressBits : 0) + (described ? kSegmentStatusBits : 0);
  got = deliver(sample, OneBitIn::spread(sample, bits), want_bits, out);
  return LayerStatus::kOk;
}

constexpr SourceIdentity kProcess = {kEntropyProcessStatistics, "Process Statistics"};
constexpr uint32_t kProcessIdBits = 24;

struct Process {
  Owned<Z1_DGST_CTX> digest;
  LastSample<kMaxDigestSize> last;
};

LayerStatus gather_process(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got) {
  auto& self = state_of<Process>(ctx);
  if (!self.digest) return LayerStatus::kNoDigest;
  // These ids seldom change while a process lives. A second gather with the same ids and digest
  // therefore meets its own last sample and is refused.
  const std::array ids = {low_word(getpid()),  low_word(getppid()), low_word(getuid()),
                          low_word(geteuid()), low_word(getgid()),  low_word(getegid())};
  Secret<kMaxDigestSize> digest;
  if (failed(Z1_DGST_CTX_digest(self.digest.get(), raw_bytes(ids), digest.data()))) return LayerStatus::kRefused;
  const Bytes sample = {digest.data(), self.digest->meth->length};
  if (!self.last.advance(sample)) return LayerStatus::kRefused;
  // A digest of 32 bytes gives the divisor 256 / 24 = 10 and a credit of 256 / 10 = 25 bits.
  got = deliver(sample, OneBitIn::spread(sample, kProcessIdBits), want_bits, out);
  return LayerStatus::kOk;
}

LayerStatus set_process(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id == kEntropyAll && sub == kEntropyAllDigest) {
    auto& self = state_of<Process>(ctx);
    TRY(replace_digest(self.digest, value, ctx.mem));
    // The last sample came from the former digest, so the comparison starts afresh. A failed
    // replacement returns before this and keeps both the digest and the sample.
    self.last = {};
  }
  // The digest id belongs to no single source, so it is also passed on to the sources behind this
  // one.
  return source_set<kProcess>(ctx, id, sub, value);
}

// `State` must be the type that the gather and set functions ask of state_of, because it fixes how
// much room the context holds and what is constructed there.
template <const SourceIdentity& kSelf, class State, auto kGather, auto kSet = source_set<kSelf>>
constexpr Z1_ENTR_METH kMethod = {
    .init = construct_state<State>,
    .cleanup = destroy_state<State>,
    .gather = kGather,
    .get = source_get<kSelf>,
    .set = kSet,
    .state_size = sizeof(State),
};

}  // namespace

const Z1_ENTR_METH* Z1_ENTR_METH_time() { return &kMethod<kTime, LastTime, gather_time>; }
const Z1_ENTR_METH* Z1_ENTR_METH_process_times() { return &kMethod<kProcessTimes, LastTimes, gather_process_times>; }
const Z1_ENTR_METH* Z1_ENTR_METH_mem_stats() { return &kMethod<kMemory, LastSegment, gather_memory>; }
const Z1_ENTR_METH* Z1_ENTR_METH_process_stats() { return &kMethod<kProcess, Process, gather_process, set_process>; }

}  // namespace velm
