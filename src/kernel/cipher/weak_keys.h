// The DES keys whose schedules hold at most four different round keys.
#pragma once

#include "common/support/bytes.h"

namespace velm {

// Whether any whole 8 bytes of `key` are one of the 4 weak, 12 semi-weak or 48 possibly weak keys (SP 800-67, 3.3.2).
// Parity bits are ignored.
bool z_crn_is_des_weak_key(Bytes key);

}  // namespace velm
