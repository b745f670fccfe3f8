// The ASN.1 that encoders are written in. Each piece builds one element behind the current item and stops on it.
#pragma once

#include "ber/engine/item.h"
#include "ber/program/assembler.h"

namespace velm::assembler::put {

constexpr auto primitive(uint8_t tag, Key key) { return op(BuildOp::kByRequest, tag, key.type, key.id); }

constexpr auto integer(Key key) { return op(BuildOp::kUnsigned, key.type, key.id); }
constexpr auto octet_string(Key key) { return primitive(kTagOctetString, key); }
constexpr auto object_identifier(Key key) { return primitive(kTagObjectIdentifier, key); }
constexpr auto null() { return op(BuildOp::kHeader, BER_ITEM::kUniversal, kTagNull); }

// With no unused bits.
constexpr auto bit_string(Key key) { return block(primitive(kTagBitString, key), op(BuildOp::kPrefix, 0)); }

constexpr auto version(Operand number) { return op(BuildOp::kSmallInteger, number); }

// From an integer entry.
constexpr auto small_integer(Key key) {
  return block(call(Request::kLoadInteger, key), op(BuildOp::kSmallInteger, r0));
}

// An element whose complete encoding is in the entry.
constexpr auto encoded(Key key) { return op(BuildOp::kEncoded, key.type, key.id); }

// A universal element whose tag is the entry's data type.
constexpr auto any(Key key) { return op(BuildOp::kTyped, key.type, key.id); }

// The fields must build at least one element.
constexpr auto container(const Code<1>& header, const auto&... fields) {
  return block(header, op(MarkOp::kUnder), fields..., step(MarkOp::kParent));
}

constexpr auto sequence(const auto&... fields) {
  return container(op(BuildOp::kHeader, BER_ITEM::kUniversal, kTagSequence), fields...);
}

constexpr auto set_of(const auto&... elements) {
  return container(op(BuildOp::kHeader, BER_ITEM::kUniversal, kTagSet), elements...);
}

// [tag] EXPLICIT
constexpr auto tagged(uint8_t tag, const auto& field) {
  return container(op(BuildOp::kContextHeader, tag, BER_ITEM::kConstructed), field);
}

constexpr auto if_present(Key key, const auto&... fields) {
  return block(call(Request::kExists, key), if_not_zero(r0, fields...));
}

// An INTEGER whose absence has a code of its own.
constexpr auto integer_or_fail(Key key, int32_t result) {
  return block(call(Request::kExists, key), if_zero(r0, fail(result)), integer(key));
}

}  // namespace velm::assembler::put
