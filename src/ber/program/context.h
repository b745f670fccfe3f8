// The interpreter of the programs that encode and decode formats. One thread uses a context at a time.
#pragma once

#include <array>

#include "ber/engine/stack.h"
#include "ber/program/word.h"

namespace velm {

struct OP_CTX;

// The interpreter's way to its tree of items.
struct OP_METH {
  BER_ITEMS* (*create)();
  void (*init)(BER_ITEMS& state, BER_ITEM* array, uint32_t count, uint32_t capacity);
  void (*release)(BER_ITEMS& state);
  BerStatus (*encode)(const BER_ITEM& root, MutableBytes out, uint32_t* length);
  BerStatus (*encode_stream)(const BER_ITEM*& cursor, MutableBytes out, uint32_t* length);
  BerStatus (*reserved)();
  BerStatus (*parse)(BER_ITEMS& state, Bytes in, uint32_t* used);
  uint32_t (*length)(BER_ITEM& root);
  int32_t (*num)(const BER_ITEMS& state);
  BER_ITEM* (*item)(const BER_ITEMS& state, int32_t index);           // NULL if there is none
  int32_t (*position)(const BER_ITEMS& state, const BER_ITEM* item);  // may be NULL
};

// An instruction answers the result of its step, which may be a program's own number and not a status.
using InstructionTable = std::array<Status (*)(OP_CTX& ctx, Word word), kInstructionCount>;

// Moves a value between ctx.cb_item and the caller's data. `regs` is NULL from some instructions.
using TransferCallback = Status (*)(OP_CTX& ctx, void* argument, uint32_t* regs, Request what, int32_t type,
                                    int32_t id);

struct OP_CTX {
  static constexpr uint32_t kOnHeap = 0x1;
  static constexpr uint32_t kTrace = 0x2;  // Request::kTrace before each step (type 0) and after it (1, the result)

  static constexpr int32_t kNone = -1;  // as the current item, and as the place of a label

  const OP_METH* meths;
  const InstructionTable* funcs;
  BER_ITEMS* state;
  int32_t code_len;  // with the final 0
  const uint32_t* code;
  int32_t pc;
  int32_t mark_count;
  int32_t label_count;
  int32_t stack_count;
  int32_t stack_cap;
  uint32_t* stack;
  int32_t* marks;   // item indices
  int32_t* labels;  // word indices
  uint32_t regs[kRegisterCount];
  TransferCallback callback;
  void* cb_arg;
  int32_t cur;
  int32_t stream_pos;
  bool under;  // the next item built becomes the first child of the current one, not its next sibling
  BER_ITEM* cb_item;
  uint32_t flags;

  BER_ITEM* item(int32_t index) const { return state != nullptr ? meths->item(*state, index) : nullptr; }
};

Status OP_CTX_init_meth(OP_CTX& ctx, const OP_METH& meths, const InstructionTable& funcs);
OP_CTX* OP_CTX_new_meth(const OP_METH& meths, const InstructionTable& funcs);  // NULL when there is no memory
void OP_CTX_free(OP_CTX& ctx);
inline void dispose(OP_CTX* ctx) { OP_CTX_free(*ctx); }

// Starts again with an empty tree and zero registers. The program, the callback and the flags stay.
Status OP_CTX_reset(OP_CTX& ctx);

inline void OP_CTX_set_function(OP_CTX& ctx, TransferCallback callback) { ctx.callback = callback; }

// Reports the flags through `old`, if given, and then inverts those of the mask.
void OP_CTX_flags(OP_CTX& ctx, uint32_t* old, uint32_t mask);

// Loads a program, which is not copied. After a failure none is loaded.
Status OP_CTX_code(OP_CTX& ctx, const uint32_t* code);

// Runs the program up to its end, a return, or a positive result other than Z_ERR_BUFFER_TOO_SMALL, and answers the
// result of the last step.
Status OP_CTX_run(OP_CTX& ctx, void* argument);

// Parses more items into the tree and makes the first of them the current one.
BerStatus OP_CTX_decode(OP_CTX& ctx, Bytes in, uint32_t* used);

// Reports the length of the tree's encoding, and writes it unless `out` is NULL. One that does not fit is not begun.
BerStatus OP_CTX_encode(OP_CTX& ctx, uint8_t* out, uint32_t* length, uint32_t max);

// The same piece by piece, for state methods that can; those of BER cannot.
BerStatus OP_CTX_encode_stream(OP_CTX& ctx, uint8_t* out, uint32_t* length, uint32_t max);

// Reset, load (unless `code` is NULL), and then run and write, or parse and run. What the program answers is passed
// on; a failure to write or to parse is Z_ERR_FAILED.
Status OP_encode(OP_CTX& ctx, const uint32_t* code, void* argument, uint8_t* out, uint32_t* length, uint32_t max);
Status OP_decode(OP_CTX& ctx, const uint32_t* code, void* argument, Bytes in, uint32_t* used);

}  // namespace velm
