// From a tree of items to its encoding, with the length octets of DER.
#pragma once

#include "ber/engine/item.h"

namespace velm {

// The number of identifier and length octets. The second function writes them too.
uint8_t BER_ITEM_header_len(const BER_ITEM& item);
uint8_t BER_ITEM_header_write(const BER_ITEM& item, uint8_t* out);

// Brings len and hdr_len up to date in `root`, its following siblings and all their descendants. Answers the size of
// their encoding, or kLengthOverflow.
uint32_t BER_ITEMS_recalc_length(BER_ITEM& root);

// Writes the same items. A failure may have written the front of the encoding.
BerStatus BER_ITEMS_encode(const BER_ITEM& root, MutableBytes out, uint32_t* length);

}  // namespace velm
