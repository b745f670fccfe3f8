/* The tables behind key.h, and the heads with which a host's key records begin. Applications need none. */
#ifndef VELM_KEY_METHOD_H
#define VELM_KEY_METHOD_H

#include <velm/key.h>

/* Lays out the function tables that a host fills in and the one-pointer heads that lead to them. A
   secret key points straight at its table. Other keys point at their context and the context at
   the table, so keys of one context share their functions. */
VELM_BEGIN_API

typedef struct Z_SKEY_METHOD {
  Z_STATUS (*create)(Z_LIB_CTX* library, uint32_t flag, const Z_ITEM* bytes, Z_SKEY** key);
  Z_STATUS (*free)(Z_SKEY* key);
  Z_STATUS (*get_info)(Z_SKEY* key, int32_t id, void* out);
  Z_STATUS (*set_info)(Z_SKEY* key, int32_t id, const void* value);
} Z_SKEY_METHOD;

typedef Z_STATUS (*Z_PKEY_DECODE_FUNC)(Z_PKEY_CTX* context, uint32_t flag, int32_t type, uint32_t length,
                                       const uint8_t* in, uint32_t* used, Z_PKEY** key);
typedef Z_STATUS (*Z_PKEY_ENCODE_FUNC)(Z_PKEY* key, uint32_t room, uint8_t* out, uint32_t* length);

struct Z_PKEY_METHOD {
  const char* name;
  int32_t type;
  /* Either bit of Z_PKEY_METHOD_ON_HEAP (0x1000 or 0x0001) lets Z_PKEY_METHOD_free release the
     table, so a static one leaves both clear. */
  uint32_t flag;
  Z_STATUS (*context_new)(Z_LIB_CTX* library, uint32_t flag, int32_t type, Z_PKEY_CTX** context);
  Z_STATUS (*context_free)(Z_PKEY_CTX* context);
  Z_STATUS (*context_get_info)(Z_PKEY_CTX* context, int32_t id, void* out);
  Z_STATUS (*context_set_info)(Z_PKEY_CTX* context, int32_t id, const void* value);
  Z_STATUS (*create)(Z_PKEY_CTX* context, int32_t type, Z_PKEY** key);
  Z_STATUS (*free)(Z_PKEY* key);
  Z_STATUS (*get_info)(Z_PKEY* key, int32_t id, void* out);
  Z_STATUS (*set_info)(Z_PKEY* key, int32_t id, const void* value);
  /* On failure the target must stay fit for free, since the caller of Z_PKEY_dup still owns it. */
  Z_STATUS (*copy)(Z_PKEY* from, Z_PKEY* to, uint32_t flag);
  Z_PKEY_DECODE_FUNC from_binary;
  Z_PKEY_ENCODE_FUNC to_binary;
  Z_PKEY_DECODE_FUNC from_public_key_binary;
  Z_PKEY_ENCODE_FUNC to_public_key_binary;
  Z_STATUS (*reference_inc)(Z_PKEY* key);
  Z_STATUS (*iterate_fields)(Z_PKEY* key, Z_PKEY_FIELD_CB callback, void* argument);
  /* Holds two pointers' room; without it the slots below would shift and no longer match tables
     already built. */
  void* reserved[2];
  Z_STATUS (*compare)(Z_PKEY* key, Z_PKEY* other);
  Z_STATUS (*compare_public)(Z_PKEY* key, Z_PKEY* other);
  Z_STATUS (*print)(void* output, Z_PKEY* key, int32_t format, void* argument);
  Z_STATUS (*context_reference_inc)(Z_PKEY_CTX* context);
};

struct Z_SKEY {
  const Z_SKEY_METHOD* method; /* never NULL */
};

struct Z_PKEY_CTX {
  const Z_PKEY_METHOD* method;
};

/* The table is reached through the context, even to free the key, so the context must live until
   then. */
struct Z_PKEY {
  Z_PKEY_CTX* context; /* never NULL */
};

VELM_END_API

#endif
