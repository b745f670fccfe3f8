// The texts of the algorithm ids.
#pragma once

#include <velm/library.h>

namespace velm {

// A few codes have several rows, since each type has an id 0 of its own and some ids have two names.
extern const Z_STRTBL z_cr_id_strings[];

// The signatures over a message; the text stands in the name column.
extern const Z_STRTBL z_cr_signature_strings[];

}  // namespace velm
