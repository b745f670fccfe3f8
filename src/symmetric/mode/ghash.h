// GHASH (SP 800-38D, 6.4) by table lookups, with no work for single bits.
#pragma once

#include "common/support/bytes.h"

namespace velm {

inline constexpr size_t kGhashBlockSize = 16;

// Multiplies in GF(2^128) by a hash subkey H. All values are blocks of 16 bytes, of any alignment.
struct GcmMultiplier {
  void (*gen)(void* table, const uint8_t* subkey);
  void (*mul_len)(uint8_t* x, Bytes blocks, const void* table);  // X = (X ^ block) * H for each whole block
  uint32_t table_size;
};

extern const GcmMultiplier z0_gcm_gf2_128_M4;  // 32 lookups a block in 8 KiB
extern const GcmMultiplier z0_gcm_gf2_128_M8;  // 16 lookups a block in 64 KiB

}  // namespace velm
