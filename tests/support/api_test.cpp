/*
 * Implements the fixture that opens the host library on the tracking allocator, and the helpers
 * that turn C calls into owned objects and byte strings. Statuses go through must(), whose
 * exception ends the test, and output goes through collect(), which checks the reported length.
 * The objects made here have to be released before the host closes, since the destructor reports
 * leftovers as failures.
 */
#include "support/api_test.h"

#include <stdexcept>

namespace velm::test {
namespace {

// Exactly `room` bytes, so that the sanitizers see an overrun, and never a NULL pointer.
template <class Operation>
Data collect(size_t room, Operation operation) {
  Data out = pattern(room);
  uint32_t length = size32(out);
  must(operation(out.data(), &length));
  // Checked before the resize, which would otherwise pad an excessive length with zeros and hide
  // it.
  if (length > room) throw std::runtime_error("more output than room");
  out.resize(length);
  return out;
}

}  // namespace

const char* module_path() { return VELM_MODULE_PATH; }

// The default arguments are evaluated at the call, so the message names the caller's line; for a
// call inside a helper, that is the helper's line.
void must(Z_STATUS status, const char* file, int line) {
  if (status == Z_OK) return;
  throw std::runtime_error(std::string(file) + ":" + std::to_string(line) + ": status " + std::to_string(status));
}

Data transform(Z_STATUS (*operation)(Z_CR*, const uint8_t*, uint32_t, uint8_t*, uint32_t*), const Object& object,
               std::span<const uint8_t> in, size_t room) {
  return collect(room, [&](uint8_t* out, uint32_t* length) {
    return operation(object.get(), in.data(), size32(in), out, length);
  });
}

Data output(Z_STATUS (*operation)(Z_CR*, uint8_t*, uint32_t*), const Object& object, size_t room) {
  return collect(room, [&](uint8_t* out, uint32_t* length) { return operation(object.get(), out, length); });
}

Object duplicate(const Object& object) {
  Z_CR* copy = nullptr;
  must(Z_CR_dup(object.get(), &copy));
  return Object(copy);
}

// The bytes are copied out, so the result stays valid after the key is freed.
Data field(const Key& key, int32_t id) {
  Z_ITEM value = {};
  must(Z_PKEY_get_info(key.get(), id, &value));
  return data_of(value);
}

// If opening throws, the destructor below does not run, so it can rely on an open host.
ApiTest::ApiTest(int32_t mode, Z_FIPS140_TEST_DETAILS_CB progress) {
  const velm_host_options options = {tracking::allocate, tracking::reallocate, tracking::release, progress};
  must(velm_host_open_with(module_path(), mode, &options, &host));
  library = velm_host_library_context(host);
  context = velm_host_crypto_context(host);
}

ApiTest::~ApiTest() {
  // Injected allocation failures stop before the close, so that they cannot disturb it. The
  // release hook stays until the host has closed and so still sees the blocks freed there; live
  // blocks are counted last. Members of a derived fixture are already destroyed when this body
  // starts.
  tracking::stop_failing();
  EXPECT_OK(velm_host_close(host)) << "an object or a key is left";
  tracking::on_release({});
  EXPECT_EQ(tracking::live_blocks(), 0U) << "blocks are leaked";
}

Object ApiTest::make(int32_t type, int32_t id, uint32_t flags) const {
  Z_CR* object = nullptr;
  must(Z_CR_new(context, type, id, flags, &object));
  return Object(object);
}

SecretKey ApiTest::secret_key(std::span<const uint8_t> bytes) const {
  const Z_ITEM value = item(bytes);
  Z_SKEY* key = nullptr;
  must(Z_SKEY_new(library, Z_SKEY_FLAG_COPY, &value, &key));
  return SecretKey(key);
}

Key ApiTest::make_key(int32_t type, std::initializer_list<std::pair<int32_t, Data>> fields) const {
  Z_PKEY_CTX* key_context = nullptr;
  Z_PKEY* made = nullptr;
  must(Z_PKEY_CTX_new(library, 0, type, &key_context));
  const Z_STATUS status = Z_PKEY_new(key_context, type, &made);
  // Freed before the status is checked, because must() may throw and nothing else owns the
  // context.
  Z_PKEY_CTX_free(key_context);
  must(status);
  // Ownership is taken before the fields are set, so a refused field does not leak the key.
  Key key(made);
  for (const auto& [id, bytes] : fields) {
    const Z_ITEM value = item(bytes);
    must(Z_PKEY_set_info(made, id, &value));
  }
  return key;
}

Data ApiTest::digest_of(int32_t id, std::span<const uint8_t> message) const {
  const Object digest = make(Z_CR_TYPE_DIGEST, id);
  must(Z_CR_digest_init(digest.get()));
  // An empty span may carry a null pointer, so the update is skipped and the digest covers no
  // bytes.
  if (!message.empty()) must(Z_CR_digest_update(digest.get(), message.data(), size32(message)));
  return output(Z_CR_digest_final, digest, Z_CR_MAX_DIGEST_LENGTH);
}

int32_t ApiTest::module_info(int32_t id) const {
  int32_t value = 0;
  must(velm_host_interface(host)->get_info(library, id, &value));
  return value;
}

Z_STATUS ApiTest::set_module(int32_t id, int32_t value) const {
  return velm_host_interface(host)->set_info(library, id, &value);
}

}  // namespace velm::test
