// The interpreter bound to the BER engine and to keyed item lists.
#pragma once

#include "ber/program/context.h"

namespace velm {

const OP_METH& OP_BER_all_meths();
const OP_METH& OP_BER_read_meths();  // cannot encode

// Contexts with those methods and the matching instructions, and no callback yet.
Status OP_CTX_init_ber(OP_CTX& ctx);
Status OP_CTX_init_ber_read(OP_CTX& ctx);
OP_CTX* OP_CTX_new_ber();
OP_CTX* OP_CTX_new_ber_read();

// OP_encode and OP_decode with the default callback, on a context that lasts for the call.
Status OP_encode_ber(const uint32_t* code, Z_EITEMS* list, uint8_t* out, uint32_t* length, uint32_t max);
Status OP_decode_ber(const uint32_t* code, Z_EITEMS* list, Bytes in, uint32_t* used);

}  // namespace velm
