/*
 * Loads a program, runs it word by word and links it to a parser and encoder through a method
 * table. Encoding runs the program first, to build items in the state, and then writes them out
 * from item 0; decoding parses first and lets the program start on the first new item. Both begin
 * with a reset, which replaces the state and clears the registers but keeps the program, so a null
 * code runs the loaded one again. The context owns its state, tables and stack, and only borrows
 * the code.
 */
#include "ber/program/context.h"

#include <algorithm>

#include "common/module/dmem/heap.h"
#include "common/support/owned.h"

namespace velm {
namespace {

// Passed to the callback in place of an entry's type, with the step's result in place of the id.
enum TracePoint : int32_t { kBeforeStep, kAfterStep };

void report(uint32_t* length, uint32_t value) {
  if (length != nullptr) *length = value;
}

void release_state(OP_CTX& ctx) {
  if (ctx.state != nullptr) ctx.meths->release(*std::exchange(ctx.state, nullptr));
}

void unload(OP_CTX& ctx) {
  Z_DMEM_free(std::exchange(ctx.marks, nullptr), hook_memory());
  Z_DMEM_free(std::exchange(ctx.labels, nullptr), hook_memory());
  ctx.code = nullptr;
  ctx.code_len = ctx.mark_count = ctx.label_count = 0;
}

Status make_table(int32_t** table, int32_t count, int32_t value) {
  if (count == 0) return Z_OK;
  void* block = nullptr;
  if (failed(Z_DMEM_malloc(&block, count * sizeof value, hook_memory(), 0))) return Z_ERR_ALLOC_FAILURE;
  *table = static_cast<int32_t*>(block);
  std::fill_n(*table, count, value);
  return Z_OK;
}

// The callback sees the step's own index, whether or not the step has jumped.
void trace(OP_CTX& ctx, int32_t step, TracePoint point, Status result) {
  const int32_t pc = std::exchange(ctx.pc, step);
  // The answer is ignored, so a trace cannot stop the run.
  ctx.callback(ctx, ctx.cb_arg, ctx.regs, Request::kTrace, point, result);
  ctx.pc = pc;
}

Status prepare(OP_CTX& ctx, const uint32_t* code) {
  TRY(OP_CTX_reset(ctx));
  return code != nullptr ? OP_CTX_code(ctx, code) : Z_OK;
}

}  // namespace

Status OP_CTX_init_meth(OP_CTX& ctx, const OP_METH& meths, const InstructionTable& funcs) {
  // Overwrites the fields without freeing anything, so the context must be new or already freed.
  ctx = {.meths = &meths, .funcs = &funcs};
  return OP_CTX_reset(ctx);
}

OP_CTX* OP_CTX_new_meth(const OP_METH& meths, const InstructionTable& funcs) {
  Owned<OP_CTX> ctx;
  if (failed(create(ctx.out()))) return nullptr;
  const Status status = OP_CTX_init_meth(*ctx, meths, funcs);
  // Set after the init, which clears the flags, and before the status is tested, so that freeing
  // after a failure also destroys the block.
  ctx->flags = OP_CTX::kOnHeap;
  return failed(status) ? nullptr : ctx.release();
}

void OP_CTX_free(OP_CTX& ctx) {
  release_state(ctx);
  unload(ctx);
  Z_DMEM_free(std::exchange(ctx.stack, nullptr), hook_memory());
  if ((ctx.flags & OP_CTX::kOnHeap) != 0) destroy(&ctx);
}

Status OP_CTX_reset(OP_CTX& ctx) {
  release_state(ctx);
  ctx.state = ctx.meths->create();
  ctx.pc = ctx.stack_count = 0;
  std::ranges::fill(ctx.regs, 0);
  ctx.cur = OP_CTX::kNone;
  ctx.under = false;
  return ctx.state != nullptr ? Z_OK : Z_ERR_ALLOC_FAILURE;
}

// Flips the bits in mask: flags 0b01 with mask 0b11 become 0b10. A mask of 0 only reads them.
void OP_CTX_flags(OP_CTX& ctx, uint32_t* old, uint32_t mask) {
  report(old, ctx.flags);
  ctx.flags ^= mask;
}

Status OP_CTX_code(OP_CTX& ctx, const uint32_t* code) {
  unload(ctx);
  int32_t length = 0;
  int32_t labels = 0;
  int32_t marks = 1;
  for (; code[length] != 0; ++length) {
    const Word word = Word::unpack(code[length]);
    // The highest number decides the size: labels 0 and 2 make a table of 3, in which entry 1
    // stays kNone.
    const auto count = static_cast<int32_t>(word.number() + 1);
    if (word.defines_label()) labels = std::max(labels, count);
    if (word.names_mark()) marks = std::max(marks, count);
  }
  TRY(make_table(&ctx.labels, labels, OP_CTX::kNone));
  TRY(make_table(&ctx.marks, marks, 0));
  for (int32_t index = 0; index < length; ++index) {
    if (const Word word = Word::unpack(code[index]); word.defines_label()) ctx.labels[word.number()] = index + 1;
  }
  // Set only once both tables exist; after a failure code_len is still 0 and OP_CTX_run refuses to
  // start.
  ctx.code = code;
  // Counts the final 0 too, since a run must be able to step onto it to end.
  ctx.code_len = length + 1;
  ctx.label_count = labels;
  ctx.mark_count = marks;
  ctx.cur = OP_CTX::kNone;
  return Z_OK;
}

Status OP_CTX_run(OP_CTX& ctx, void* argument) {
  ctx.pc = 0;
  ctx.cb_arg = argument;
  const bool tracing = (ctx.flags & OP_CTX::kTrace) != 0 && ctx.callback != nullptr;
  for (Status result = Z_OK;;) {
    const int32_t step = ctx.pc;
    if (step < 0 || step >= ctx.code_len) return Z_ERR_FAILED;
    if (tracing) trace(ctx, step, kBeforeStep, Z_OK);
    // Moves on before the step runs, so that a jump can overwrite pc.
    const uint32_t bits = ctx.code[ctx.pc++];
    if (bits == 0) return result;
    const Word word = Word::unpack(bits);
    result = (*ctx.funcs)[static_cast<size_t>(word.instruction)](ctx, word);
    if (tracing) trace(ctx, step, kAfterStep, result);
    // Results of Z_OK or below go on, as does Z_ERR_BUFFER_TOO_SMALL; if the last step gave one,
    // the final 0 returns it.
    if (word.returns() || (result > Z_OK && result != Z_ERR_BUFFER_TOO_SMALL)) return result;
  }
}

BerStatus OP_CTX_decode(OP_CTX& ctx, Bytes in, uint32_t* used) {
  const int32_t first = ctx.meths->num(*ctx.state);
  TRY(ctx.meths->parse(*ctx.state, in, used));
  // With 5 items parsed into a fresh state, cur becomes 0. Input that yields no items leaves cur
  // as it was.
  if (ctx.meths->num(*ctx.state) > first) ctx.cur = first;
  return BerStatus::kOk;
}

BerStatus OP_CTX_encode(OP_CTX& ctx, uint8_t* out, uint32_t* length, uint32_t max) {
  BER_ITEM* const root = ctx.item(0);
  const uint32_t total = root != nullptr ? ctx.meths->length(*root) : 0;
  if (total == kLengthOverflow) return BerStatus::kNoRoom;
  // Comes before the tests below, so a null out asks for the length alone, and a max that is too
  // small still tells how much is needed.
  report(length, total);
  if (out == nullptr || root == nullptr) return BerStatus::kOk;
  return total <= max ? ctx.meths->encode(*root, {out, total}, length) : BerStatus::kNoRoom;
}

BerStatus OP_CTX_encode_stream(OP_CTX& ctx, uint8_t* out, uint32_t* length, uint32_t max) {
  BER_ITEM* const root = ctx.item(0);
  report(length, root != nullptr ? std::min(ctx.meths->length(*root), max) : 0);
  if (out == nullptr || root == nullptr) return BerStatus::kOk;
  const BER_ITEM* cursor = ctx.item(std::max(ctx.stream_pos, 0));
  const BerStatus status = ctx.meths->encode_stream(cursor, {out, max}, length);
  // Keeps the place for the next call; without a position method stream_pos stays unchanged.
  if (ctx.meths->position != nullptr) ctx.stream_pos = ctx.meths->position(*ctx.state, cursor);
  return status;
}

Status OP_encode(OP_CTX& ctx, const uint32_t* code, void* argument, uint8_t* out, uint32_t* length, uint32_t max) {
  TRY(prepare(ctx, code));
  TRY(OP_CTX_run(ctx, argument));
  // A failed step keeps its own code, whereas a failure of the encoder becomes Z_ERR_FAILED.
  return failed(OP_CTX_encode(ctx, out, length, max)) ? Z_ERR_FAILED : Z_OK;
}

Status OP_decode(OP_CTX& ctx, const uint32_t* code, void* argument, Bytes in, uint32_t* used) {
  TRY(prepare(ctx, code));
  // Parsing must follow prepare, because the reset replaces the state and loading the code clears
  // cur.
  return failed(OP_CTX_decode(ctx, in, used)) ? Z_ERR_FAILED : OP_CTX_run(ctx, argument);
}

}  // namespace velm
