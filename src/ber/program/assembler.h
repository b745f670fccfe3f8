// Assembles programs at compile time, from named operations and labels.
#pragma once

#include <array>
#include <string_view>

#include "ber/program/word.h"
#include "common/support/status.h"

namespace velm::assembler {

// Not constexpr: a program that reaches one of them is not a constant, and the compiler's message names the fault.
inline void operand_out_of_range() { __builtin_trap(); }
inline void undefined_label() { __builtin_trap(); }

enum class Register : uint8_t {};

// Where tests and requests leave their answers.
inline constexpr Register r0{0};

struct Operand {
  constexpr Operand(Register reg) : bits(kRegisterOperand | static_cast<uint8_t>(reg)) {}
  constexpr Operand(Request request) : Operand(static_cast<int32_t>(request)) {}
  constexpr Operand(int32_t literal) : bits(static_cast<uint8_t>(literal)) {
    if (literal < 0 || literal >= kRegisterOperand) operand_out_of_range();
  }

  uint8_t bits;
};

struct Line {
  Word word;
  std::string_view label;  // defined or jumped to, and not yet bound
  int distance;            // from a bound jump to its label, in lines
};

template <size_t kSize>
using Code = std::array<Line, kSize>;

// Each kind of sub-operation belongs to one instruction.
constexpr Instruction instruction_of(FinishOp /*sub*/) { return Instruction::kFinish; }
constexpr Instruction instruction_of(MarkOp /*sub*/) { return Instruction::kMark; }
constexpr Instruction instruction_of(LabelOp /*sub*/) { return Instruction::kLabel; }
constexpr Instruction instruction_of(BuildOp /*sub*/) { return Instruction::kBuild; }
constexpr Instruction instruction_of(CallOp /*sub*/) { return Instruction::kCall; }
constexpr Instruction instruction_of(GetOp /*sub*/) { return Instruction::kGet; }
constexpr Instruction instruction_of(CheckOp /*sub*/) { return Instruction::kCheck; }
constexpr Instruction instruction_of(JumpOp /*sub*/) { return Instruction::kJump; }
constexpr Instruction instruction_of(MathsOp /*sub*/) { return Instruction::kMaths; }
constexpr Instruction instruction_of(LoadOp /*sub*/) { return Instruction::kLoad; }
constexpr Instruction instruction_of(StackOp /*sub*/) { return Instruction::kStack; }

// One word.
template <class Sub>
constexpr Code<1> op(Sub sub, Operand a = 0, Operand b = 0, Operand c = 0) {
  return {Line{.word = {static_cast<uint8_t>(sub), instruction_of(sub), a.bits, b.bits, c.bits}}};
}

constexpr void set_number(Word& word, uint16_t number) {
  word.b = static_cast<uint8_t>(number);
  word.c = static_cast<uint8_t>(number >> 8);
}

// One word with the 16-bit number L.
template <class Sub>
constexpr Code<1> numbered(Sub sub, Operand a, uint16_t number) {
  Code<1> code = op(sub, a);
  set_number(code[0].word, number);
  return code;
}

constexpr Code<1> label(std::string_view name) { return {Line{op(LabelOp::kDefine)[0].word, name}}; }

constexpr Code<1> jump(JumpOp condition, Operand tested, std::string_view name) {
  return {Line{op(condition, tested)[0].word, name}};
}

constexpr Code<1> jump(std::string_view name) { return jump(JumpOp::kIfZero, 0, name); }

// Pieces of code, one after the other. A label among them is known within the block, and to nothing outside it.
template <size_t... kSizes>
constexpr auto block(const Code<kSizes>&... pieces) {
  Code<(kSizes + ... + 0)> code{};
  size_t size = 0;
  const auto append = [&](const auto& piece) {
    for (const Line& line : piece) code[size++] = line;
  };
  (append(pieces), ...);

  for (Line& target : code) {
    if (!target.word.defines_label() || target.label.empty()) continue;
    const std::string_view name = target.label;
    for (Line& line : code) {
      if (line.label == name) line = {.word = line.word, .distance = static_cast<int>(&target - &line)};
    }
  }
  return code;
}

// The words of a program, with its labels numbered and the final 0.
template <size_t... kSizes>
constexpr auto program(const Code<kSizes>&... pieces) {
  auto code = block(pieces...);
  uint16_t labels = 0;
  for (Line& line : code) {
    if (line.word.defines_label()) set_number(line.word, labels++);
  }
  std::array<uint32_t, code.size() + 1> words{};
  for (size_t i = 0; i < code.size(); ++i) {
    if (!code[i].label.empty()) undefined_label();
    Word word = code[i].word;
    if (code[i].distance != 0) set_number(word, static_cast<uint16_t>(code[i + code[i].distance].word.number()));
    words[i] = word.pack();
  }
  return words;
}

constexpr Code<1> set(Register to, uint16_t value) { return numbered(LoadOp::kLow, to, value); }
constexpr Code<1> copy(Register to, Register from) { return op(MathsOp::kAdd, to, from, 0); }
constexpr Code<1> increment(Register counter) { return op(MathsOp::kAdd, counter, counter, 1); }

// Ends the run with a status or with a program's own code.
constexpr Code<1> fail(int32_t result) { return op(FinishOp::kResult, 0, result & 0xff, result >> 8); }

// Runs the body unless the jump would be taken.
constexpr auto unless(JumpOp condition, Register tested, const auto&... body) {
  return block(jump(condition, tested, "skipped"), body..., label("skipped"));
}

constexpr auto if_zero(Register tested, const auto&... body) { return unless(JumpOp::kIfNotZero, tested, body...); }
constexpr auto if_not_zero(Register tested, const auto&... body) { return unless(JumpOp::kIfZero, tested, body...); }

// The key of an entry in the caller's list.
struct Key {
  Operand type;
  Operand id;
};

constexpr Code<1> call(Request what, Key key) { return op(CallOp::kPlain, what, key.type, key.id); }

// Moves to the first child, the parent or the next sibling, and fails without one.
constexpr Code<1> step(MarkOp link) { return op(link, 0, 1); }

}  // namespace velm::assembler
