// The fixture of tests that go through the host library and the loaded module.
#pragma once

#include <velm/host.h>
#include <velm/items.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "support/data.h"
#include "support/tracking_allocator.h"
#include "support/vectors.h"

namespace velm::test {

struct Free {
  void operator()(Z_CR* object) const { Z_CR_free(object); }
  void operator()(Z_CR_CTX* context) const { Z_CR_CTX_free(context); }
  void operator()(Z_SKEY* key) const { Z_SKEY_free(key); }
  void operator()(Z_PKEY* key) const { Z_PKEY_free(key); }
  void operator()(Z_EITEMS* list) const { Z_EITEMS_free(list); }
};
using Object = std::unique_ptr<Z_CR, Free>;
using Context = std::unique_ptr<Z_CR_CTX, Free>;
using SecretKey = std::unique_ptr<Z_SKEY, Free>;
using Key = std::unique_ptr<Z_PKEY, Free>;

const char* module_path();

// For the steps that a test relies on: throws unless the status is Z_OK, which ends the test with that line.
void must(Z_STATUS status, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// An item that points into the bytes.
inline Z_ITEM item(std::span<const uint8_t> bytes) { return {size32(bytes), const_cast<uint8_t*>(bytes.data())}; }
inline Data data_of(const Z_ITEM& item) { return {item.data, item.data + item.length}; }

template <class T>
T get(const Object& object, int32_t id) {
  T value{};
  must(Z_CR_get_info(object.get(), id, &value));
  return value;
}

// For the ids whose value goes through a pointer: a number, a record, or bytes as an item.
template <class T>
Z_STATUS set(const Object& object, int32_t id, const T& value) {
  return Z_CR_set_info(object.get(), id, &value);
}
inline Z_STATUS set(const Object& object, int32_t id, const Data& bytes) { return set(object, id, item(bytes)); }

// Run an operation of either shape with `room` bytes of output, and answer what it wrote.
Data transform(Z_STATUS (*operation)(Z_CR*, const uint8_t*, uint32_t, uint8_t*, uint32_t*), const Object& object,
               std::span<const uint8_t> in, size_t room);
Data output(Z_STATUS (*operation)(Z_CR*, uint8_t*, uint32_t*), const Object& object, size_t room);

Object duplicate(const Object& object);
Data field(const Key& key, int32_t id);

// Opens a host on the tracking allocator, and fails the test if an object or a block is left when it closes.
class ApiTest : public testing::Test {
 protected:
  explicit ApiTest(int32_t mode = Z_FIPS140_MODE_NON_FIPS, Z_FIPS140_TEST_DETAILS_CB progress = nullptr);
  ~ApiTest() override;

  Object make(int32_t type, int32_t id, uint32_t flags = 0) const;
  SecretKey secret_key(std::span<const uint8_t> bytes) const;
  Key make_key(int32_t type, std::initializer_list<std::pair<int32_t, Data>> fields = {}) const;
  Data digest_of(int32_t id, std::span<const uint8_t> message) const;

  // Module information and settings that are 32-bit numbers.
  int32_t module_info(int32_t id) const;
  Z_STATUS set_module(int32_t id, int32_t value) const;

  velm_host* host = nullptr;
  Z_LIB_CTX* library = nullptr;
  Z_CR_CTX* context = nullptr;
};

}  // namespace velm::test
