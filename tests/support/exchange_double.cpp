/*
 * Fills a key method and a key-exchange method with functions and lambdas, and puts the exchange
 * at the head of a context's implementation table. An exchange object holds one point, which
 * either phase 1 or the public_key set-up must fill before phase 2 combines it with the peer's.
 */
#include "support/exchange_double.h"

#include <velm/key_method.h>

#include <algorithm>

namespace velm::test {
namespace {

constexpr uint32_t kCoordinateSize = 32;

// For a 32-byte x this gives 1 + 32 + 32 = 65 bytes, the length that phase 2 demands of a peer.
Data point_of(const Data& x) { return Data{0x04} + x + x; }

struct DoubleKey : Z_PKEY {
  Data point;
  bool is_private = false;
};

DoubleKey& own(Z_PKEY* key) { return *static_cast<DoubleKey*>(key); }

Z_STATUS key_info(Z_PKEY* key, int32_t id, void* out) {
  if (id == Z_PKEY_INFO_CONTEXT) {
    *static_cast<Z_PKEY_CTX**>(out) = key->context;
  } else if (id == Z_PKEY_INFO_NUM_BITS) {
    *static_cast<uint32_t*>(out) = 8 * kCoordinateSize;
  } else if (id == Z_PKEY_EC_PUBLIC_POINT || (id == Z_PKEY_EC_PRIVATE && own(key).is_private)) {
    *static_cast<Z_ITEM*>(out) = item(own(key).point);
  } else {
    return Z_ERR_NOT_FOUND;
  }
  return Z_OK;
}

// The copy assigns the whole struct, base part included, so the target also takes over the
// source's context.
constexpr Z_PKEY_METHOD kKeyMethod = {
    .create = [](Z_PKEY_CTX* context, int32_t, Z_PKEY** key) { return *key = new DoubleKey{{context}}, Z_OK; },
    .free = [](Z_PKEY* key) { return delete &own(key), Z_OK; },
    .get_info = key_info,
    .copy = [](Z_PKEY* from, Z_PKEY* to, uint32_t) { return own(to) = own(from), Z_OK; },
};

Z_PKEY_CTX key_context = {&kKeyMethod};

// The exchange's whole state is its own point.
Data& own_point(Z_CR* object) { return *static_cast<Data*>(object->implementation); }

Z_STATUS phase_1(Z_CR* object, uint8_t* out, uint32_t* length) {
  own_point(object) = point_of(Data(kCoordinateSize, 0xE5));
  // The point is already stored when a short buffer is refused. On success the length changes from
  // the buffer's capacity to 65.
  if (*length < own_point(object).size()) return Z_ERR_BUFFER_TOO_SMALL;
  *length = size32(own_point(object));
  std::ranges::copy(own_point(object), out);
  return Z_OK;
}

Z_STATUS phase_2(Z_CR* object, const uint8_t* peer, uint32_t peer_length, uint8_t* out, uint32_t* length) {
  if (peer_length != own_point(object).size() || *length < kCoordinateSize) return Z_ERR_BAD_LENGTH;
  // Index 1 skips the leading 04. An x byte of 02 against E5 gives E7, whichever side computes it.
  for (uint32_t i = 0; i < kCoordinateSize; ++i) out[i] = own_point(object)[1 + i] ^ peer[1 + i];
  *length = kCoordinateSize;
  return Z_OK;
}

constexpr Z_CK_METH kExchange = {
    .create = [](Z_CR* object) { return object->implementation = new Data, Z_OK; },
    .free = [](Z_CR* object) { return delete &own_point(object), Z_OK; },
    .init = {.public_key = [](Z_CR* object, Z_PKEY* key) { return own_point(object) = own(key).point, Z_OK; }},
    .operation = {.phase_1 = phase_1},
    .update = {.transform = phase_2},
};

}  // namespace

Key double_key(const Data& x, bool with_private_value) {
  return Key(new DoubleKey{{&key_context}, point_of(x), with_private_value});
}

ExchangeDouble::ExchangeDouble(Z_CR_CTX* context) : context_(context), original_(context->implementations) {
  table_.push_back({Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_ECDHC, 0, [] { return &kExchange; }});
  // The test looks at the row copied last, so the closing Z_CR_ID_UNKNOWN row is copied too before
  // the loop ends.
  for (const Z_CR_IMP* row = original_; table_.back().id != Z_CR_ID_UNKNOWN; ++row) table_.push_back(*row);
  // The pointer is taken after the last push_back, since growth would move the rows.
  context->implementations = table_.data();
}

}  // namespace velm::test
