// The constant data of the curves, made by tools/generate_curve_tables.py.
#pragma once

#include "common/support/bytes.h"

namespace velm {

// The primes, big-endian.
extern const Bytes z0_p256v1Prime;
extern const Bytes z0_p384v1Prime;
extern const Bytes z0_p521v1Prime;

// The generator G and the point Q of each curve, uncompressed: the byte 0x04, then X and Y big-endian.
extern const Bytes z0_p256v1Base;
extern const Bytes z0_p384v1Base;
extern const Bytes z0_p521v1Base;
extern const Bytes z0_p256v1BaseQ;
extern const Bytes z0_p384v1BaseQ;
extern const Bytes z0_p521v1BaseQ;

// The multiples of each generator and of each point Q, laid out as ec/comb.h says.
extern const Bytes p256AccelTableFast;
extern const Bytes p384AccelTableFast;
extern const Bytes p521AccelTableFast;
extern const Bytes p256QAccelTableFast;
extern const Bytes p384QAccelTableFast;
extern const Bytes p521QAccelTableFast;

}  // namespace velm
