// Runs one row of ours a given number of times and nothing else, so that the instructions of a run can be counted
// under emulation: the difference between two counts leaves loading and set-up out.
//
// usage: velm_count ROW RUNS      prints the bytes of one run, 0 for a row of operations
//        velm_count               lists the rows
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "our_module.h"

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
  for (long run = 0; run < runs; ++run) workload.run();
  std::printf("%u\n", static_cast<unsigned>(workload.bytes));
  return EXIT_SUCCESS;
}
