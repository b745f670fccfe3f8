// AES in Galois/Counter Mode (SP 800-38D), as two more cipher methods.
//
// A message is: a set-up with an IV, additional data, kGcmEndAad, text, kGcmTag. Data and those two controls are
// kNotInitialised at any other time, and every new key needs a new IV. Comparing tags is left to the caller.
#pragma once

#include "symmetric/cipher/catalogue.h"
#include "symmetric/mode/ghash.h"

namespace velm {

inline constexpr uint32_t kGcmIvSize = 12;
inline constexpr uint32_t kGcmTagSize = 16;

struct GcmFunctions {
  CipherMethodGetter counter_method;  // unless kGcmCounterMethod has chosen one
  const GcmMultiplier* multiplier;
};

// The controls of a GCM context.
inline constexpr int32_t kGcmSetIv = 10;          // starts a message; *num bytes at ptr, just 12 if there is no key yet
inline constexpr int32_t kGcmEndAad = 17;         // the data that follows is text
inline constexpr int32_t kGcmCounterMethod = 18;  // ptr is an AES-CTR record; after a change the key must be set again
inline constexpr int32_t kGcmTag = 19;            // ends the message; 16 to *num and the tag to ptr, both optional

// Whether the message of a GCM context is past its additional data, and whether it still takes some.
bool z0_gcm_aad_ended(const Z1_CIPH_CTX& ctx);
bool z0_gcm_takes_aad(const Z1_CIPH_CTX& ctx);

// They differ in the size of their GHASH tables. Neither can be exported.
extern const Z1_CIPH_METH kGcm8k;
extern const Z1_CIPH_METH kGcm64k;
constexpr const Z1_CIPH_METH* Z1_CIPH_METH_gcm_8k() { return &kGcm8k; }
constexpr const Z1_CIPH_METH* Z1_CIPH_METH_gcm_64k() { return &kGcm64k; }

}  // namespace velm
