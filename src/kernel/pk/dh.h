// The Diffie-Hellman kernels: key agreement, key generation and parameter generation.
#pragma once

#include "kernel/kernel.h"

namespace velm {

const Z_CK_METH* z_ck_dh_kxchg_res();
const Z_CK_METH* z_ck_dh_kgen_res();
const Z_CK_METH* z_ck_dh_pgen_res();

// The fewest bits of a private value, or of a group order, for a prime of this many bits: 160 for 1024, and 32 more
// at each further step of 1536, 2048, 3072, 4096 ...
uint32_t z_ck_dh_calc_gorder(uint32_t prime_bits);

}  // namespace velm
