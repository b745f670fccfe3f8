/* Information ids of cipher objects. velm/info.h says how values are passed.
 *
 * An init that fails leaves an object that was set up with the key, the IV and the place in the message of its last
 * init, and the calls that follow go on under them. So a caller that reuses an object tests each init's status.
 *
 * All ciphers but CCM also serve these ids of velm/info.h:
 *   Z_CR_INFO_KEY_LENGTH            the length that the algorithm id fixes, else that of the last key or set
 *   Z_CR_INFO_RANDOM, _RANDOM_OLD   set itself: the random object that fills ISO 10126 padding; it must be seeded
 *   Z_CR_INFO_IMPLEMENTATION_NAME, Z_CR_INFO_IMPLEMENTATION_INDEX
 */
#ifndef VELM_CIPHER_INFO_H
#define VELM_CIPHER_INFO_H

#include <velm/info.h>

/* All ciphers but CCM. */
enum {
  Z_CR_INFO_CIPHER_KEY_LENGTH = 5,  /* get: uint32_t, the same as Z_CR_INFO_KEY_LENGTH */
  Z_CR_INFO_IV_LENGTH = 6,          /* get: uint32_t, bytes; 0 for ECB and RC4 */
  Z_CR_INFO_CIPHER_BLOCK_SIZE = 10, /* get: uint32_t, bytes; 1 for all but ECB, CBC and ciphertext stealing */

  /* The algorithm's one parameter has five ids. It is read at init, and 0 asks for the default, which a get answers
   * from then on. */
  Z_CR_INFO_EFFECTIVE_KEY_BITS = 8, /* get, set: uint32_t; RC2 takes up to 1024, by default the bits of its key */
  Z_CR_INFO_ROUNDS = 14,            /* get, set: uint32_t; RC5 runs at most 20, by default 12 */
  Z_CR_INFO_CIPHER_PARAMETER = 0,   /* get: uint32_t */
  Z_CR_INFO_CIPHER_PARAMETER_2 = 2, /* get: uint32_t */
  Z_CR_INFO_CIPHER_PARAMETER_7 = 7, /* get: uint32_t */

  /* ECB and CBC begin with padding and buffering on. While part of a block is held, padding cannot be switched off
   * nor the other two ids set: Z_ERR_FAILED. */
  Z_CR_INFO_PADDING = 20,         /* get, set: uint32_t, 0 or 1; outlasts an init */
  Z_CR_INFO_BUFFERING = 36,       /* get, set: uint32_t, 0 or 1; after any set, and until the next init, each call must
                                     bring whole blocks and padding must be off */
  Z_CR_INFO_PADDING_SCHEME = 116, /* set: uint32_t, a Z_CR_PADDING_* value; one refused changes no setting */

  Z_CR_INFO_WEAK_KEY_TEST = 107 /* get, set: uint32_t, 0 or 1; init then answers Z_ERR_BAD_DATA to a weak, semi-weak
                                   or possibly weak DES key, or such a part of a triple-DES key */
};

/* Every init returns an object to its algorithm's own scheme, unless ISO 10126 was ever chosen for it. Ciphertext
 * stealing takes a message of more than one block: one of a block or less is Z_ERR_BAD_LENGTH. The call that ends a
 * message needs room for all that it writes, padding included, and a decryption for the text alone, which the padding
 * tells. With less it answers Z_ERR_BUFFER_TOO_SMALL and changes nothing, so that it can be made again with more. */
enum {
  Z_CR_PADDING_PKCS5 = 0,
  Z_CR_PADDING_CTS = 1,     /* ciphertext stealing; the algorithm ids that end in _CTS are the way to use it */
  Z_CR_PADDING_ISO10126 = 2 /* CBC only; filled from Z_CR_INFO_RANDOM, else from the context's default random object */
};

/* CTR, for each of Z_CR_ID_AES_128_CTR, _192_CTR and _256_CTR. The IV is the first 16-byte counter block. Only its
 * last 4 bytes count, as a big-endian number that wraps from 2^32 - 1 to 0 without a carry into the 12 bytes before.
 * So a peer that carries across the whole block disagrees from the first block after the wrap, which comes 2^32 - w
 * blocks after init, w being the IV's last 4 bytes: soon, for some random IVs. With w = 0 a message of up to 2^36
 * bytes does not wrap. */

/* GCM. A message is: init with an IV of 12 bytes, additional data, updates, final. Each of the three ids takes any AES
 * key, of 16, 24 or 32 bytes, and the key's length chooses the AES. An IV of any other length is Z_ERR_BAD_LENGTH, to
 * encrypt and to decrypt. To encrypt, init also takes the item {0, NULL} and fills it with a new IV of 12 bytes, whose
 * data the caller ends with Z_free. An encryption still takes text after its final, until its tag is read, so read
 * the tag straight after the final. Updates of a decryption release text that only a successful final vouches for; a
 * wrong tag there is Z_ERR_BAD_VALUE. */
enum {
  Z_CR_INFO_GCM_TAG = 105, /* Z_ITEM. get: once after an encryption's final, into data with room for 16 bytes.
                              set: the 16 bytes that this message's decrypting final expects; they are copied,
                              and an init drops them */
  Z_CR_INFO_GCM_AAD = 106  /* set: Z_ITEM, more additional data; after init and before the first update */
};

/* CCM. A message is: these settings, init (which takes no IV), updates with the additional data and then the payload,
 * final. An encrypting final writes the tag to its buffer; a decrypting one reads the expected tag from it and
 * answers Z_ERR_BAD_DATA to a wrong one. In one call, the tag stands in the output right behind the payload.
 * Setting the low word of a length clears its high word.
 *
 * The room that each call needs is the same in both directions, and a call refused for it changes nothing:
 *   update   the payload that it brings, or what it writes where that is more: it writes the payload in whole blocks,
 *            held back from earlier updates too, and all that is held once the payload is complete; never more than
 *            15 bytes beyond the payload it brings. Less is Z_ERR_BUFFER_TOO_SMALL
 *   final    the tag length. To encrypt, less is Z_ERR_BUFFER_TOO_SMALL; to decrypt, a shorter tag is
 *            Z_ERR_BAD_LENGTH
 *   one call the payload and then the tag length. Less than the payload is Z_ERR_BUFFER_TOO_SMALL; room that cuts
 *            into the tag is Z_ERR_BUFFER_TOO_SMALL to encrypt and Z_ERR_BAD_LENGTH to decrypt */
enum {
  Z_CR_INFO_CCM_TAG_LENGTH = 79,          /* get, set: uint8_t, an even number from 4 to 16; at first 8 */
  Z_CR_INFO_CCM_LENGTH_SIZE = 80,         /* get, set: uint8_t, L, from 2 to 8; the nonce has 15 - L bytes */
  Z_CR_INFO_CCM_NONCE = 81,               /* get, set: Z_ITEM of 7 to 13 bytes, which sets L too; at first 13 zeros */
  Z_CR_INFO_CCM_AAD_LENGTH_HIGH = 82,     /* get, set: uint32_t */
  Z_CR_INFO_CCM_AAD_LENGTH = 83,          /* get, set: uint32_t, bytes of additional data */
  Z_CR_INFO_CCM_PAYLOAD_LENGTH_HIGH = 84, /* get, set: uint32_t */
  Z_CR_INFO_CCM_PAYLOAD_LENGTH = 85       /* get, set: uint32_t, bytes of payload */
};

#endif
