// The IV that GCM makes when the caller brings none: the deterministic construction of SP 800-38D, 8.2.1.
#pragma once

#include "kernel/kernel.h"
#include "symmetric/mode/gcm.h"

namespace velm {

// Writes kGcmIvSize bytes: three of the thread id, five of a counter that the process shares, and four of a digest of
// the library's name, the time and the object's address.
Status generate_gcm_iv(const Z_CR* object, uint8_t* iv);

}  // namespace velm
