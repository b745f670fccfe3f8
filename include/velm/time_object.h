/* Time objects. They belong to the host; the module reads the clock through them when it generates a GCM IV.
 *
 * A NULL context or time gives Z_ERR_NULL_ARG, to the free functions too.
 */
#ifndef VELM_TIME_OBJECT_H
#define VELM_TIME_OBJECT_H

#include <velm/base.h>
#include <velm/status.h>

VELM_BEGIN_API

typedef struct Z_TIME_CTX Z_TIME_CTX;
typedef struct Z_TIME Z_TIME;

/* The one form that the module uses, and its greatest size. With our host: microseconds since 1970, big-endian. */
enum { Z_TIME_FORM_BINARY = 3, Z_TIME_BINARY_SIZE = 8 };

/* Every slot must be filled. */
typedef struct Z_TIME_METHOD {
  Z_STATUS (*context_new)(Z_LIB_CTX* library, uint32_t flag, Z_TIME_CTX** context);
  Z_STATUS (*context_free)(Z_TIME_CTX* context);
  Z_STATUS (*create)(Z_TIME_CTX* context, Z_TIME** time);
  Z_STATUS (*free)(Z_TIME* time);
  Z_STATUS (*set_to_now)(Z_TIME* time);
  Z_STATUS (*compare)(Z_TIME* time, Z_TIME* other, int32_t* order);
  Z_STATUS (*offset)(Z_TIME* time, int32_t seconds);
  Z_STATUS (*export_as)(Z_TIME* time, int32_t form, uint8_t* out, uint32_t* length, uint32_t room);
  Z_STATUS (*import_from)(Z_TIME* time, int32_t form, const uint8_t* in, uint32_t length);
} Z_TIME_METHOD;

/* The heads with which a host's records begin. */
struct Z_TIME_CTX {
  void* reserved;
  const Z_TIME_METHOD* method;
};

struct Z_TIME {
  void* reserved;
  Z_TIME_CTX* context;
};

/* A context must outlive the times made in it. */
Z_STATUS Z_TIME_CTX_new(Z_LIB_CTX* library, uint32_t flag, Z_TIME_CTX** context);
Z_STATUS Z_TIME_CTX_free(Z_TIME_CTX* context);

/* After a failed Z_TIME_dup, *copy is NULL. */
Z_STATUS Z_TIME_new(Z_TIME_CTX* context, Z_TIME** time);
Z_STATUS Z_TIME_dup(Z_TIME* time, Z_TIME** copy);
Z_STATUS Z_TIME_free(Z_TIME* time);

/* Sets the time to now; moves it; writes -1, 0 or 1 as it lies before, at or after the other. */
Z_STATUS Z_TIME_time(Z_TIME* time);
Z_STATUS Z_TIME_offset(Z_TIME* time, int32_t seconds);
Z_STATUS Z_TIME_cmp(Z_TIME* time, Z_TIME* other, int32_t* order);

Z_STATUS Z_TIME_export(Z_TIME* time, int32_t form, uint8_t* out, uint32_t* length, uint32_t room);
Z_STATUS Z_TIME_import(Z_TIME* time, int32_t form, const uint8_t* in, uint32_t length);

VELM_END_API

#endif
