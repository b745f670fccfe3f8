// The ASN.1 that decoders are written in. Each piece reads the current item and stops on it.
#pragma once

#include "ber/engine/item.h"
#include "ber/program/assembler.h"

namespace velm::assembler::get {

constexpr auto universal(uint8_t tag) { return op(CheckOp::kUniversal, tag); }

// The contents of a constructed string are its pieces with their headers, not its value, so it is refused.
constexpr auto primitive(uint8_t tag) { return op(CheckOp::kUniversal, tag, 0, BER_ITEM::kConstructed); }

constexpr auto any_primitive() {
  return block(op(GetOp::kIdentifier, 0, 0, r0), op(MathsOp::kAnd, r0, r0, BER_ITEM::kConstructed),
               if_not_zero(r0, fail(Z_ERR_FAILED)));
}

constexpr auto constructed_context(uint8_t tag) {
  return op(CheckOp::kContextSpecific, tag, BER_ITEM::kConstructed, BER_ITEM::kConstructed);
}

// Leaves 0 in r0 if the check would pass.
constexpr auto test(Code<1> check) {
  check[0].word.sub |= kTestOnly;
  return check;
}

constexpr auto contents(Key key) { return call(Request::kStoreContents, key); }

constexpr auto integer(Key key) { return block(primitive(kTagInteger), contents(key)); }
constexpr auto octet_string(Key key) { return block(primitive(kTagOctetString), contents(key)); }
constexpr auto object_identifier(Key key) { return block(primitive(kTagObjectIdentifier), contents(key)); }
constexpr auto null() { return universal(kTagNull); }

// Without the count of unused bits.
constexpr auto bit_string(Key key) {
  return block(primitive(kTagBitString), op(CallOp::kPastFirstOctet, Request::kStoreContents, key.type, key.id));
}

constexpr auto version(Register to = r0) { return op(GetOp::kInteger, to); }

// Into an integer entry, which holds a number from 0 to 2^32 - 1.
constexpr auto small_integer(Key key) { return block(op(GetOp::kNumber, r0), call(Request::kStoreInteger, key)); }

// The complete encoding of any element.
constexpr auto encoded(Key key) { return call(Request::kStoreEncoded, key); }

// The contents of any element. The types that must be primitive as fields must be so here too.
constexpr auto any(Key key) {
  constexpr int32_t kPrimitives =
      1 << kTagInteger | 1 << kTagBitString | 1 << kTagOctetString | 1 << kTagObjectIdentifier;
  return block(test(op(CheckOp::kOneOf, BER_ITEM::kUniversal, kPrimitives)), if_zero(r0, any_primitive()),
               contents(key));
}

// The first piece if the element has the universal tag, else the second.
constexpr auto choice(uint8_t tag, const auto& with_tag, const auto& otherwise) {
  return block(test(universal(tag)), jump(JumpOp::kIfNotZero, r0, "otherwise"), with_tag, jump("chosen"),
               label("otherwise"), otherwise, label("chosen"));
}

// Leaves 1 in r0 if there was a next sibling to move to.
constexpr auto try_next() { return op(MarkOp::kSibling, r0, 1); }

// The end of a list of fields, which takes its own steps from the field before it.
template <size_t kSize>
struct Tail {
  Code<kSize> code;
};

template <size_t kSize>
constexpr Tail<kSize> tail(const Code<kSize>& code) {
  return {code};
}

template <size_t kSize>
constexpr auto next(const Code<kSize>& field) {
  return block(step(MarkOp::kSibling), field);
}

template <size_t kSize>
constexpr auto next(const Tail<kSize>& rest) {
  return rest.code;
}

// Consecutive elements, from the current one on. Those behind the last field are ignored.
constexpr auto fields(const auto& first, const auto&... others) { return block(first, next(others)...); }

// A last field, which may be absent.
constexpr auto optional(const auto& field) { return tail(block(try_next(), if_not_zero(r0, field))); }

// Fails with the result if another element follows.
constexpr auto nothing_more(int32_t result) { return optional(fail(result)); }

constexpr auto container(const Code<1>& check, const auto& inside) {
  return block(check, step(MarkOp::kChild), inside, step(MarkOp::kParent));
}

constexpr auto sequence(const auto&... members) { return container(universal(kTagSequence), fields(members...)); }

// [tag] EXPLICIT
constexpr auto tagged(uint8_t tag, const auto& field) { return container(constructed_context(tag), field); }

// SEQUENCE or SET SIZE (1..MAX) OF
constexpr auto collection(uint8_t tag, const auto&... element) {
  return container(universal(tag),
                   block(label("element"), element..., try_next(), jump(JumpOp::kIfNotZero, r0, "element")));
}

constexpr auto sequence_of(const auto&... element) { return collection(kTagSequence, element...); }
constexpr auto set_of(const auto&... element) { return collection(kTagSet, element...); }

}  // namespace velm::assembler::get
