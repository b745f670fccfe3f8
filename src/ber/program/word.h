// The words that programs are made of, and the names of their operations.
#pragma once

#include <cstdint>

namespace velm {

inline constexpr unsigned kRegisterCount = 16;
inline constexpr unsigned kInstructionCount = 16;

// An operand with this bit names a register. Any other is a literal from 0 to 127.
inline constexpr uint8_t kRegisterOperand = 0x80;

constexpr bool is_register(uint8_t operand) { return (operand & kRegisterOperand) != 0; }

enum class Instruction : uint8_t { kFinish, kMark, kLabel, kBuild, kCall, kGet, kCheck, kJump, kMaths, kLoad, kStack };

// The sub-operations of each instruction. Below, a, b and c are the operands' values and L is the 16 bits of b and c.

enum class FinishOp : uint8_t {
  kResult,    // the step's result is (c << 8) + b
  kReturn,    // the same, and the run ends whatever it is
  kSetFlags,  // that number is added to the context's flags
};

enum class MarkOp : uint8_t {
  kSave,       // mark L remembers the current item
  kUnder,      // the next item built is a child; then as kRestore
  kBeside,     // the next item built is a sibling; then as kRestore
  kRestore,    // go to the mark a, unless a is 0
  kChild = 8,  // take b such steps; with a register as a, take what there are and count them there
  kParent,
  kSibling,
};

enum class LabelOp : uint8_t { kDefine };  // label L is the next word

enum class BuildOp : uint8_t {
  // These make a new item.
  kByRequest,      // filled by the request a on the entry (b, c)
  kUnsigned,       // a positive INTEGER from the entry (a, b)
  kHeader,         // class a, tag b, form c
  kSmallInteger,   // the INTEGER a, a number from 0 to 2^32 - 1
  kBoolean,        // the BOOLEAN a
  kEncoded,        // the complete encoding in the entry (a, b)
  kContextHeader,  // the tag [a], form b
  kTyped,          // the entry (a, b), with its data type as the tag
  // These change the current item.
  kRetag,        // tag a, class b, form c
  kPrefix,       // the prefix octet a
  kSetEncoded,   // as kEncoded
  kSetContents,  // the contents from the entry (a, b)
};

enum class CallOp : uint8_t {
  kPlain,          // the request a on the entry (b, c)
  kPastFirstOctet  // the same without the item's first content octet
};

enum class GetOp : uint8_t {
  kIdentifier,  // class, tag and form into those of a, b and c that are registers
  kInteger,     // an INTEGER's value into a; with b, whatever the identifier says
  kLength,      // the number of content octets into a
  kNumber,      // as kInteger, for a number from 0 to 2^32 - 1: a negative or larger INTEGER fails
};

enum class CheckOp : uint8_t {
  kUniversal,  // this class, the tag a, and the form b under the mask c
  kApplication,
  kContextSpecific,
  kPrivate,
  kOneOf,       // the class a and a tag of the bit set b
  kContextTag,  // as kContextSpecific
  kIndefinite,  // the tag a and an indefinite length
  kAny,
};

// Added to a CheckOp: a mismatch does not fail, and r0 receives its bits.
inline constexpr uint8_t kTestOnly = 8;
inline constexpr uint32_t kClassMismatch = 1;
inline constexpr uint32_t kTagMismatch = 2;
inline constexpr uint32_t kFormMismatch = 4;

enum class JumpOp : uint8_t {
  kIfZero,  // to label L, if the signed number a is so
  kIfNotZero,
  kIfNotPositive,
  kIfNotNegative,
  kIfNegative,
  kIfPositive,
  kSubroutine,  // to label L, with the way back in a
  kToWord,      // to the word with the index a
};

// a = b op c
enum class MathsOp : uint8_t { kAdd, kSubtract, kMultiply, kDivide, kRemainder, kOr, kAnd, kXor };

enum class LoadOp : uint8_t {
  kLow,       // a = L
  kHigh,      // the upper half of a = L
  kNextWord,  // a = the next word, which is skipped
};

enum class StackOp : uint8_t {
  kPush,  // those of c, b and a that are registers
  kPop,   // those of a, b and c
};

// What an instruction asks of the callback, about the item cb_item and the entry (type, id).
enum class Request : int32_t {
  kTrace = -1,
  kLastTag = 31,     // up to here: the item gets that universal tag and the entry's bytes
  kExists = 64,      // r0 = whether there is such an entry
  kFillTyped,        // the item gets the entry's data type as its tag, and its bytes
  kStoreContents,    // the entry points to the item's contents
  kStoreInteger,     // the entry holds r0
  kLoadInteger,      // r0 = the entry's integer or length
  kFillEncoded,      // the item is the complete encoding in the entry
  kStoreEncoded,     // the entry points to the complete encoding of a parsed item
  kAppendContents,   // the item's contents are added to the entry's bytes
  kExistsToo,        // as kExists
  kReplaceEncoded,   // as kFillEncoded
  kReplaceContents,  // the item gets the entry's bytes and keeps its identifier
};

// A program is an array of 32-bit numbers that ends with a 0. These are the fields of one, from its low bits up.
struct Word {
  uint8_t sub;
  Instruction instruction;
  uint8_t a, b, c;

  static constexpr Word unpack(uint32_t bits) {
    const auto field = [bits](unsigned shift, uint32_t mask) { return static_cast<uint8_t>(bits >> shift & mask); };
    return {field(0, 0xf), Instruction{field(4, 0xf)}, field(8, 0xff), field(16, 0xff), field(24, 0xff)};
  }

  constexpr uint32_t pack() const { return sub | static_cast<uint32_t>(instruction) << 4 | a << 8 | number() << 16; }

  // L: the number of a label or a mark, or a literal.
  constexpr uint32_t number() const { return uint32_t{c} << 8 | b; }

  constexpr bool returns() const { return instruction == Instruction::kFinish && FinishOp{sub} == FinishOp::kReturn; }
  constexpr bool defines_label() const {
    return instruction == Instruction::kLabel && LabelOp{sub} == LabelOp::kDefine;
  }
  constexpr bool names_mark() const { return instruction == Instruction::kMark && MarkOp{sub} <= MarkOp::kRestore; }
};

}  // namespace velm
