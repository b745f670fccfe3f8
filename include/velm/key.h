/* Key objects. They belong to the host; these front ends check their arguments and call one slot of its tables.
 *
 * A NULL argument gives Z_ERR_NULL_ARG, except to the free functions. An empty slot gives Z_ERR_NOT_SUPPORTED, or for
 * a secret key Z_ERR_NOT_AVAILABLE.
 */
#ifndef VELM_KEY_H
#define VELM_KEY_H

#include <velm/base.h>
#include <velm/status.h>

VELM_BEGIN_API

/* Secret keys. */

enum { Z_SKEY_FLAG_COPY = 1 };   /* the flag that the module passes to Z_SKEY_new */
enum { Z_SKEY_INFO_BYTES = 14 }; /* get, set: Z_ITEM, lent by a get and copied by a set; it may be empty */

Z_STATUS Z_SKEY_new(Z_LIB_CTX* library, uint32_t flag, const Z_ITEM* bytes, Z_SKEY** key);
Z_STATUS Z_SKEY_free(Z_SKEY* key);
Z_STATUS Z_SKEY_get_info(Z_SKEY* key, int32_t id, void* out);
Z_STATUS Z_SKEY_set_info(Z_SKEY* key, int32_t id, const void* value);

/* Public keys, private keys and domain parameters. */

enum { Z_PKEY_TYPE_RSA = 6, Z_PKEY_TYPE_DH = 28, Z_PKEY_TYPE_DSA = 116 };

/* A key's fields. Unless a comment says otherwise each is a Z_ITEM holding a big-endian number, lent by a get and
 * copied by a set. A key may be incomplete; a field that it lacks gives exactly Z_ERR_NOT_FOUND. */
enum {
  Z_PKEY_INFO_CONTEXT = 2001,    /* get: Z_PKEY_CTX* */
  Z_PKEY_INFO_TYPE = 2006,       /* get: int32_t */
  Z_PKEY_INFO_NUM_BITS = 2007,   /* get: uint32_t, of the modulus or the prime */
  Z_PKEY_INFO_NUM_PRIMES = 2008, /* uint32_t, RSA */

  Z_PKEY_RSA_BLINDING_MODE = 2, /* any bytes at all turn blinding on */
  Z_PKEY_RSA_MODULUS = 16,
  Z_PKEY_RSA_PUBLIC_EXPONENT = 17,
  Z_PKEY_RSA_PRIVATE_EXPONENT = 18,
  Z_PKEY_RSA_PRIME_Q = 19,
  Z_PKEY_RSA_EXPONENT_Q = 20,
  Z_PKEY_RSA_PRIME_P = 22,
  Z_PKEY_RSA_EXPONENT_P = 23,
  Z_PKEY_RSA_COEFFICIENT = 24,
  Z_PKEY_RSA_FURTHER_PRIMES = 25, /* from here, three fields for each: prime, exponent, coefficient */
  Z_PKEY_RSA_BLINDING_VALUE = 4097,
  Z_PKEY_RSA_NOT_X931 = 18180, /* a key that has it is not given the X9.31 pair-wise test */

  Z_PKEY_DSA_P = 32,
  Z_PKEY_DSA_Q = 33,
  Z_PKEY_DSA_G = 34,
  Z_PKEY_DSA_PUBLIC = 35,
  Z_PKEY_DSA_PRIVATE = 36,
  Z_PKEY_DSA_SEED = 37,
  Z_PKEY_DSA_COUNTER = 38, /* uint32_t */
  Z_PKEY_DSA_H = 39,

  Z_PKEY_DH_PRIME = 1,
  Z_PKEY_DH_GENERATOR = 2,
  Z_PKEY_DH_PUBLIC = 3,
  Z_PKEY_DH_PRIVATE = 4,
  Z_PKEY_DH_ORDER = 6,

  /* What ECIES asks of a host's elliptic-curve keys. */
  Z_PKEY_EC_PUBLIC_POINT = 2027,
  Z_PKEY_EC_PRIVATE = 2030
};

enum { Z_PKEY_CTX_INFO_LIB_CTX = 1 }; /* get: Z_LIB_CTX* */

