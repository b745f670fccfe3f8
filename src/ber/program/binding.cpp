/*
 * Joins the program interpreter to the BER engine through two method tables: one that can build,
 * parse and encode a stack of items, and a copy of it whose encode method is a stub. The context
 * constructors pair each table with its matching instructions. The two one-shot calls set up a
 * local context, give it the default callback, through which the program reaches the caller's
 * list, and free it on return.
 */
#include "ber/program/binding.h"

#include "ber/engine/encoder.h"
#include "ber/engine/parser.h"
#include "ber/program/callback.h"
#include "ber/program/instructions.h"
#include "common/module/dmem/heap.h"
#include "common/support/owned.h"

namespace velm {
namespace {

// A null result makes OP_CTX_reset answer Z_ERR_ALLOC_FAILURE.
BER_ITEMS* op_ber_new() {
  BER_ITEMS* stack = nullptr;
  if (failed(create(&stack))) return nullptr;
  stack->flags = BER_ITEMS::kOnHeap | BER_ITEMS::kGrowable;
  return stack;
}

int32_t op_ber_num(const BER_ITEMS& stack) { return static_cast<int32_t>(stack.count); }

BER_ITEM* op_ber_items(const BER_ITEMS& stack, int32_t index) {
  // An empty stack has no item 0, and OP_CTX_encode takes that null as nothing to encode.
  return index >= 0 && index < op_ber_num(stack) ? &stack.items[index] : nullptr;
}

// Fits any method slot that returns BerStatus, because the parameter types are deduced from the
// slot.
template <class... Arguments>
BerStatus undefined(Arguments... /*arguments*/) {
  return BerStatus::kUndefined;
}

constexpr OP_METH op_ber_all_meths = {
    .create = op_ber_new,
    .init = BER_ITEMS_SK_init,
    .release = BER_ITEMS_SK_free,
    .encode = BER_ITEMS_encode,
    .encode_stream = undefined,
    .reserved = undefined,
    .parse = BER_parse,
    .length = BER_ITEMS_recalc_length,
    .num = op_ber_num,
    .item = op_ber_items,
};

constexpr OP_METH op_ber_read_meths = [] {
  OP_METH meths = op_ber_all_meths;
  meths.encode = undefined;
  return meths;
}();

}  // namespace

const OP_METH& OP_BER_all_meths() { return op_ber_all_meths; }
const OP_METH& OP_BER_read_meths() { return op_ber_read_meths; }

Status OP_CTX_init_ber(OP_CTX& ctx) { return OP_CTX_init_meth(ctx, OP_BER_all_meths(), OP_BER_all_funcs()); }
Status OP_CTX_init_ber_read(OP_CTX& ctx) { return OP_CTX_init_meth(ctx, OP_BER_read_meths(), OP_BER_read_funcs()); }
OP_CTX* OP_CTX_new_ber() { return OP_CTX_new_meth(OP_BER_all_meths(), OP_BER_all_funcs()); }
OP_CTX* OP_CTX_new_ber_read() { return OP_CTX_new_meth(OP_BER_read_meths(), OP_BER_read_funcs()); }

Status OP_encode_ber(const uint32_t* code, Z_EITEMS* list, uint8_t* out, uint32_t* length, uint32_t max) {
  OP_CTX ctx;
  TRY(OP_CTX_init_ber(ctx));
  const Owned<OP_CTX> guard(&ctx);
  // Must follow the init, which overwrites the whole context and would drop the callback.
  OP_CTX_set_function(ctx, OP_BER_get_default_callback());
  return OP_encode(ctx, code, list, out, length, max);
}

// Entries are stored without copying the bytes, so the input must outlive their use in the list.
Status OP_decode_ber(const uint32_t* code, Z_EITEMS* list, Bytes in, uint32_t* used) {
  OP_CTX ctx;
  TRY(OP_CTX_init_ber_read(ctx));
  const Owned<OP_CTX> guard(&ctx);
  OP_CTX_set_function(ctx, OP_BER_get_default_callback());
  return OP_decode(ctx, code, list, in, used);
}

}  // namespace velm
