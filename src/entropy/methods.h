// The entropy methods, and the ids of Z1_ENTR_CTX_get and _set with the types of their values.
#pragma once

#include "entropy/context.h"

namespace velm {

struct Z1_DGST_METH;

// The collector. It needs its derivation function, then that function's digest, then sources.
const Z1_ENTR_METH* Z1_ENTR_METH_whiten();

// For known-answer tests: zeros, with the low byte of the wanted bits in front.
const Z1_ENTR_METH* Z1_ENTR_METH_test();

const Z1_ENTR_METH* Z1_ENTR_METH_time();
const Z1_ENTR_METH* Z1_ENTR_METH_dev_urandom();
const Z1_ENTR_METH* Z1_ENTR_METH_mem_stats();
const Z1_ENTR_METH* Z1_ENTR_METH_process_stats();
const Z1_ENTR_METH* Z1_ENTR_METH_process_times();
const Z1_ENTR_METH* Z1_ENTR_METH_file();
const Z1_ENTR_METH* Z1_ENTR_METH_cb();

// These have nothing to read on this platform, and deliver nothing.
const Z1_ENTR_METH* Z1_ENTR_METH_cycle_counter();
const Z1_ENTR_METH* Z1_ENTR_METH_ui();
const Z1_ENTR_METH* Z1_ENTR_METH_registry();
const Z1_ENTR_METH* Z1_ENTR_METH_cpu_stats();

// Put a set of sources behind a collector.
LayerStatus Z1_ENTR_CTX_set_fast_sources(Z1_ENTR_CTX* head);
LayerStatus Z1_ENTR_CTX_set_strong_sources(Z1_ENTR_CTX* head, const Z1_DGST_METH* digest);

// Two ids are for every method; each of the others names one method. Sub-ids follow their id.
enum : int32_t {
  kEntropyAll = 1,
  kEntropyAllDigest = 1,  // set itself: Z1_DGST_METH, for the sources that digest their readings

  kEntropyName = 2,  // get: const char*

  kEntropyWhiten = 4,
  kWhitenKdf = 1,     // set itself: Z1_KDF_METH
  kWhitenDigest = 2,  // set itself: Z1_DGST_METH

  kEntropyTime = 5,
  kEntropyCycleCounter = 6,
  kEntropyDevUrandom = 7,
  kEntropyMemoryStatistics = 9,
  kEntropyProcessStatistics = 10,
  kEntropyProcessTimes = 11,
  kEntropyUserInterface = 13,
  kEntropyRegistry = 17,
  kEntropyCpuStatistics = 18,

  kEntropyFile = 14,
  kEntropyFileName = 2,  // set itself: const char*, copied

  kEntropyCallback = 0x1001,
  kEntropyCallbackRecord = 1,  // set: EntropyCallback, copied
};

// The function writes to `out` and says in `got` how much. The source fails a count of 0 or beyond `out` as kFailed.
struct EntropyCallback {
  void* arg;
  LayerStatus (*fn)(void* arg, uint32_t want_bits, MutableBytes out, Gathered& got);
};

}  // namespace velm