typedef struct Z_PKEY_METHOD Z_PKEY_METHOD;
typedef Z_STATUS (*Z_PKEY_FIELD_CB)(Z_PKEY* key, int32_t id, const void* value, void* argument);

/* A context makes the keys of one type. Without a factory for it the answer is the library context's. */
Z_STATUS Z_PKEY_CTX_new(Z_LIB_CTX* library, uint32_t flag, int32_t type, Z_PKEY_CTX** context);
Z_STATUS Z_PKEY_CTX_free(Z_PKEY_CTX* context);
Z_STATUS Z_PKEY_CTX_reference_inc(Z_PKEY_CTX* context);
Z_STATUS Z_PKEY_CTX_get_info(Z_PKEY_CTX* context, int32_t id, void* out);
Z_STATUS Z_PKEY_CTX_set_info(Z_PKEY_CTX* context, int32_t id, const void* value);
Z_LIB_CTX* Z_PKEY_CTX_get_LIB_CTX(Z_PKEY_CTX* context);

/* Z_PKEY_new makes an empty key. When only the copying of Z_PKEY_dup fails, *copy is still the caller's to free. */
Z_STATUS Z_PKEY_new(Z_PKEY_CTX* context, int32_t type, Z_PKEY** key);
Z_STATUS Z_PKEY_dup(Z_PKEY* key, uint32_t flag, Z_PKEY** copy);
Z_STATUS Z_PKEY_copy(Z_PKEY* from, Z_PKEY* to, uint32_t flag);
Z_STATUS Z_PKEY_free(Z_PKEY* key);
Z_STATUS Z_PKEY_reference_inc(Z_PKEY* key);
Z_STATUS Z_PKEY_get_info(Z_PKEY* key, int32_t id, void* out);
Z_STATUS Z_PKEY_set_info(Z_PKEY* key, int32_t id, const void* value);

/* These answer -1, 0, 0, NULL and NULL when the key does not tell. */
int32_t Z_PKEY_get_type(Z_PKEY* key);
uint32_t Z_PKEY_get_num_bits(Z_PKEY* key);
uint32_t Z_PKEY_get_num_primes(Z_PKEY* key);
Z_PKEY_CTX* Z_PKEY_get_PKEY_CTX(Z_PKEY* key);
const Z_PKEY_METHOD* Z_PKEY_get_method(Z_PKEY* key);

/* The module never calls these, and what their arguments mean is up to the host. Ours leaves their slots empty; ber.h
 * has the encodings. */
Z_STATUS Z_PKEY_from_binary(Z_PKEY_CTX* context, uint32_t flag, int32_t type, uint32_t length, const uint8_t* in,
                            uint32_t* used, Z_PKEY** key);
Z_STATUS Z_PKEY_from_public_key_binary(Z_PKEY_CTX* context, uint32_t flag, int32_t type, uint32_t length,
                                       const uint8_t* in, uint32_t* used, Z_PKEY** key);
Z_STATUS Z_PKEY_to_binary(Z_PKEY* key, uint32_t room, uint8_t* out, uint32_t* length);
Z_STATUS Z_PKEY_to_public_key_binary(Z_PKEY* key, uint32_t room, uint8_t* out, uint32_t* length);
Z_STATUS Z_PKEY_iterate_fields(Z_PKEY* key, Z_PKEY_FIELD_CB callback, void* argument);
Z_STATUS Z_PKEY_cmp(Z_PKEY* key, Z_PKEY* other);
Z_STATUS Z_PKEY_public_cmp(Z_PKEY* key, Z_PKEY* other);
Z_STATUS Z_PKEY_print(void* output, Z_PKEY* key, int32_t format, void* argument);

/* The first three answer NULL, -1 and 0 for NULL. The last frees a table with a bit of Z_PKEY_METHOD_ON_HEAP. */
enum { Z_PKEY_METHOD_ON_HEAP = 0x1001 };
const char* Z_PKEY_METHOD_get_name(const Z_PKEY_METHOD* method);
int32_t Z_PKEY_METHOD_get_type(const Z_PKEY_METHOD* method);
uint32_t Z_PKEY_METHOD_get_flag(const Z_PKEY_METHOD* method);
Z_STATUS Z_PKEY_METHOD_free(Z_PKEY_METHOD* method);

VELM_END_API

#endif
