/* Information ids of the public-key objects. velm/info.h says how values are passed.
 *
 * A setting is kept until it is set again, across inits, and takes effect with the next operation. A Z_ITEM holds a
 * big-endian number, which a set copies.
 *
 * All of them serve these ids of velm/info.h:
 *   Z_CR_INFO_RANDOM               set itself: Z_CR*. Without one, an object draws from its context's default random
 *                                  object, unless its family says otherwise.
 *   Z_CR_INFO_RANDOM_OLD           set itself: Z_CR_RANDOM_CALLBACKS*, which must outlive its use here
 *   Z_CR_INFO_IMPLEMENTATION_NAME  get: const char*, the method of exponentiation; "NA" until one has been chosen,
 *                                  Z_ERR_INVALID_STATE before there is anything to ask
 */
#ifndef VELM_PK_INFO_H
#define VELM_PK_INFO_H

#include <velm/info.h>

/* RSA encryption and signatures.
 *
 * A public operation needs the modulus and the public exponent. A private one needs the modulus, the private exponent
 * and Z_PKEY_INFO_NUM_PRIMES, and is faster with the primes. Z_CR_INFO_KEY_LENGTH (get) is the bytes of the modulus.
 *
 * OAEP and PSS outputs, and raw decryptions, are as long as the modulus. All other outputs drop their leading zero
 * bytes: pad them on the left for a strict peer. The OAEP label is empty. A verification accepts a DigestInfo without
 * its NULL parameters, and a PSS salt of any length. */
enum {
  /* get, set: uint32_t, a Z_CR_BLINDING_*; off at first, when a get answers Z_ERR_NOT_AVAILABLE until there is a key
   * in use. It covers private decryptions and signatures, and needs the public exponent. A key that has
   * Z_PKEY_RSA_BLINDING_MODE overrides it. A scheme without blinding, such as Z_CR_ID_RSA_OAEP, accepts the set, and
   * its get answers Z_ERR_NOT_IMPLEMENTED once the key is in use. */
  Z_CR_INFO_BLINDING = 118,

  /* set itself: Z_CR*, a digest object, which may be freed afterwards. Z_CR_ID_RSA_PKCS1 and Z_CR_ID_RSA_X931
   * signatures name its algorithm, and answer Z_ERR_NOT_FOUND without it. */
  Z_CR_INFO_SIGNATURE_DIGEST = 111,

  /* get, set: uint32_t, bytes of PSS salt. Unset, the salt is as long as the digest, or as the key leaves room for. */
  Z_CR_INFO_PSS_SALT_LENGTH = 78,

  /* get, set: uint32_t, 0 or 1, handed to a verification. No scheme of this module has it: Z_ERR_NOT_SUPPORTED. */
  Z_CR_INFO_VERIFY_FLAG = 102
};

enum {
  Z_CR_BLINDING_OFF = 0,
  Z_CR_BLINDING_ON = 1,
  Z_CR_BLINDING_APPLIED = 2 /* get only: on, and the last operation was blinded */
};

/* RSA key generation. Without a random object, the FIPS 186-3 generator makes an HMAC DRBG as strong as the key. */
enum {
  /* set: uint32_t, bits of the modulus; 1024 at first. FIPS 186-3 must be given 1024, 2048 or 3072. */
  Z_CR_INFO_KEY_BITS = 22,
  /* get, set: uint32_t, at least 2, and 2 at first. The X9.31 and FIPS 186-3 generators ignore a set. */
  Z_CR_INFO_NUM_PRIMES = 23,
  /* set: uint32_t, odd and at least 3, for FIPS 186-3 above 65536; 65537 at first. */
  Z_CR_INFO_PUBLIC_EXPONENT = 31
};

#endif
