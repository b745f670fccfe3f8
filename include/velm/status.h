/* The statuses of the API. */
#ifndef VELM_STATUS_H
#define VELM_STATUS_H

#include <velm/base.h>

/* A signed 32-bit number. In C++ it is a type of its own, so that no other number passes for a status. */
#ifdef __cplusplus
enum Z_STATUS : int32_t {
#else
typedef int32_t Z_STATUS;
enum {
#endif
  Z_OK = 0,
  Z_ERR_BAD_PARAMETER = 32,
  Z_ERR_FAILED = 10001, /* also a verification result: no match */
  Z_ERR_IO = 10002,
  Z_ERR_PROTOCOL = 10003,
  Z_ERR_EOF = 10004,
  Z_ERR_ALLOC_FAILURE = 10005,
  Z_ERR_NOT_FOUND = 10008,     /* no such algorithm, key field or resource */
  Z_ERR_NOT_AVAILABLE = 10009, /* the FIPS gate is shut, or the algorithm lacks the operation */
  Z_ERR_NOT_IMPLEMENTED = 10010,
  Z_ERR_NOT_SUPPORTED = 10011, /* an information id that is not served, or an empty slot */
  Z_ERR_INVALID_STATE = 10012,
  Z_ERR_INIT_NOT_CALLED = 10013,
  Z_ERR_SHOULD_NOT_HAVE_BEEN_CALLED = 10014,
  Z_ERR_METHOD_UNDEFINED = 10015,
  Z_ERR_BUFFER_TOO_SMALL = 10016,
  Z_ERR_NULL_ARG = 10017,
  Z_ERR_BAD_VALUE = 10018,
  Z_ERR_BAD_RANGE = 10019,
  Z_ERR_BAD_FORMAT = 10020,
  Z_ERR_BAD_TYPE = 10021, /* the object's type or operation flags do not fit the call */
  Z_ERR_BAD_DATA = 10022,
  Z_ERR_BAD_LENGTH = 10023,
  Z_ERR_ZCOM_LIBRARY_NOT_SUPPORTED = 10024,
  Z_ERR_DENIED = 10025,
  Z_ERR_AUTHENTICATION_REQUIRED = 10026,
  Z_ERR_MODULE_LOAD_FAILED = 10027,
  Z_ERR_INTERNAL_ERROR = 10037,

  /* Old numbers of the same conditions. They have names in the string table; nothing returns them. */
  Z_ERR_BUFFER_TOO_SMALL_DEPRECATED = 10048,
  Z_ERR_NULL_ARG_DEPRECATED = 10049,
  Z_ERR_BAD_VALUE_DEPRECATED = 10050,
  Z_ERR_BAD_RANGE_DEPRECATED = 10051,
  Z_ERR_BAD_FORMAT_DEPRECATED = 10052,
  Z_ERR_BAD_TYPE_DEPRECATED = 10053,
  Z_ERR_BAD_DATA_DEPRECATED = 10054,
  Z_ERR_BAD_LENGTH_DEPRECATED = 10055,
  Z_ERR_INVALID_STATE_DEPRECATED = 10076,
  Z_ERR_INIT_NOT_CALLED_DEPRECATED = 10077,
  Z_ERR_SHOULD_NOT_HAVE_BEEN_CALLED_DEPRECATED = 10078,
  Z_ERR_METHOD_UNDEFINED_DEPRECATED = 10079,
  Z_ERR_MODULE_LOAD_FAILED_DEPRECATED = 10091
};

#endif
