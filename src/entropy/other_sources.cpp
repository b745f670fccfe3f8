// The sources that do not read the system: the caller's function, the test pattern, and those with nothing to read.
#include "entropy/source.h"

namespace velm {
namespace {

constexpr SourceIdentity kCallback = {kEntropyCallback, "User Callback"};
constexpr SourceIdentity kCycleCounter = {kEntropyCycleCounter, "Cycle Counter"};
constexpr SourceIdentity kUserInterface = {kEntropyUserInterface, "User Interface"};
constexpr SourceIdentity kRegistry = {kEntropyRegistry, "Registry"};
constexpr SourceIdentity kCpuStatistics = {kEntropyCpuStatistics, "CPU Statistics"};

LayerStatus gather_callback(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got) {
  const auto& callback = state_of<EntropyCallback>(ctx);
  // Until a function is set the source succeeds and leaves `got` as it came.
  if (callback.fn == nullptr) return LayerStatus::kOk;
  TRY(callback.fn(callback.arg, want_bits, out, got));
  // The count is checked against the room: with 32 bytes in `out`, counts of 1 to 32 pass, while 0
  // and 33 fail. A failure of the function itself has already been returned unchanged.
  return got.bytes != 0 && got.bytes <= out.size() ? LayerStatus::kOk : LayerStatus::kFailed;
}

LayerStatus set_callback(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  if (id == kEntropyCallback && sub == kEntropyCallbackRecord) {
    // The record is copied, but `arg` stays a borrowed pointer, so what it points to must live as
    // long as the function may be called.
    state_of<EntropyCallback>(ctx) = value_as<EntropyCallback>(value);
  }
  // For the source's own id this returns kOk and passes nothing on; other ids travel to the next
  // source.
  return source_set<kCallback>(ctx, id, sub, value);
}

LayerStatus gather_pattern(Z1_ENTR_CTX& /*ctx*/, uint32_t want_bits, MutableBytes out, Gathered& got) {
  std::ranges::fill(out, 0);
  // The cast keeps the low eight bits: a request for 300 bits puts 300 - 256 = 44 in front, and
  // one for 256 puts 0.
  if (!out.empty()) out.front() = static_cast<uint8_t>(want_bits);
  got = {length_of(out), want_bits};
  return LayerStatus::kOk;
}

LayerStatus gather_nothing(Z1_ENTR_CTX& /*ctx*/, uint32_t /*want_bits*/, MutableBytes /*out*/, Gathered& /*got*/) {
  return LayerStatus::kOk;
}

constexpr Z1_ENTR_METH kCallbackMethod = {
    .gather = gather_callback,
    .get = source_get<kCallback>,
    .set = set_callback,
    .state_size = sizeof(EntropyCallback),
};

// The pattern depends on the request alone, so there is no state to construct or clean up.
constexpr Z1_ENTR_METH kTestMethod = {.gather = gather_pattern};

// One table for each identity. Such a source still answers for its name and hands foreign ids down
// the chain, so it can stand among working sources without cutting off those behind it.
template <const SourceIdentity& kSelf>
constexpr Z1_ENTR_METH kIdleMethod = {.gather = gather_nothing, .get = source_get<kSelf>, .set = source_set<kSelf>};

}  // namespace

const Z1_ENTR_METH* Z1_ENTR_METH_cb() { return &kCallbackMethod; }
const Z1_ENTR_METH* Z1_ENTR_METH_test() { return &kTestMethod; }
const Z1_ENTR_METH* Z1_ENTR_METH_cycle_counter() { return &kIdleMethod<kCycleCounter>; }
const Z1_ENTR_METH* Z1_ENTR_METH_ui() { return &kIdleMethod<kUserInterface>; }
const Z1_ENTR_METH* Z1_ENTR_METH_registry() { return &kIdleMethod<kRegistry>; }
const Z1_ENTR_METH* Z1_ENTR_METH_cpu_stats() { return &kIdleMethod<kCpuStatistics>; }

}  // namespace velm
