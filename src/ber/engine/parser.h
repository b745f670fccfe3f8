// From BER octets to a tree of items that point into them.
#pragma once

#include "ber/engine/stack.h"

namespace velm {

// Reads the identifier and length octets at the front of `in`. Whether the contents are there is not checked.
BerStatus BER_read_item(BER_ITEM& item, Bytes in);

// Appends the items of `in`, which must be one or more complete elements and nothing else. An end-of-contents stays
// in the tree as the last child of the item that it closes. *used, if given, is set on success. The items appended
// before a failure stay. There is no recursion, so depth costs no more than breadth.
BerStatus BER_parse(BER_ITEMS& stack, Bytes in, uint32_t* used);

}  // namespace velm
