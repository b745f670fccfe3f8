#include "ber/program/instructions.h"

#include "common/module/dmem/dmem.h"

namespace velm {
namespace {

constexpr auto kCallWithoutCallback = static_cast<Status>(2);
constexpr int32_t kStackGrowth = 6;

uint32_t& register_of(OP_CTX& ctx, uint8_t operand) { return ctx.regs[operand % kRegisterCount]; }
uint32_t value(OP_CTX& ctx, uint8_t operand) { return is_register(operand) ? register_of(ctx, operand) : operand; }
int32_t signed_value(OP_CTX& ctx, uint8_t operand) { return static_cast<int32_t>(value(ctx, operand)); }

// For a result that the program may do without.
void offer(OP_CTX& ctx, uint8_t operand, uint32_t result) {
  if (is_register(operand)) register_of(ctx, operand) = result;
}

// Calls the callback for `item` and the entry that two operands name.
Status transfer(OP_CTX& ctx, BER_ITEM* item, uint32_t* regs, Request what, uint8_t type, uint8_t id) {
  ctx.cb_item = item;
  return ctx.callback(ctx, ctx.cb_arg, regs, what, signed_value(ctx, type), signed_value(ctx, id));
}

Status op_undef(OP_CTX& /*ctx*/, Word /*word*/) { return Z_ERR_NOT_SUPPORTED; }

Status op_label(OP_CTX& /*ctx*/, Word /*word*/) { return Z_OK; }

Status op_finish(OP_CTX& ctx, Word word) {
  const uint32_t number = (value(ctx, word.c) << 8) + value(ctx, word.b);
  if (FinishOp{word.sub} != FinishOp::kSetFlags) return static_cast<Status>(number);
  ctx.flags |= number & ~OP_CTX::kOnHeap;  // or a context on the stack would be freed
  return Z_OK;
}

Status restore_mark(OP_CTX& ctx, uint8_t mark) {
  if (mark >= ctx.mark_count) return Z_ERR_NOT_FOUND;
  if (mark != 0) ctx.cur = ctx.marks[mark];
  return Z_OK;
}

Status follow(OP_CTX& ctx, Word word, BER_ITEM* BER_ITEM::*link) {
  const BER_ITEM* item = ctx.item(ctx.cur);
  if (item == nullptr) return Z_ERR_NOT_FOUND;
  const int32_t wanted = signed_value(ctx, word.b);
  int32_t steps = 0;
  // An end-of-contents is no field: a program sees the same tree whichever form the lengths have.
  for (; steps < wanted && item->*link != nullptr && !is_end_of_contents(*(item->*link)); ++steps) item = item->*link;
  if (steps != wanted && !is_register(word.a)) return Z_ERR_NOT_FOUND;
  offer(ctx, word.a, steps);
  ctx.cur = static_cast<int32_t>(ctx.state->index_of(*item));
  return Z_OK;
}

Status op_ber_mark(OP_CTX& ctx, Word word) {
  switch (MarkOp{word.sub}) {
    case MarkOp::kSave: ctx.marks[word.number()] = ctx.cur; return Z_OK;  // loading made room for it
    case MarkOp::kUnder: ctx.under = true; return restore_mark(ctx, word.a);
    case MarkOp::kBeside: ctx.under = false; return restore_mark(ctx, word.a);
    case MarkOp::kRestore: return restore_mark(ctx, word.a);
    case MarkOp::kChild: return follow(ctx, word, &BER_ITEM::child);
    case MarkOp::kParent: return follow(ctx, word, &BER_ITEM::parent);
    case MarkOp::kSibling: return follow(ctx, word, &BER_ITEM::next);
  }
  return Z_ERR_BAD_VALUE;
}

Status fill_from_entry(OP_CTX& ctx, BER_ITEM& item, uint32_t* regs, Request what, uint8_t type, uint8_t id) {
  return ctx.callback != nullptr ? transfer(ctx, &item, regs, what, type, id) : Z_ERR_NOT_IMPLEMENTED;
}

Status fill(OP_CTX& ctx, Word word, BER_ITEM& item) {
  static constexpr uint8_t kFalse[] = {0x00};
  static constexpr uint8_t kTrue[] = {0xff};
  const uint32_t a = value(ctx, word.a);
  const uint32_t b = value(ctx, word.b);
  const uint32_t c = value(ctx, word.c);
  switch (BuildOp{word.sub}) {
    case BuildOp::kByRequest: return fill_from_entry(ctx, item, ctx.regs, static_cast<Request>(a), word.b, word.c);
    case BuildOp::kEncoded: return fill_from_entry(ctx, item, nullptr, Request::kFillEncoded, word.a, word.b);
    case BuildOp::kTyped: return fill_from_entry(ctx, item, nullptr, Request::kFillTyped, word.a, word.b);
    case BuildOp::kSetEncoded: return fill_from_entry(ctx, item, nullptr, Request::kReplaceEncoded, word.a, word.b);
    case BuildOp::kSetContents: return fill_from_entry(ctx, item, nullptr, Request::kReplaceContents, word.a, word.b);
    case BuildOp::kUnsigned:
      TRY(fill_from_entry(ctx, item, ctx.regs, Request{kTagInteger}, word.a, word.b));
      if (!item.data_octets().empty() && (item.data[0] & kIntegerSignBit) != 0) BER_ITEM_set_prefix_byte(item, 0);
      break;
    case BuildOp::kSmallInteger: return failed(BER_ITEM_set_number(item, a, nullptr)) ? Z_ERR_ALLOC_FAILURE : Z_OK;
    case BuildOp::kBoolean:
      BER_ITEM_set_all(item, BER_ITEM::kUniversal, kTagBoolean, a != 0 ? kTrue : kFalse, 0, 0);
      break;
    case BuildOp::kHeader: BER_ITEM_set_header(item, a, b, c); break;
    case BuildOp::kContextHeader: BER_ITEM_set_header(item, BER_ITEM::kContextSpecific, a, b); break;
    case BuildOp::kRetag:
      item.tag = a;
      item.id_flags = static_cast<uint8_t>((b & BER_ITEM::kClassMask) | (c & BER_ITEM::kFormMask));
      break;
    case BuildOp::kPrefix: BER_ITEM_set_prefix_byte(item, static_cast<uint8_t>(a)); break;
  }
  return Z_OK;
}

Status build_item(OP_CTX& ctx, Word word) {
  uint32_t index = 0;
  if (failed(BER_ITEMS_SK_get(*ctx.state, &index))) return Z_ERR_ALLOC_FAILURE;
  const Status status = fill(ctx, word, ctx.state->items[index]);
  if (status == Z_ERR_NOT_IMPLEMENTED && ctx.callback == nullptr) return status;

  BER_ITEM& item = ctx.state->items[index];
  if (BER_ITEM* const current = ctx.item(ctx.cur); current != nullptr && current != &item) {
    if (ctx.under) {
      (void)BER_ITEMS_under(*current, item);  // under a leaf it stays outside the tree
    } else {
      BER_ITEMS_append(*current, item);
    }
  }
  ctx.cur = static_cast<int32_t>(index);
  ctx.under = false;
  return status;
}

Status op_ber_asn1_encode(OP_CTX& ctx, Word word) {
  if (BuildOp{word.sub} <= BuildOp::kTyped) return build_item(ctx, word);
  if (BuildOp{word.sub} > BuildOp::kSetContents) return Z_ERR_NOT_SUPPORTED;
  BER_ITEM* const item = ctx.item(ctx.cur);
  return item != nullptr ? fill(ctx, word, *item) : Z_ERR_NOT_FOUND;
}

Status op_ber_call(OP_CTX& ctx, Word word) {
  if (ctx.callback == nullptr) return kCallWithoutCallback;
  BER_ITEM* const item = ctx.item(ctx.cur);
  const auto what = static_cast<Request>(value(ctx, word.a));
  if (CallOp{word.sub} != CallOp::kPastFirstOctet) return transfer(ctx, item, ctx.regs, what, word.b, word.c);

  if (item == nullptr || item->data_octets().empty()) return Z_ERR_BAD_DATA;
  const BER_ITEM whole = *item;
  ++item->data;
  --item->len;
  item->flags &= static_cast<uint8_t>(~BER_ITEM::kOwnsData);  // the inside of a block cannot be freed
  const Status status = transfer(ctx, item, ctx.regs, what, word.b, word.c);
  item->data = whole.data;
  item->len = whole.len;
  item->flags = whole.flags;
  return status;
}

BerStatus read_integer(const BER_ITEM& item, GetOp as, uint32_t& out) {
  if (as == GetOp::kNumber) return BER_ITEM_get_number(item, &out);
  int32_t integer = 0;
  TRY(BER_ITEM_get_long(item, &integer));
  out = static_cast<uint32_t>(integer);
  return BerStatus::kOk;
}

Status get_integer(OP_CTX& ctx, Word word, BER_ITEM item) {
  if (!is_register(word.a)) return Z_ERR_BAD_VALUE;
  if (value(ctx, word.b) != 0) BER_ITEM_set_header(item, BER_ITEM::kUniversal, kTagInteger, 0);
  uint32_t integer = 0;
  if (failed(read_integer(item, GetOp{word.sub}, integer))) return Z_ERR_FAILED;
  register_of(ctx, word.a) = integer;
  return Z_OK;
}

Status op_ber_asn1_get(OP_CTX& ctx, Word word) {
  const BER_ITEM* const item = ctx.item(ctx.cur);
  if (item == nullptr) return Z_ERR_NOT_FOUND;
  switch (GetOp{word.sub}) {
    case GetOp::kIdentifier:
      offer(ctx, word.a, item->tag_class());
      offer(ctx, word.b, item->tag);
      offer(ctx, word.c, item->id_flags & BER_ITEM::kFormMask);
      return Z_OK;
    case GetOp::kInteger:
    case GetOp::kNumber: return get_integer(ctx, word, *item);
    case GetOp::kLength: offer(ctx, word.a, item->len); return Z_OK;
  }
  return Z_ERR_NOT_SUPPORTED;
}

uint32_t mismatch(const BER_ITEM& item, CheckOp check, uint32_t a, uint32_t b, uint32_t c) {
  const auto unless = [](bool matches, uint32_t bit) { return matches ? 0 : bit; };
  switch (check) {
    case CheckOp::kAny: return 0;
    case CheckOp::kIndefinite: return unless(item.tag == a && item.is(BER_ITEM::kIndefinite), kClassMismatch);
    case CheckOp::kOneOf:
      return unless(item.tag_class() == a, kClassMismatch) |
             unless(item.tag < 32 && (b >> item.tag & 1) != 0, kTagMismatch);
    case CheckOp::kContextTag: check = CheckOp::kContextSpecific; break;
    default: break;
  }
  // The first four checks are numbered like the classes in the top two bits of the identifier.
  return unless(item.tag_class() >> 6 == static_cast<int>(check), kClassMismatch) |
         unless(item.tag == a, kTagMismatch) | unless((item.id_flags & ~BER_ITEM::kClassMask & c) == b, kFormMismatch);
}

Status op_ber_asn1_check(OP_CTX& ctx, Word word) {
  const BER_ITEM* const item = ctx.item(ctx.cur);
  if (item == nullptr) return Z_ERR_NOT_FOUND;
  const auto check = static_cast<CheckOp>(word.sub & ~kTestOnly);
  const uint32_t bits = mismatch(*item, check, value(ctx, word.a), value(ctx, word.b), value(ctx, word.c));
  if ((word.sub & kTestOnly) == 0) return bits == 0 ? Z_OK : Z_ERR_FAILED;
  ctx.regs[0] = bits;
  return Z_OK;
}

Status jump_if(OP_CTX& ctx, Word word, bool condition) {
  if (!condition) return Z_OK;
  const auto label = static_cast<int32_t>(word.number());
  if (label >= ctx.label_count || ctx.labels[label] == OP_CTX::kNone) return Z_ERR_NOT_FOUND;
  ctx.pc = ctx.labels[label];
  return Z_OK;
}

Status op_if(OP_CTX& ctx, Word word) {
  const int32_t a = signed_value(ctx, word.a);
  switch (JumpOp{word.sub}) {
    case JumpOp::kIfZero: return jump_if(ctx, word, a == 0);
    case JumpOp::kIfNotZero: return jump_if(ctx, word, a != 0);
    case JumpOp::kIfNotPositive: return jump_if(ctx, word, a <= 0);
    case JumpOp::kIfNotNegative: return jump_if(ctx, word, a >= 0);
    case JumpOp::kIfNegative: return jump_if(ctx, word, a < 0);
    case JumpOp::kIfPositive: return jump_if(ctx, word, a > 0);
    case JumpOp::kSubroutine:
      if (!is_register(word.a)) return Z_ERR_BAD_VALUE;
      register_of(ctx, word.a) = ctx.pc;
      return jump_if(ctx, word, true);
    case JumpOp::kToWord: ctx.pc = a; return Z_OK;
  }
  return Z_ERR_BAD_VALUE;
}

// Signed, and -2^31 / -1 wraps where the processor would trap.
uint32_t quotient(uint32_t dividend, uint32_t divisor) {
  if (static_cast<int32_t>(divisor) == -1) return 0 - dividend;
  return static_cast<int32_t>(dividend) / static_cast<int32_t>(divisor);
}

Status op_maths(OP_CTX& ctx, Word word) {
  if (!is_register(word.a)) return Z_ERR_BAD_VALUE;
  const MathsOp operation{word.sub};
  const uint32_t b = value(ctx, word.b);
  const uint32_t c = value(ctx, word.c);
  if (c == 0 && (operation == MathsOp::kDivide || operation == MathsOp::kRemainder)) return Z_ERR_BAD_VALUE;
  uint32_t& a = register_of(ctx, word.a);
  switch (operation) {
    case MathsOp::kAdd: a = b + c; return Z_OK;
    case MathsOp::kSubtract: a = b - c; return Z_OK;
    case MathsOp::kMultiply: a = b * c; return Z_OK;
    case MathsOp::kDivide: a = quotient(b, c); return Z_OK;
    case MathsOp::kRemainder: a = b - quotient(b, c) * c; return Z_OK;
    case MathsOp::kOr: a = b | c; return Z_OK;
    case MathsOp::kAnd: a = b & c; return Z_OK;
    case MathsOp::kXor: a = b ^ c; return Z_OK;
  }
  return Z_ERR_NOT_SUPPORTED;
}

Status op_load(OP_CTX& ctx, Word word) {
  if (!is_register(word.a)) return Z_ERR_BAD_VALUE;
  uint32_t& a = register_of(ctx, word.a);
  switch (LoadOp{word.sub}) {
    case LoadOp::kLow: a = word.number(); return Z_OK;
    case LoadOp::kHigh: a = word.number() << 16 | (a & UINT16_MAX); return Z_OK;
    case LoadOp::kNextWord: a = ctx.code[ctx.pc++]; return Z_OK;  // at worst it is the final 0
  }
  return Z_ERR_NOT_SUPPORTED;
}

Status push(OP_CTX& ctx, std::initializer_list<uint8_t> operands) {
  if (ctx.stack_cap - ctx.stack_count <= std::ssize(operands)) {
    if (ctx.stack_cap > INT32_MAX / int32_t{sizeof *ctx.stack} - kStackGrowth) return Z_ERR_ALLOC_FAILURE;
    void* block = ctx.stack;
    const size_t size = ctx.stack_cap * sizeof *ctx.stack;
    if (failed(Z_DMEM_realloc(&block, size + kStackGrowth * sizeof *ctx.stack, hook_memory(), size, 0))) {
      return Z_ERR_ALLOC_FAILURE;
    }
    ctx.stack = static_cast<uint32_t*>(block);
    ctx.stack_cap += kStackGrowth;
  }
  for (const uint8_t operand : operands) {
    if (is_register(operand)) ctx.stack[ctx.stack_count++] = register_of(ctx, operand);
  }
  return Z_OK;
}

Status pop(OP_CTX& ctx, std::initializer_list<uint8_t> operands) {
  for (const uint8_t operand : operands) {
    if (!is_register(operand)) continue;
    if (ctx.stack_count == 0) return Z_ERR_INVALID_STATE;
    register_of(ctx, operand) = ctx.stack[--ctx.stack_count];
  }
  return Z_OK;
}

Status op_ber_push_pop(OP_CTX& ctx, Word word) {
  switch (StackOp{word.sub}) {
    case StackOp::kPush: return push(ctx, {word.c, word.b, word.a});
    case StackOp::kPop: return pop(ctx, {word.a, word.b, word.c});
  }
  return Z_ERR_NOT_SUPPORTED;
}

// In the order of Instruction.
constexpr InstructionTable op_ber_all_funcs = {
    op_finish, op_ber_mark, op_label, op_ber_asn1_encode, op_ber_call, op_ber_asn1_get, op_ber_asn1_check,
    op_if,     op_maths,    op_load,  op_ber_push_pop,    op_undef,    op_undef,        op_undef,
    op_undef,  op_undef,
};

constexpr InstructionTable op_ber_read_funcs = [] {
  InstructionTable funcs = op_ber_all_funcs;
  funcs[static_cast<size_t>(Instruction::kBuild)] = op_undef;
  funcs[static_cast<size_t>(Instruction::kStack)] = op_undef;
  return funcs;
}();

}  // namespace

const InstructionTable& OP_BER_all_funcs() { return op_ber_all_funcs; }
const InstructionTable& OP_BER_read_funcs() { return op_ber_read_funcs; }

}  // namespace velm
