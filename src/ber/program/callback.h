// The callbacks that move values between BER items and the entries of a keyed item list, which is their argument.
#pragma once

#include "ber/program/context.h"

namespace velm {

// Serves every Request. Neither items nor entries get a copy of the bytes, except by Request::kAppendContents.
TransferCallback OP_BER_get_default_callback();

// Serves only those that leave the item as it is.
TransferCallback OP_BER_get_default_read_callback();

}  // namespace velm
