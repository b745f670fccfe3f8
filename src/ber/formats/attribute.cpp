// Attributes (X.501, RFC 2985): a type and a set of values.
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/formats/get.h"
#include "ber/formats/put.h"

namespace velm {
namespace {

using namespace assembler;

// Loop state stays out of r0, which the get pieces overwrite with the results of their tests.
constexpr Register kValueId{1};
constexpr Register kValues{2};

// clang-format off
constexpr auto put_values(int32_t type) {
  // The id comes from a register, so the same instructions reach a different entry on each round.
  const Key value{type, kValueId};
  return put::set_of(
      set(kValueId, PK_ATTRIBUTE_VALUES),
      label("value"),
      put::any(value),
      increment(kValueId),
      put::if_present(value, jump("value")));
}

// Values go to consecutive ids from PK_ATTRIBUTE_VALUES on: three of them take the first three ids
// and store a count of 3. The copy to r0 is needed because kStoreInteger takes its number from
// there. The encoder does not read this count; it goes on until an id is absent.
constexpr auto get_values(int32_t type) {
  return block(
      set(kValueId, PK_ATTRIBUTE_VALUES),
      set(kValues, 0),
      get::set_of(get::any({type, kValueId}), increment(kValueId), increment(kValues)),
      copy(r0, kValues),
      call(Request::kStoreInteger, {type, PK_ATTRIBUTE_VALUE_COUNT}));
}
// clang-format on

constexpr auto put_attribute(int32_t type) {
  return put::sequence(put::object_identifier({type, PK_ATTRIBUTE_TYPE}), put_values(type));
}

// The type parameter selects the entries to fill, so both kinds of attribute share one layout.
constexpr auto get_attribute(int32_t type) {
  return get::sequence(get::object_identifier({type, PK_ATTRIBUTE_TYPE}), get_values(type));
}

constexpr auto kAttributeEncoder = program(put_attribute(PK_ATTRIBUTE));
constexpr auto kAttributeDecoder = program(get_attribute(PK_ATTRIBUTE));
constexpr auto kUnauthenticatedEncoder = program(put_attribute(PK_UNAUTH_ATTRIBUTE));
constexpr auto kUnauthenticatedDecoder = program(get_attribute(PK_UNAUTH_ATTRIBUTE));
// The SET alone, without the SEQUENCE and the attribute type around it.
constexpr auto kValuesEncoder = program(put_values(PK_ATTRIBUTE));
constexpr auto kValuesDecoder = program(get_values(PK_ATTRIBUTE));

}  // namespace

const uint32_t* OP_attribute_encode() { return kAttributeEncoder.data(); }
const uint32_t* OP_attribute_decode() { return kAttributeDecoder.data(); }
const uint32_t* OP_unauth_attr_encode() { return kUnauthenticatedEncoder.data(); }
const uint32_t* OP_unauth_attr_decode() { return kUnauthenticatedDecoder.data(); }
const uint32_t* OP_attribute_encode_value() { return kValuesEncoder.data(); }
const uint32_t* OP_attribute_decode_value() { return kValuesDecoder.data(); }

}  // namespace velm
