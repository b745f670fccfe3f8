/* Information ids of crypto objects, for Z_CR_get_info and Z_CR_set_info, that several families share.
 *
 * Each id states the type of its value. A get is given a pointer to a variable of that type. A set is given a
 * pointer to the value too, except where the comment says "itself": then the pointer argument is the value.
 * What a get hands out by pointer is lent, and lives until the object is changed or freed.
 */
#ifndef VELM_INFO_H
#define VELM_INFO_H

enum {
  /* Every object. */
  Z_CR_INFO_CALLER_VALUE = 16,    /* get, set itself: void*, never interpreted */
  Z_CR_INFO_TYPE = 17,            /* get: int32_t */
  Z_CR_INFO_ALGORITHM = 18,       /* get: int32_t */
  Z_CR_INFO_OPERATION_FLAGS = 19, /* get: uint32_t */
  Z_CR_INFO_OBJECT_FLAGS = 21,    /* get, set: uint32_t; keep the Z_CR_FLAG_* bits as they are */

  /* Digests and MACs. */
  Z_CR_INFO_DIGEST_LENGTH = 11,     /* get: uint32_t, bytes of output */
  Z_CR_INFO_DIGEST_BLOCK_SIZE = 13, /* get: uint32_t, bytes */

  /* Several families; each family's header says which. */
  Z_CR_INFO_KEY_LENGTH = 1,            /* get, set: uint32_t, bytes of a key, a modulus or derived output */
  Z_CR_INFO_RANDOM_OLD = 53,           /* the older way to name a source of random bytes */
  Z_CR_INFO_RANDOM = 73,               /* set itself: Z_CR*, a random object that must outlive its use here */
  Z_CR_INFO_IMPLEMENTATION_NAME = 86,  /* get: const char* */
  Z_CR_INFO_IMPLEMENTATION_INDEX = 87, /* set: int32_t; moves a digest or cipher, even in mid-message, to the
                                          implementation of that index; Z_ERR_NOT_IMPLEMENTED past the last */
  Z_CR_INFO_METHOD_NAME = 91,          /* get: const char*, of a generator or a key wrap */

  /* How one kernel borrows what lies inside another's object. The values mean nothing outside the module. */
  Z_CR_INFO_RES_DIGEST = 11001,
  Z_CR_INFO_RES_DIGEST_METHOD = 11002,
  Z_CR_INFO_RES_RANDOM = 11003,
  Z_CR_INFO_RES_CIPHER = 11004,
  Z_CR_INFO_RES_PKALG = 11006,
  Z_CR_INFO_RES_EC_STATE = 11007
};

/* The object flags that the module uses. The other bits are the caller's. */
enum {
  Z_CR_FLAG_INITIALISED = 0x2,
  Z_CR_FLAG_DSA_DER = 0x4,
  Z_CR_FLAG_OWNS_ITEMS = 0x8,
  Z_CR_FLAG_WEAK_KEY_TEST = 0x100,
  Z_CR_FLAG_ISO10126 = 0x200,
  Z_CR_FLAG_DIGEST_INITIALISED = 0x400,
  Z_CR_FLAG_BEING_FREED = 0x1000
};

#endif
