/* Information ids of key derivation and password-based encryption. velm/info.h says how values are passed.
 *
 * Settings may come in any order and stay until they are set again. A set copies the bytes of an item, even those that
 * a get has just lent. An id that sets a whole record takes its members in order and stops at the first it refuses.
 */
#ifndef VELM_KDF_INFO_H
#define VELM_KDF_INFO_H

#include <velm/base.h>
#include <velm/info.h>

/* The functions of ANSI X9.63. Z_CR_INFO_KEY_LENGTH (get, set) is the bytes to derive. An empty item is Z_ERR_BAD_DATA.
 * Neither input can be read back: a get succeeds and writes nothing. */
enum {
  Z_CR_INFO_KDF_SECRET = 113,    /* set: Z_ITEM; without it a derivation is Z_ERR_NULL_ARG */
  Z_CR_INFO_KDF_SHARED_INFO = 93 /* set: Z_ITEM; optional */
};

/* PBKDF1 and PBKDF2 of PKCS #5. All four values must be set. An item without data is Z_ERR_NULL_ARG, and a value
 * outside its range Z_ERR_BAD_VALUE. */
enum {
  Z_CR_INFO_PASSWORD = 92,           /* get, set: Z_ITEM of any length */
  Z_CR_INFO_SALT = 93,               /* get, set: Z_ITEM; 8 bytes for PBKDF1, at least 1 for PBKDF2 */
  Z_CR_INFO_ITERATIONS = 94,         /* get, set: uint32_t, at least 1 */
  Z_CR_INFO_DERIVED_KEY_LENGTH = 95, /* get, set: uint32_t, bytes; at least 1, and for PBKDF1 at most one digest */
  Z_CR_INFO_PBKDF_PARAMETERS = 96    /* get, set: Z_CR_PBKDF_PARAMETERS */
};

typedef struct Z_CR_PBKDF_PARAMETERS {
  Z_ITEM password;
  Z_ITEM salt;
  uint32_t iterations;
  uint32_t key_length;
} Z_CR_PBKDF_PARAMETERS;

/* PBES1 and PBES2 of PKCS #5 are ciphers whose init takes no key, but derives one from Z_CR_INFO_PASSWORD, _SALT and
 * _ITERATIONS. PBES1 derives its IV too; PBES2 is given one. A key or an IV too many is Z_ERR_BAD_VALUE, and so is an
 * empty password for PBES2.
 *
 * Once its cipher is chosen (Z_ERR_FAILED before), PBES2 hands these ids of velm/cipher_info.h on to it:
 *   Z_CR_INFO_KEY_LENGTH, or Z_CR_INFO_DERIVED_KEY_LENGTH   get, set; only RC2 and RC5 leave a choice
 *   Z_CR_INFO_IV_LENGTH, Z_CR_INFO_CIPHER_BLOCK_SIZE        get, in bytes; set for RC5 only, see below
 *   Z_CR_INFO_PBES2_RC2_BITS, Z_CR_INFO_PBES2_RC5_ROUNDS    get, set
 * A set for a cipher that lacks the setting is Z_ERR_NOT_SUPPORTED, and a value outside its rule Z_ERR_BAD_VALUE.
 * For RC5, Z_CR_INFO_IV_LENGTH takes 8 or 16 bytes and Z_CR_INFO_CIPHER_BLOCK_SIZE 64 or 128 bits, but the cipher is
 * RC5-32, whose IV and block are 8 bytes: 8 and 64 confirm that, and 16 and 128 are Z_ERR_NOT_SUPPORTED.
 */
enum {
  Z_CR_INFO_PBES_PARAMETERS = 97, /* get, set: Z_CR_PBES1_PARAMETERS or Z_CR_PBES2_PARAMETERS */
  Z_CR_INFO_PBES2_PRF = 98,       /* get, set: int32_t, the id of an HMAC over SHA-1 or SHA-2; -1 at first */
  Z_CR_INFO_PBES2_CIPHER = 99,    /* get, set: int32_t, the CBC id of DES, three-key triple DES, AES, RC2, RC2-40 or
                                     RC5; -1 at first. A set returns that cipher's settings to their defaults */

  /* Mind that these two numbers are the other way round from their names in velm/cipher_info.h. */
  Z_CR_INFO_PBES2_RC2_BITS = 14, /* get, set: uint32_t, effective key bits, 1 to 1024 */
  Z_CR_INFO_PBES2_RC5_ROUNDS = 8 /* get, set: uint32_t, 8, 12, 16, or 255 for as many as RC5 runs */
};

typedef struct Z_CR_PBES1_PARAMETERS {
  Z_ITEM password;
  Z_ITEM salt;
  uint32_t iterations;
} Z_CR_PBES1_PARAMETERS;

typedef struct Z_CR_PBES2_PARAMETERS {
  Z_ITEM password;
  Z_ITEM salt;
  uint32_t iterations;
  int32_t prf;
  int32_t cipher;
} Z_CR_PBES2_PARAMETERS;

#endif
