/* What every public header of Velm stands on. The headers compile as C99 and as C++. */
#ifndef VELM_BASE_H
#define VELM_BASE_H

#include <stddef.h>
#include <stdint.h>

/* clang-format off */
#ifdef __cplusplus
#define VELM_BEGIN_API _Pragma("GCC visibility push(default)") extern "C" {
#define VELM_END_API } _Pragma("GCC visibility pop")
#else
#define VELM_BEGIN_API
#define VELM_END_API
#endif
/* clang-format on */

VELM_BEGIN_API

/* A byte string as it crosses the API. Whoever is handed one only reads it, unless the call says otherwise. */
typedef struct Z_ITEM {
  uint32_t length;
  uint8_t* data;
} Z_ITEM;

typedef struct Z_LIB_CTX Z_LIB_CTX;   /* library context, library.h */
typedef struct Z_CR_CTX Z_CR_CTX;     /* crypto context, crypto.h */
typedef struct Z_CR Z_CR;             /* crypto object, crypto.h */
typedef struct Z_SKEY Z_SKEY;         /* secret key, key.h */
typedef struct Z_PKEY Z_PKEY;         /* public key, private key or domain parameters, key.h */
typedef struct Z_PKEY_CTX Z_PKEY_CTX; /* what a Z_PKEY is made in, key.h */
typedef struct Z_EITEMS Z_EITEMS;     /* keyed item list, items.h */

VELM_END_API

#endif
