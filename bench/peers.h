// The portable libraries that our figures are set beside, called only through their public interfaces.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "workload.h"

namespace velm::bench {

struct PeerWorkload {
  std::string peer;
  std::function<Workload()> make;  // makes the keys, once, when first called
};

// The peers' workloads for a row of OurModule::rows(), if any has one.
std::vector<PeerWorkload> peer_workloads(std::string_view row);

}  // namespace velm::bench
