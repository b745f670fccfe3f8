// The collector: polls its sources until they have credited enough, and conditions the sample with Hash_df.
#include "entropy/derivation.h"
#include "entropy/source.h"

namespace velm {
namespace {

constexpr SourceIdentity kWhiten = {kEntropyWhiten, "Whiten"};
constexpr size_t kSampleCapacity = 2048;

// State that lasts between gathers. The KDF has to be installed through kWhitenKdf before a digest
// can be set on it or a sample conditioned.
struct Collector {
  Owned<Z1_KDF_CTX> kdf;
  std::array<uint8_t, kSampleCapacity> sample;
  LastSample<kSampleCapacity> baseline;
};

// Goes round the sources. One that fails is passed over, as long as each round gains something.
LayerStatus collect(Z1_ENTR_CTX* first, uint32_t want_bits, MutableBytes sample, Gathered& total) {
  total = {};
  // With no entropy wanted, the first source alone is asked, and its status is the answer.
  if (want_bits == 0) return Z1_ENTR_CTX_gather(first, 0, sample, &total);
  for (;;) {
    const uint32_t bits_before = total.bits;
    for (Z1_ENTR_CTX* source = first; source != nullptr; source = source->next) {
      Gathered got;
      // Asks only for what is still lacking: of 128 wanted bits, 28 after a credit of 100. A
      // failed source does not advance total.bytes, so the next one writes over whatever it left.
      if (failed(Z1_ENTR_CTX_gather(source, want_bits - total.bits, sample.subspan(total.bytes), &got))) continue;
      total.bytes += got.bytes;
      // The sum stops at UINT32_MAX, since a wrapped total would look like too little entropy.
      total.bits += std::min(got.bits, UINT32_MAX - total.bits);
      if (total.bits >= want_bits) return LayerStatus::kOk;
      // Tested after the credit, so a source that fills the buffer and reaches the goal at once
      // still succeeds.
      if (total.bytes == sample.size()) return LayerStatus::kBadLength;
    }
    // Progress is counted in bits. Sources that deliver bytes without credit would otherwise be
    // polled until the buffer is full.
    if (total.bits == bits_before) return LayerStatus::kRefused;
  }
}

LayerStatus gather(Z1_ENTR_CTX& ctx, uint32_t want_bits, MutableBytes out, Gathered& got) {
  auto& self = state_of<Collector>(ctx);
  if (ctx.next == nullptr) return LayerStatus::kMissingValue;

  // FIPS 140-2, 4.9.2: the first sample is never used; it only gives the second something to differ from.
  Gathered total;
  // Runs until a first sample has been collected, so the first successful gather polls the sources
  // twice. If this collection fails, the baseline stays empty and the next call starts over.
  if (self.baseline.empty()) {
    TRY(collect(ctx.next, want_bits, self.sample, total));
    (void)self.baseline.advance({self.sample.data(), total.bytes});
  }
  TRY(collect(ctx.next, want_bits, self.sample, total));
  const Bytes sample = {self.sample.data(), total.bytes};
  // A sample that repeats the one before it ends the gather here, before anything is derived into
  // `out`.
  if (!self.baseline.advance(sample)) return LayerStatus::kFailed;

  // The output length is passed in bits, 384 for 48 bytes, and multiplied in 64 bits. The credit
  // reported below is that of the raw sample.
  TRY(derive_once(self.kdf.get(), sample, out, uint64_t{8} * out.size()));
  got = {length_of(out), total.bits};
  return LayerStatus::kOk;
}

LayerStatus set(Z1_ENTR_CTX& ctx, int32_t id, int32_t sub, const void* value) {
  auto& self = state_of<Collector>(ctx);
  if (id == kEntropyWhiten && sub == kWhitenKdf) {
    return Z1_KDF_CTX_new_meth(self.kdf.in_out(), object_as<const Z1_KDF_METH>(value), ctx.mem);
  }
  if (id == kEntropyWhiten && sub == kWhitenDigest) {
    return Z1_KDF_CTX_ctrl(self.kdf.get(), KdfControl::kSetDigest, value);
  }
  return source_set<kWhiten>(ctx, id, sub, value);
}

using SourceGetter = const Z1_ENTR_METH* (*)();

// Each set begins with the file source, and is polled from its last source back to that one.
LayerStatus push_sources(Z1_ENTR_CTX* head, std::initializer_list<SourceGetter> getters) {
  if (head == nullptr) return LayerStatus::kNullArgument;
  for (const SourceGetter getter : getters) {
    Z1_ENTR_CTX* source = nullptr;
    TRY(Z1_ENTR_CTX_new_entropy(&source, getter(), head->mem));
    // The chain owns the source from here on: if a later one cannot be made, those already pushed
    // stay and are freed with the head.
    Z1_ENTR_CTX_push(head, source);
  }
  return Z1_ENTR_CTX_set(head, kEntropyFile, kEntropyFileName, "entropy");
}

constexpr Z1_ENTR_METH kMethod = {
    .init = construct_state<Collector>,
    .cleanup = destroy_state<Collector>,
    .gather = gather,
    .get = source_get<kWhiten>,
    .set = set,
    .state_size = sizeof(Collector),
};

}  // namespace

const Z1_ENTR_METH* Z1_ENTR_METH_whiten() { return &kMethod; }

LayerStatus Z1_ENTR_CTX_set_fast_sources(Z1_ENTR_CTX* head) {
  return push_sources(head,
                      {Z1_ENTR_METH_file, Z1_ENTR_METH_time, Z1_ENTR_METH_dev_urandom, Z1_ENTR_METH_cycle_counter});
}

LayerStatus Z1_ENTR_CTX_set_strong_sources(Z1_ENTR_CTX* head, const Z1_DGST_METH* digest) {
  TRY(push_sources(head, {Z1_ENTR_METH_file, Z1_ENTR_METH_ui, Z1_ENTR_METH_mem_stats, Z1_ENTR_METH_cpu_stats,
                          Z1_ENTR_METH_process_stats, Z1_ENTR_METH_process_times, Z1_ENTR_METH_dev_urandom,
                          Z1_ENTR_METH_registry, Z1_ENTR_METH_time, Z1_ENTR_METH_cycle_counter}));
  // Has to follow the pushes, because the setting travels along the chain as it stands at this
  // moment.
  return Z1_ENTR_CTX_set(head, kEntropyAll, kEntropyAllDigest, digest);
}

}  // namespace velm
