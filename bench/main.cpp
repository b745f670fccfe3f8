// Measures our module, through the host in mode 1, beside the portable peers, and ends with one line for each row:
// name, ours, the best peer's and the ratio, above 1 where we are faster.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include "child.h"
#include "memory.h"
#include "our_module.h"
#include "peers.h"

namespace velm::bench {
namespace {

constexpr const char* kOurs = "velm";
// Each benchmark is charged the processor time of its thread, since the machine may be shared: waiting for a processor
// is not the code's cost. The fastest of several short repetitions stands for it, since other work on the machine,
// through the caches it shares, only ever slows a repetition down.
constexpr int kRepetitions = 11;
constexpr double kRepetitionSeconds = 0.1;
constexpr int kPowerUps = 9;
constexpr double kPowerUpSignatures = 25;  // the aim: no longer than this many of the best peer's signatures
constexpr double kLargestGcmObject = 72 * 1024;
constexpr double kLargestPlainObject = 2 * 1024;

// The module of the benchmarks, loaded only once the fresh loads of the power-up figures are done.
OurModule& module() {
  static OurModule loaded(our_module_path());
  return loaded;
}

// The least processor seconds for one run of each benchmark, and the bytes of that run, by the benchmark's name.
std::map<std::string, double> seconds_per_run;
std::map<std::string, uint32_t> bytes_per_run;

class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if ((!single && !fastest) || run.iterations == 0 || run.error_occurred) continue;
      seconds_per_run[run.run_name.function_name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void measure(benchmark::State& state, const std::string& name, const std::shared_ptr<std::optional<Workload>>& made,
             const std::function<Workload()>& make) {
  if (!made->has_value()) *made = make();
  const Workload& workload = **made;
  bytes_per_run[name] = workload.bytes;
  for (auto _ : state) workload.run();
  if (workload.bytes != 0) state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * workload.bytes);
}

struct Row {
  std::string name;
  std::vector<std::string> peers;
};

// Workloads are made when their benchmark first runs, so that a filter skips their set-up too.
std::vector<Row> register_rows() {
  std::vector<Row> rows;
  for (const std::string_view name : OurModule::rows()) {
    Row& row = rows.emplace_back(Row{std::string(name), {}});
    const auto add = [&](const std::string& who, std::function<Workload()> make) {
      auto made = std::make_shared<std::optional<Workload>>();
      const std::string full_name = row.name + "/" + who;
      auto* benchmark = benchmark::RegisterBenchmark(
          full_name.c_str(), [=](benchmark::State& state) { measure(state, full_name, made, make); });
      benchmark->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->MinTime(kRepetitionSeconds);
      benchmark->ComputeStatistics(
          "min", [](const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); });
      benchmark->ReportAggregatesOnly(true);
      // Key generation takes a varying time, so it is measured for longer, and by the mean.
      if (row.name.ends_with("keygen")) benchmark->Repetitions(1)->MinTime(5)->Unit(benchmark::kMillisecond);
    };
    add(kOurs, [name] { return module().workload(name); });
    for (PeerWorkload& peer : peer_workloads(name)) {
      row.peers.push_back(peer.peer);
      add(peer.peer, std::move(peer.make));
    }
  }
  return rows;
}

std::optional<double> seconds(const std::string& row, const std::string& who) {
  const auto found = seconds_per_run.find(row + "/" + who);
  return found != seconds_per_run.end() ? std::optional(found->second) : std::nullopt;
}

double processor_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// From dlopen to the first object, each time in a fresh process, in processor time like the benchmarks.
double power_up_seconds() {
  std::vector<double> times;
  for (int i = 0; i < kPowerUps; ++i) {
    times.push_back(in_child([] {
      const double start = processor_seconds();
      OurModule fresh(our_module_path());
      Z_CR* digest = nullptr;
      if (Z_CR_new(fresh.context(), Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256, Z_CR_SUB_NONE, &digest) != Z_OK) {
        fail("no object after the power-up");
      }
      const double taken = processor_seconds() - start;
      Z_CR_free(digest);
      return taken;
    }));
  }
  std::nth_element(times.begin(), times.begin() + kPowerUps / 2, times.end());
  return times[kPowerUps / 2];
}

// A row without a peer or an aim has no ratio.
void line(const std::string& name, const std::string& ours, const std::string& peer, std::optional<double> ratio) {
  char shown[16] = "-";
  if (ratio) std::snprintf(shown, sizeof shown, "%.2f", *ratio);
  std::printf("%-22s %12s %12s %8s\n", name.c_str(), ours.c_str(), peer.c_str(), shown);
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : "%.2f", value);
  return text;
}

// Bulk rows in MB/s, the others in operations a second; the ratio is ours over the best peer's.
void summarise(const std::vector<Row>& rows, double power_up, const MemoryFigures& memory) {
  std::printf("\n# %-20s %12s %12s %8s   (MB/s, 10^6 bytes; else operations/s)\n", "name", "ours", "best-peer",
              "ratio");
  double best_signature = 0;
  for (const Row& row : rows) {
    const std::optional<double> ours = seconds(row.name, kOurs);
    if (!ours || row.name == "new-free" || row.name == "sha256-256") continue;
    std::optional<double> best;
    for (const std::string& peer : row.peers) {
      const std::optional<double> theirs = seconds(row.name, peer);
      if (theirs && (!best || *theirs < *best)) best = theirs;
    }
    const uint32_t bytes = bytes_per_run[row.name + "/" + kOurs];
    const double scale = bytes != 0 ? bytes / 1e6 : 1;
    if (row.name == "rsa2048-sign" && best) best_signature = *best;
    line(row.name, number(scale / *ours), best ? number(scale / *best) : "-",
         best ? std::optional(*best / *ours) : std::nullopt);
  }

  std::printf("# %-20s %12s %12s %8s   (aims: the middle column is the most allowed)\n", "name", "ours", "aim",
              "ratio");
  const std::optional<double> new_free = seconds("new-free", kOurs), hash = seconds("sha256-256", kOurs);
  if (new_free && hash) line("new-free (ns)", number(*new_free * 1e9), number(*hash * 1e9), *hash / *new_free);
  if (best_signature > 0) {
    const double aim = kPowerUpSignatures * best_signature;
    line("power-up (ms)", number(power_up * 1e3), number(aim * 1e3), aim / power_up);
  } else {
    line("power-up (ms)", number(power_up * 1e3), "-", std::nullopt);
  }
  line("gcm-object (bytes)", number(memory.gcm_object), number(kLargestGcmObject),
       kLargestGcmObject / memory.gcm_object);
  line("cipher-object (bytes)", number(memory.cipher_object), number(kLargestPlainObject),
       kLargestPlainObject / memory.cipher_object);
  line("digest-object (bytes)", number(memory.digest_object), number(kLargestPlainObject),
       kLargestPlainObject / memory.digest_object);
  std::printf("%-22s %12zu %12d %8s\n", "update-allocations", memory.update_allocations, 0,
              memory.update_allocations == 0 ? "ok" : "over");
}

}  // namespace
}  // namespace velm::bench

int main(int argc, char** argv) {
  using namespace velm::bench;
  // Repetitions of different benchmarks take turns, so that ours and the peers' meet the same load; a flag given
  // on the command line comes later and wins.
  std::vector<char*> arguments(argv, argv + argc);
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleaving);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  // Before the module is loaded here, since a child would inherit it.
  const double power_up = power_up_seconds();
  const MemoryFigures memory = in_child([] { return measure_memory(our_module_path()); });
  const std::vector<Row> rows = register_rows();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  summarise(rows, power_up, memory);
  benchmark::Shutdown();
  return 0;
}
