// Kernels on the word arrays of field elements: n = 8, 12 or 17 words that hold a value below 2^256, 2^384 or 2^521.
// A result may be the same array as an operand.
#pragma once

#include <cstdint>

namespace velm {

// Reduce the product of two elements, 2n words, into its own low n words. The result may be p or above.
void z0_bn_ec_p256_mod_u64(uint32_t* t, const uint32_t* p);
void z0_bn_ec_p384_mod_u64(uint32_t* t, const uint32_t* p);
void z0_bn_ec_p521_mod_u64(uint32_t* t, const uint32_t* p);

// r = 2a and r = 4a. They answer the bits that leave the element at its top.
uint32_t z0_bn_ec_p256_lshift1(uint32_t* r, const uint32_t* a);
uint32_t z0_bn_ec_p384_lshift1(uint32_t* r, const uint32_t* a);
uint32_t z0_bn_ec_p521_lshift1(uint32_t* r, const uint32_t* a);
uint32_t z0_bn_ec_p256_lshift2(uint32_t* r, const uint32_t* a);
uint32_t z0_bn_ec_p384_lshift2(uint32_t* r, const uint32_t* a);
uint32_t z0_bn_ec_p521_lshift2(uint32_t* r, const uint32_t* a);

// As z0_bn_add_words and z0_bn_sub_words, with the carry or borrow taken at bit 521.
uint32_t z0_bn_ec_p521_add(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n);
uint32_t z0_bn_ec_p521_sub(uint32_t* r, const uint32_t* a, const uint32_t* b, uint32_t n);

// The same where b is the prime and r is a, which takes only a decrement or an increment.
uint32_t z0_bn_ec_p521_add_mod(uint32_t* r, const uint32_t* a, const uint32_t* p, uint32_t n);
uint32_t z0_bn_ec_p521_sub_mod(uint32_t* r, const uint32_t* a, const uint32_t* p, uint32_t n);

}  // namespace velm
