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
 * A private operation of every scheme, to sign, to decrypt or to encrypt, checks its result x before it releases it:
 * x^e mod n must equal the number that it was given. A result that a fault or a wrong part of the key has spoiled, such
 * as a CRT exponent or coefficient, or d when the primes are missing or their product is not n, is then
 * Z_ERR_INTERNAL_ERROR, and nothing is written. A key without its public exponent is used unchecked: give every private
 * key its e.
 *
 * A public key is taken as it is: an operation refuses only a public exponent of 0 (Z_ERR_NOT_FOUND) or 1
 * (Z_ERR_BAD_DATA) and an even modulus (Z_ERR_BAD_VALUE). A block that is not below the modulus is Z_ERR_BAD_LENGTH;
 * as a signature, it finds no match. Validate a peer's key yourself.
 *
 * OAEP and PSS outputs, and raw decryptions, are as long as the modulus. All other outputs drop their leading zero
 * bytes: pad them on the left for a strict peer. So an encryption, a decryption or the signing of a digest or block
 * takes an input shorter than the modulus, but one that is longer is Z_ERR_BAD_LENGTH, even if it starts with zeros;
 * a verification takes a shorter signature too, and finds no match in a longer one. The OAEP label is empty. A
 * verification accepts a DigestInfo without its NULL parameters, and a PSS salt of any length. */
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

/* Signatures over a message. They serve the ids of their scheme, and then those of their digest. Every init starts a
 * new message, and only a signature written ends it: a signing call that is refused, for want of room or otherwise,
 * can be repeated. */
enum {
  Z_CR_INFO_PREHASHED = 101 /* set: uint32_t flag; while it is set, the last update is itself the digest to sign */
};

/* ECIES. A ciphertext is the sender's ephemeral point, the encrypted message and a tag. The sender's key must lack a
 * private value and the receiver's have one; else, and for any change to a ciphertext, the answer is Z_ERR_BAD_DATA.
 * After init, Z_CR_INFO_KEY_LENGTH (get) is the bytes of a coordinate. */
enum {
  Z_CR_INFO_ECIES_OVERHEAD = 76,  /* get: uint32_t, bytes of the point and the tag; a block cipher pads as well */
  Z_CR_INFO_ECIES_KDF_INFO = 114, /* set: Z_ITEM, not empty; shared information for the key derivation */
  Z_CR_INFO_ECIES_MAC_INFO = 115  /* set: Z_ITEM, not empty; shared information that the tag covers */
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

/* DSA signatures and key generation.
 *
 * A signature is made over 20 bytes of digest and with a 160-bit q only; other lengths, and room below 40 bytes, are
 * Z_ERR_BAD_LENGTH. A verification has the same limits: another length of digest or of q is Z_ERR_BAD_LENGTH, not a
 * verdict. A digest whose value is 0 or 1 is Z_ERR_BAD_DATA. A verification accepts INTEGERs that lack their sign byte
 * or have zeros to spare, and ignores bytes after s within the SEQUENCE, so one signature has several encodings.
 * Beyond 0 < r, s < q it tests neither that p and q are prime nor that g and y have the order q: with a g or y of 1,
 * or a g of another order, forged signatures match. Validate a peer's parameters and key yourself.
 *
 * Key generation yields the same pair until the next init, or until p, q, g or x changes. Without a random object it
 * makes an HMAC DRBG as strong as the parameters. */
enum {
  /* set: Z_ITEM. A signature's init replaces them by the key's. Key generation also has the gets. */
  Z_CR_INFO_DSA_P = 26,
  Z_CR_INFO_DSA_Q = 27,
  Z_CR_INFO_DSA_G = 28,
  /* The same. Key generation makes those that are not set, and its gets answer the pair made last. A y is taken on
   * trust, and only together with an x. */
  Z_CR_INFO_DSA_PUBLIC = 24,
  Z_CR_INFO_DSA_PRIVATE = 25,

  /* get, set itself: Z_PKEY*, whose p, q and g are written or read. Key generation. */
  Z_CR_INFO_DSA_PARAMETERS = 32,

  /* set: uint32_t, Z_CR_SIGNATURE_TYPE_DER, as at first, or any other value for r and s in 20 bytes each.
   * get: uint32_t, Z_CR_FLAG_DSA_DER or 0. */
  Z_CR_INFO_SIGNATURE_TYPE = 33
};

/* DSA parameter generation. It fills p, q, g, the seed, the counter and h, which is empty under FIPS 186-3.
 *
 * Z_CR_INFO_KEY_BITS (get, set), the bits of p, must be set. FIPS 186-2 takes 512 to 4096 in steps of 64, with a
 * 160-bit q and SHA-1. FIPS 186-3 takes 1024/160, 2048/224, 2048/256 and 3072/256, with the shortest digest of that
 * strength that the context offers; its g is the verifiable one of index 1. Until the next init or setting, another
 * generation starts from the seed that worked, and so yields the same parameters. */
enum {
  /* get, set: uint32_t, bits of q, FIPS 186-3 only. Unset, it follows the first size of p that was set. */
  Z_CR_INFO_DSA_Q_BITS = 112,
  /* set: Z_ITEM, 20 to 64 bytes, of which FIPS 186-2 uses 20: the seed to try first; random ones follow if it fails.
   * get: Z_ITEM, the seed that worked. */
  Z_CR_INFO_DSA_SEED = 64
};

/* Diffie-Hellman key agreement, key generation and parameter generation.
 *
 * Public values and shared secrets drop their leading zero bytes: pad them on the left for a strict peer. A peer's
 * value outside 2 to p - 2 is Z_ERR_BAD_DATA; whether it lies in the subgroup is not tested, nor are p, g and q
 * validated. An object keeps its pair until the next init, or until p, g, q or x changes. Phase 2 needs phase 1, or a
 * key with both values. */
enum {
  /* Z_ITEM. Agreement: get, set; its init replaces them by the key's, and q may be missing. Key generation: set; it
   * needs all three. Parameter generation: get. */
  Z_CR_INFO_DH_PRIME = 108,
  Z_CR_INFO_DH_GENERATOR = 109,
  Z_CR_INFO_DH_ORDER = 119,

  /* get itself: Z_PKEY*, into which p and g are written. Key generation adds q, and has a set that reads all three. */
  Z_CR_INFO_DH_PARAMETERS = 110,

  /* Agreement. set: Z_ITEM, until the next init. A y is taken on trust, and only together with an x.
   * get: Z_ITEM, the value in use; empty before the first phase. */
  Z_CR_INFO_DH_PUBLIC = 103,
  Z_CR_INFO_DH_PRIVATE = 34,

  /* set, and for agreement get: uint32_t, bits of the private value to draw. The default is also the minimum, below
   * which the operation is Z_ERR_BAD_VALUE: 160 for a 1024-bit p, 224 for 2048 bits, 256 for 3072. With q, a drawn x
   * lies in 1 to q - 1, and a setting beyond the bits of q draws as many as q has. */
  Z_CR_INFO_DH_PRIVATE_BITS = 35,

  /* Parameter generation. set: uint32_t. p has 1024 bits at first. q has the same default and minimum as a private
   * value, and must be at least 3 bits shorter than p. */
  Z_CR_INFO_DH_PRIME_BITS = 29,
  Z_CR_INFO_DH_ORDER_BITS = 30
};

#endif
