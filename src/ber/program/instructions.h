// The instruction set. The operations are described beside their names, in word.h.
#pragma once

#include "ber/program/context.h"

namespace velm {

const InstructionTable& OP_BER_all_funcs();

// Without the instructions that build items, and without the data stack.
const InstructionTable& OP_BER_read_funcs();

}  // namespace velm
