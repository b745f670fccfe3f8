/* The library context: how a host hands the module its factories, its string tables and a place for its state. */
#ifndef VELM_LIBRARY_H
#define VELM_LIBRARY_H

#include <velm/resource.h>

VELM_BEGIN_API

/* A row of a code-to-text table, which ends with a row of NULL texts. */
typedef struct Z_STRTBL {
  int32_t code;
  const char* name;
  const char* description;
} Z_STRTBL;

enum {
  Z_LIB_FEATURES_SET = 1,
  Z_LIB_FEATURES_GET = 2,
  Z_LIB_FEATURE_DISABLE = 3,
  Z_LIB_FEATURE_ENABLE = 4,
  Z_LIB_FEATURE_QUERY = 5
};
enum { Z_LIB_DEBUG_DATA_GET = 1, Z_LIB_DEBUG_DATA_SET = 2 };

/* The features slot's last argument: out for Z_LIB_FEATURES_GET, else bits. */
typedef union Z_LIB_FEATURES {
  uint32_t bits;
  uint32_t* out;
} Z_LIB_FEATURES;

/* The host's method table. The module needs get_resource and get_module_data; the latter must succeed for every type
 * that has a resource, even when its data word is NULL. */
typedef struct Z_LIB_CTX_METHOD {
  Z_STATUS(*get_resource)
  (Z_LIB_CTX* context, int32_t type, uint32_t id, int32_t selector, uint32_t flags, int32_t what, Z_RES_VALUE* value);
  Z_STATUS(*get_module)
  (Z_LIB_CTX* context, int32_t type, uint32_t id, int32_t selector, uint32_t flags, void** module);
  Z_STATUS (*get_module_data)(Z_LIB_CTX* context, int32_t type, void** data);
  Z_STATUS (*features)(Z_LIB_CTX* context, int32_t scope, int32_t operation, Z_LIB_FEATURES value);
  Z_STATUS (*debug_data)(Z_LIB_CTX* context, int32_t operation, void* data);
} Z_LIB_CTX_METHOD;

/* The head of a host's object that serves one resource type. It is released with the context. */
typedef struct Z_LIB_MODULE Z_LIB_MODULE;
typedef struct Z_LIB_MODULE_METHOD {
  void* reserved;
  Z_STATUS (*free)(Z_LIB_MODULE* module);
} Z_LIB_MODULE_METHOD;
struct Z_LIB_MODULE {
  const Z_LIB_MODULE_METHOD* method;
};

enum { Z_LIB_CTX_FLAG_DUPLICATE = 0x1 };

struct Z_LIB_CTX {
  const Z_LIB_CTX_METHOD* method;
  Z_RES_LIST* resources;
  struct {
    Z_LIB_MODULE* module;
    void* data; /* freed with Z_free if the release callbacks leave it set */
  } slots[Z_RES_TYPE_LAST + 1];
  uint32_t flags;
  int32_t references;
  int32_t release_count; /* the count at which the context ends */
};

/* Builds a context, running each entry's init. The list must outlive it. After a failure the entries' release
 * callbacks have run. */
Z_STATUS Z_LIB_CTX_new(Z_RES_LIST* resources, uint32_t unused, Z_LIB_CTX** context);

/* Gives back one reference; the last clears and frees the context. NULL is ignored. */
Z_STATUS Z_LIB_CTX_free(Z_LIB_CTX* context);

/* Releases the modules and resources and forgets the list. The record stays. */
Z_STATUS Z_LIB_CTX_clear(Z_LIB_CTX* context);

/* Z_ERR_FAILED for NULL or a failed lock. */
Z_STATUS Z_LIB_CTX_reference_inc(Z_LIB_CTX* context);

/* A new reference to the first context made, while that lives; else NULL. */
Z_LIB_CTX* Z_LIB_CTX_backward_compat(void);

/* Makes a context that shares this one's data words and must not outlive it, with the function that the resource
 * Z_RES_ID_DUP_FUNC names; Z_ERR_NOT_AVAILABLE without one. Z_LIB_CTX_get_dup_func yields the standard function. */
Z_STATUS Z_LIB_CTX_dup(Z_LIB_CTX* context, uint32_t flag, Z_LIB_CTX** copy);
Z_LIB_CTX_DUP_FUNC Z_LIB_CTX_get_dup_func(void);

/* Other ids give Z_ERR_BAD_TYPE. */
enum {
  Z_LIB_CTX_INFO_RESOURCES = 1,   /* get: Z_RES_LIST* */
  Z_LIB_CTX_INFO_MODULE_DATA = 16 /* get, set itself: Z_FIPS140_MODULE_DATA* */
};
Z_STATUS Z_LIB_CTX_get_info(Z_LIB_CTX* context, int32_t id, void* out);
Z_STATUS Z_LIB_CTX_set_info(Z_LIB_CTX* context, int32_t id, void* value);
Z_RES_LIST* Z_LIB_CTX_get_resource_list(Z_LIB_CTX* context);

/* Front ends of the method table: Z_ERR_NULL_ARG without a context, a table or a pointer, Z_ERR_NOT_SUPPORTED for an
 * empty slot, Z_ERR_BAD_RANGE for a type above Z_RES_TYPE_LAST. The selector precedes the flags here, unlike in
 * resource.h. */
Z_STATUS Z_LIB_CTX_get_resource(Z_LIB_CTX* context, int32_t type, uint32_t id, int32_t selector, uint32_t flags,
                                int32_t what, Z_RES_VALUE* value);
Z_STATUS Z_LIB_CTX_get_module(Z_LIB_CTX* context, int32_t type, uint32_t id, int32_t selector, uint32_t flags,
                              void** module);
Z_STATUS Z_LIB_CTX_get_module_data(Z_LIB_CTX* context, int32_t type, void** data);
Z_STATUS Z_LIB_CTX_set_features(Z_LIB_CTX* context, int32_t scope, uint32_t features);
Z_STATUS Z_LIB_CTX_get_features(Z_LIB_CTX* context, int32_t scope, uint32_t* features);
Z_STATUS Z_LIB_CTX_reset_features(Z_LIB_CTX* context, int32_t scope);
Z_STATUS Z_LIB_CTX_feature_disable(Z_LIB_CTX* context, int32_t scope, uint32_t feature);
Z_STATUS Z_LIB_CTX_feature_enable(Z_LIB_CTX* context, int32_t scope, uint32_t feature);
Z_STATUS Z_LIB_CTX_is_feature_enabled(Z_LIB_CTX* context, int32_t scope, uint32_t feature);
Z_STATUS Z_LIB_CTX_get_lib_debug_data(Z_LIB_CTX* context, void** data);
Z_STATUS Z_LIB_CTX_set_lib_debug_data(Z_LIB_CTX* context, void* data);

/* The name of a code in one of the context's string tables, or "UNKNOWN". For a status, ask for Z_RES_TYPE_LIBRARY and
 * Z_RES_SELECT_STATUS_TEXTS. */
const char* Z_LIB_CTX_get_string(Z_LIB_CTX* context, int32_t type, int32_t selector, int32_t code);

/* The table of the statuses, for a host to register. */
const Z_STRTBL* Z_LIB_CTX_com_err_str_table(void);

VELM_END_API

#endif
