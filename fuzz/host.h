// One host for the whole run of a fuzzer. It stays open: the module's coverage counters must outlive every input.
#pragma once

#include <velm/host.h>
#include <velm/names.h>

#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "input.h"

namespace velm::fuzz {

class Host {
 public:
  // Opens the host on the first call; later calls return the same one.
  static const Host& get() {
    static const Host host;
    return host;
  }

  Z_LIB_CTX* library() const { return velm_host_library_context(host_); }
  Z_CR_CTX* context() const { return velm_host_crypto_context(host_); }

  // The span refers to the host's own list, so it is not to be freed.
  std::span<const Z_FIPS140_ALGORITHM> rows() const {
    const Z_FIPS140_ALGORITHM_LIST* list = nullptr;
    velm_host_interface(host_)->get_info(library(), Z_FIPS140_INFO_ALGORITHMS, &list);
    return {list->rows, list->count};
  }

 private:
  Host() { check(velm_host_open(VELM_MODULE_PATH, Z_FIPS140_MODE_NON_FIPS, &host_) == Z_OK, "no host"); }
  velm_host* host_ = nullptr;
};

// Tells whether the algorithm's name contains the part. The buffer starts zeroed, so an id that
// yields no text matches no part that has characters.
inline bool named(int32_t id, std::string_view part) {
  char name[64] = {};
  Z_CR_ID_to_string(id, sizeof name, name);
  return std::string_view(name).find(part) != std::string_view::npos;
}

// Borrows the bytes: the item is good only while they live and are not resized.
inline Z_ITEM item(Data& bytes) { return {static_cast<uint32_t>(bytes.size()), bytes.data()}; }

// Frees what it holds when the input is done with.
struct Objects {
  std::vector<Z_CR*> objects;
  std::vector<Z_PKEY*> keys;
  std::vector<Z_SKEY*> secret_keys;

  Objects() = default;
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;
  ~Objects() {
    // Objects go before the keys, which they may still refer to.
    for (Z_CR* object : objects) Z_CR_free(object);
    for (Z_PKEY* key : keys) Z_PKEY_free(key);
    for (Z_SKEY* key : secret_keys) Z_SKEY_free(key);
  }

  // Returns null if the object cannot be made; otherwise this list owns it and the caller must not
  // free it.
  Z_CR* make(int32_t type, int32_t id, uint32_t flags) {
    Z_CR* object = nullptr;
    if (Z_CR_new(Host::get().context(), type, id, flags, &object) != Z_OK) return nullptr;
    objects.push_back(object);
    return object;
  }

  Z_PKEY* key(int32_t type) {
    Z_PKEY_CTX* key_context = nullptr;
    Z_PKEY* made = nullptr;
    check(Z_PKEY_CTX_new(Host::get().library(), 0, type, &key_context) == Z_OK, "no key context");
    const Z_STATUS status = Z_PKEY_new(key_context, type, &made);
    // Freed before the status is checked, as the key does not need it any more.
    Z_PKEY_CTX_free(key_context);
    check(status == Z_OK, "no key");
    keys.push_back(made);
    return made;
  }

  Z_SKEY* secret_key(Data bytes) {
    bytes.reserve(1);
    const Z_ITEM value = item(bytes);
    Z_SKEY* made = nullptr;
    // The copy flag is needed because the bytes are a local that ends with this call, while the
    // key lives on.
    check(Z_SKEY_new(Host::get().library(), Z_SKEY_FLAG_COPY, &value, &made) == Z_OK, "no secret key");
    secret_keys.push_back(made);
    return made;
  }
};

}  // namespace velm::fuzz
