// Loading the module and setting it up, and the same in reverse.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#include <velm/host.h>

#include <cstring>

#include "common/module/crypto/context.h"
#include "common/module/dmem/heap.h"
#include "common/os/lock/lock.h"
#include "common/support/dispatch.h"
#include "common/support/value.h"
#include "resources.h"

using namespace velm;

struct velm_host {
  void* module;
  const Z_FIPS140_INTERFACE_1_0* interface;
  Owned<Z_LIB_CTX> library;
  Owned<Z_CR_CTX> context;

  velm_host() = default;
  velm_host(const velm_host&) = delete;
  velm_host& operator=(const velm_host&) = delete;
  ~velm_host() {
    context.reset();
    if (library) interface->library_free(&host::module_data(library.get()));
    library.reset();
    if (module != nullptr) dlclose(module);
  }
};

namespace {

// Guards opening and closing. The module leaves this id to its host.
constexpr int32_t kLockLoadModule = 35;

// The hooks are the process's: the first host to open installs them, and the last to close puts the old ones back.
int32_t open_hosts = 0;
Z_FIPS140_HOOKS hooks_before;

[[gnu::constructor]] void install_locks() { Z_lock_set_cb(host::lock_callback); }

Status enter(const velm_host_options& options) {
  const bool given = options.allocate != nullptr || options.reallocate != nullptr || options.release != nullptr;
  if (given && any_null(options.allocate, options.reallocate, options.release)) return Z_ERR_NULL_ARG;
  const Z_FIPS140_HOOKS now = hooks_in_force();
  if (open_hosts == 0) {
    hooks_before = now;
    Z_set_mem_functions(options.allocate, options.reallocate, options.release);
  } else if (given && (options.allocate != now.allocate || options.reallocate != now.reallocate ||
                       options.release != now.release)) {
    return Z_ERR_INVALID_STATE;
  }
  ++open_hosts;
  return Z_OK;
}

void leave(velm_host* host) {
  destroy(host);
  if (--open_hosts == 0) Z_set_mem_functions(hooks_before.allocate, hooks_before.reallocate, hooks_before.release);
}

#define FIND_EXPORT(module, name) function_as<decltype(&(name))>(dlsym(module, #name))

// A bare name means the file of that name in the folder of this library, if there is one, so that an installed host
// opens the module installed with it. The loader's own search cannot be relied on for that: it follows the run path of
// the code that calls dlopen, and a sanitizer's runtime may be the one that does.
void* open_module(const char* path) {
  constexpr int kFlags = RTLD_NOW | RTLD_LOCAL;
  Dl_info self{};
  if (std::strchr(path, '/') != nullptr || dladdr(reinterpret_cast<const void*>(&velm_host_open), &self) == 0 ||
      self.dli_fname == nullptr) {
    return dlopen(path, kFlags);
  }
  const char* slash = std::strrchr(self.dli_fname, '/');
  const size_t folder = slash != nullptr ? static_cast<size_t>(slash - self.dli_fname) + 1 : 0;
  const size_t name = std::strlen(path);
  char beside[PATH_MAX];
  if (folder == 0 || folder + name >= sizeof beside) return dlopen(path, kFlags);
  std::memcpy(beside, self.dli_fname, folder);
  std::memcpy(beside + folder, path, name + 1);
  return dlopen(access(beside, F_OK) == 0 ? beside : path, kFlags);
}

Status load(velm_host& host, const char* path, Z_FIPS140_TEST_DETAILS_CB progress) {
  host.module = open_module(path);
  if (host.module == nullptr) return Z_ERR_MODULE_LOAD_FAILED;
  const auto get_interfaces = FIND_EXPORT(host.module, Z_FIPS140_MODULE_get_supported_interfaces);
  const auto set_progress = FIND_EXPORT(host.module, Z_FIPS140_MODULE_set_test_details_cb);
  if (any_null(get_interfaces, set_progress)) return Z_ERR_MODULE_LOAD_FAILED;
  if (progress != nullptr) TRY(set_progress(&host, progress));

  const Z_FIPS140_INTERFACE* offered = nullptr;
  uint32_t count = 0;
  TRY(get_interfaces(&host, &offered, &count));
  for (const Z_FIPS140_INTERFACE& entry : std::span(offered, count)) {
    if (entry.version == Z_FIPS140_INTERFACE_VERSION_1_0) return entry.get(&host, &host.interface);
  }
  return Z_ERR_MODULE_LOAD_FAILED;
}

Status start(velm_host& host, int32_t mode) {
  const Z_FIPS140_INTERFACE_1_0& interface = *host.interface;
  const Z_FIPS140_HOOKS hooks = hooks_in_force();
  // Another host may be using the module, and then it has these hooks already.
  Z_LOCK_CB installed = nullptr;
  TRY(interface.get_info(nullptr, Z_FIPS140_INFO_LOCK_CB, &installed));
  if (open_hosts == 1 || installed == nullptr) TRY(interface.set_info(nullptr, Z_FIPS140_INFO_HOOKS, &hooks));

  TRY(host::new_library_context(host.library.out()));
  Z_LIB_CTX* library = host.library.get();
  host::ModuleData& data = host::module_data(library);
  TRY(interface.library_init(&data));
  TRY(interface.set_info(library, Z_FIPS140_INFO_MODE, &mode));
  TRY(interface.get_info(library, Z_FIPS140_INFO_CONSTRUCTOR, &data.constructor));
  TRY(interface.get_info(library, Z_FIPS140_INFO_ALGORITHMS, &data.algorithms));
  return Z_CR_CTX_new(library, 0, host.context.out());
}

Status open_host(velm_host** host, const char* path, int32_t mode, Z_FIPS140_TEST_DETAILS_CB progress) {
  TRY(create(host));
  TRY(load(**host, path, progress));
  return start(**host, mode);
}

bool in_use(const velm_host& host) {
  constexpr int32_t kOwnReferences = 2;  // the host's and its crypto context's
  return further_references(*host.context) != 0 ||
         Z_locked_add(&host.library->references, 0, Z_LOCK_GET_MODULE) != kOwnReferences;
}

}  // namespace

Status velm_host_open(const char* module_path, int32_t mode, velm_host** host) {
  return velm_host_open_with(module_path, mode, nullptr, host);
}

Status velm_host_open_with(const char* module_path, int32_t mode, const velm_host_options* options, velm_host** host) {
  if (any_null(module_path, host)) return Z_ERR_NULL_ARG;
  *host = nullptr;
  const velm_host_options chosen = options != nullptr ? *options : velm_host_options{};
  const WriteLock lock(kLockLoadModule);
  TRY(enter(chosen));
  const Status status = open_host(host, module_path, mode, chosen.progress);
  if (failed(status)) leave(std::exchange(*host, nullptr));
  return status;
}

Status velm_host_close(velm_host* host) {
  if (host == nullptr) return Z_OK;
  const WriteLock lock(kLockLoadModule);
  if (in_use(*host)) return Z_ERR_INVALID_STATE;
  leave(host);
  return Z_OK;
}

Z_LIB_CTX* velm_host_library_context(const velm_host* host) { return host != nullptr ? host->library.get() : nullptr; }

Z_CR_CTX* velm_host_crypto_context(const velm_host* host) { return host != nullptr ? host->context.get() : nullptr; }

const Z_FIPS140_INTERFACE_1_0* velm_host_interface(const velm_host* host) {
  return host != nullptr ? host->interface : nullptr;
}
