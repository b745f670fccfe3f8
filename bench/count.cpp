// Runs one row of ours a given number of times, between two marks that the instruction counter of tools/ knows, so
// that the instructions of a run can be counted under emulation. Loading and set-up stay outside the marks; the
// difference between the counts for two numbers of runs leaves out what a loop costs once.
//
// usage: velm_count ROW RUNS      prints the bytes of one run, 0 for a row of operations
//        velm_count               lists the rows
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "our_module.h"

namespace {

// A call that fails at once, and that the counter looks out for.
void mark() {
  constexpr int kMark = 0x7e10c0de;
  close(kMark);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velm::bench;
  if (argc == 1) {
    for (const std::string_view row : OurModule::rows())
      std::printf("%.*s\n", static_cast<int>(row.size()), row.data());
    return EXIT_SUCCESS;
  }
  if (argc != 3) fail("usage: velm_count [ROW RUNS]");
  const long runs = std::strtol(argv[2], nullptr, 10);
  OurModule module(our_module_path());
  const Workload workload = module.workload(argv[1]);
  mark();
  for (long run = 0; run < runs; ++run) workload.run();
  mark();
  std::printf("%u\n", static_cast<unsigned>(workload.bytes));
  return EXIT_SUCCESS;
}
