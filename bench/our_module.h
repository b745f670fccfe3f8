// Our module, loaded through the host in mode 1, and the workloads that it runs.
#pragma once

#include <velm/host.h>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "workload.h"

namespace velm::bench {

struct HeldObjects;  // what the workloads made, freed before the host closes

class OurModule {
 public:
  // Loads the module at `path`; `options` may be NULL.
  explicit OurModule(const char* path, const velm_host_options* options = nullptr);
  ~OurModule();
  OurModule(const OurModule&) = delete;
  OurModule& operator=(const OurModule&) = delete;

  // The rows that `workload` knows, in the order in which they are reported.
  static std::vector<std::string_view> rows();

  // The objects are made here, keys included, so that a run only repeats the row's operation. An unknown row fails.
  Workload workload(std::string_view row);

  Z_CR_CTX* context() const { return velm_host_crypto_context(host_); }
  Z_LIB_CTX* library() const { return velm_host_library_context(host_); }

 private:
  velm_host* host_ = nullptr;
  std::unique_ptr<HeldObjects> held_;
};

// The path of the module that this build made.
const char* our_module_path();

// Stops the benchmark, naming the call, unless the status is Z_OK.
void must(Z_STATUS status, const char* call);
#define MUST(call) ::velm::bench::must((call), #call)

inline Z_ITEM item(std::span<const uint8_t> bytes) {
  return {static_cast<uint32_t>(bytes.size()), const_cast<uint8_t*>(bytes.data())};
}

}  // namespace velm::bench
