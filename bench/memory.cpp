/*
 * Measures the module's memory by lending its host allocation hooks that keep two global counters.
 * measure_memory opens the module with these hooks and lets a Meter make objects in it; the Meter
 * reads live_bytes before and after an object is started, and allocations before and after a few
 * updates. The figures are differences of process-wide counters, so nothing else may use the hooks
 * between two readings.
 */
#include "memory.h"

#include <velm/cipher_info.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "our_module.h"

namespace velm::bench {
namespace {

// Each block starts with its size, so that a release knows what it takes away.
constexpr size_t kHeader = 16;

// Sizes as the module asked for them, without the header or malloc's rounding. This falls again on
// release, while allocations below only grows.
std::atomic<size_t> live_bytes = 0;
std::atomic<size_t> allocations = 0;

// A request for 100 bytes takes 116 from malloc, and the caller gets the address 16 bytes in. A
// failed request leaves both counters as they were.
void* allocate(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  live_bytes += size;
  ++allocations;
  return block + kHeader;
}

void release(void* user) {
  if (user == nullptr) return;
  auto* block = static_cast<unsigned char*>(user) - kHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  live_bytes -= size;
  std::free(block);
}

// As with realloc, a failure leaves the old block valid and still counted. Growing or shrinking,
// each success counts as one more allocation, so a buffer resized during an update shows up in the
// figures.
void* reallocate(void* user, size_t new_size, size_t old_size) {
  void* moved = allocate(new_size);
  if (moved != nullptr && user != nullptr) {
    std::memcpy(moved, user, std::min(old_size, new_size));
    release(user);
  }
  return moved;
}

constexpr int kUpdates = 3;  // CCM with its default 13-byte nonce takes at most 65535 bytes

class Meter {
 public:
  explicit Meter(OurModule& module) : module_(module) {
    const Z_ITEM bytes = item(key_bytes());
    MUST(Z_SKEY_new(module.library(), Z_SKEY_FLAG_COPY, &bytes, &key24_));
    const Z_ITEM aes = item(key_bytes().first(16));
    MUST(Z_SKEY_new(module.library(), Z_SKEY_FLAG_COPY, &aes, &key16_));
  }
  ~Meter() {
    Z_SKEY_free(key24_);
    Z_SKEY_free(key16_);
  }

  // The bytes that an object holds once made and started, the second of its kind, so that nothing made once for
  // the context is counted.
  size_t object_bytes(int32_t type, int32_t id) {
    Z_CR* object = start(type, id);
    Z_CR_free(object);
    const size_t before = live_bytes;
    object = start(type, id);
    const size_t held = live_bytes - before;
    Z_CR_free(object);
    return held;
  }

  size_t update_allocations() {
    size_t made = 0;
    for (const int32_t id : {Z_CR_ID_MD5, Z_CR_ID_SHA1, Z_CR_ID_SHA256, Z_CR_ID_SHA512}) {
      // The object is an argument, so it is made and initialised before allocations_in takes its
      // first reading; only the updates are counted.
      made += allocations_in(start(Z_CR_TYPE_DIGEST, id),
                             [](Z_CR* digest) { return Z_CR_digest_update(digest, message().data(), kMessageBytes); });
    }
    for (const int32_t id :
         {Z_CR_ID_AES_128_CBC, Z_CR_ID_AES_128_CTR, Z_CR_ID_AES_128_GCM, Z_CR_ID_AES_128_CCM, Z_CR_ID_DES_EDE3_CBC}) {
      made += allocations_in(start(Z_CR_TYPE_CIPHER, id), [](Z_CR* cipher) {
        static std::array<uint8_t, kMessageBytes> out;
        uint32_t length = out.size();
        return Z_CR_encrypt_update(cipher, message().data(), kMessageBytes, out.data(), &length);
      });
    }
    made += allocations_in(start(Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA256),
                           [](Z_CR* mac) { return Z_CR_mac_update(mac, message().data(), kMessageBytes); });
    return made;
  }

 private:
  Z_CR* start(int32_t type, int32_t id) {
    Z_CR* object = nullptr;
    MUST(Z_CR_new(module_.context(), type, id, type == Z_CR_TYPE_MAC ? Z_CR_SUB_MAC : Z_CR_SUB_NONE, &object));
    if (type == Z_CR_TYPE_DIGEST) MUST(Z_CR_digest_init(object));
    if (type == Z_CR_TYPE_MAC) MUST(Z_CR_mac_init(object, key16_));
    if (type != Z_CR_TYPE_CIPHER) return object;
    if (id == Z_CR_ID_AES_128_CCM) {
      // The exact total that allocations_in feeds later. CCM encodes the payload length in its
      // first block, so it has to be known before the init.
      const uint32_t payload = kUpdates * kMessageBytes, no_data = 0;
      MUST(Z_CR_set_info(object, Z_CR_INFO_CCM_AAD_LENGTH, &no_data));
      MUST(Z_CR_set_info(object, Z_CR_INFO_CCM_PAYLOAD_LENGTH, &payload));
    }
    // GCM takes 12 bytes and triple DES its block of 8. For CCM the item goes unused, since the
    // init below gets a null pointer instead.
    Z_ITEM iv = item(iv_bytes().first(id == Z_CR_ID_AES_128_GCM ? 12 : id == Z_CR_ID_DES_EDE3_CBC ? 8 : 16));
    MUST(Z_CR_encrypt_init(object, id == Z_CR_ID_DES_EDE3_CBC ? key24_ : key16_,
                           id == Z_CR_ID_AES_128_CCM ? nullptr : &iv));
    return object;
  }

  template <class Update>
  size_t allocations_in(Z_CR* object, Update update) {
    const size_t before = allocations;
    for (int i = 0; i < kUpdates; ++i) MUST(update(object));
    const size_t made = allocations - before;
    Z_CR_free(object);
    return made;
  }

  OurModule& module_;
  Z_SKEY* key16_ = nullptr;
  Z_SKEY* key24_ = nullptr;
};

}  // namespace

MemoryFigures measure_memory(const char* module_path) {
  const velm_host_options counting = {.allocate = allocate, .reallocate = reallocate, .release = release};
  OurModule module(module_path, &counting);
  // Declared after the module, so that its keys are freed before the host closes.
  Meter meter(module);
  return {
      .gcm_object = meter.object_bytes(Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_GCM),
      .cipher_object = meter.object_bytes(Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CBC),
      .digest_object = meter.object_bytes(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256),
      .update_allocations = meter.update_allocations(),
  };
}

}  // namespace velm::bench
