/* Resource lists: the flat tables from which library contexts are built. They have no lock. */
#ifndef VELM_RESOURCE_H
#define VELM_RESOURCE_H

#include <velm/base.h>
#include <velm/status.h>

VELM_BEGIN_API

/* A list is an array of entries that ends with one of type Z_RES_TYPE_END, and is named by its first entry. */
typedef struct Z_RES_ITEM Z_RES_ITEM;
typedef Z_RES_ITEM Z_RES_LIST;

/* The resource types that the module asks for, with their ids and selectors (0 where none is named). */
enum {
  Z_RES_TYPE_END = 0,
  Z_RES_TYPE_LIBRARY = 1, /* the first entry with flags 0 and a getter yields the Z_LIB_CTX_METHOD */
  Z_RES_TYPE_TIME = 5,    /* getter: Z_TIME_METHOD */
  Z_RES_TYPE_CRYPTO = 6,  /* getter: the Z_CR_METHOD that makes contexts; data word: Z_FIPS140_MODULE_DATA */
  Z_RES_TYPE_SKEY = 9,    /* getter: Z_SKEY_METHOD */
  Z_RES_TYPE_PKEY = 16,   /* getter: Z_PKEY_METHOD; the selector is the key type */
  Z_RES_TYPE_LAST = 48
};

enum {
  Z_RES_ID_SHARED = 18,  /* Z_RES_TYPE_LIBRARY: initialised without its entry in a duplicate context */
  Z_RES_ID_DUP_FUNC = 21 /* Z_RES_TYPE_LIBRARY: the object is a Z_LIB_CTX_DUP_FUNC */
};

enum {
  Z_RES_SELECT_STATUS_TEXTS = 2, /* Z_RES_TYPE_LIBRARY: the object is a Z_STRTBL */
  Z_RES_SELECT_REASON_TEXTS = 3, /* Z_RES_TYPE_CRYPTO: likewise, as are the next two */
  Z_RES_SELECT_DETAIL_TEXTS = 4,
  Z_RES_SELECT_FUNCTION_TEXTS = 5,
  Z_RES_SELECT_SIGNATURE_MAP = 6 /* Z_RES_TYPE_CRYPTO: the entry's data is a getter of the map */
};

/* Wildcards of a search. */
#define Z_RES_ANY_TYPE (-2)
#define Z_RES_ANY_ID UINT32_MAX
#define Z_RES_ANY_FLAGS UINT32_MAX
#define Z_RES_ANY_SELECTOR (-1)

/* Which value of a resource is wanted. Only a library context knows the last: the thing that the entry stands for. */
enum { Z_RES_WHAT_DATA = 1, Z_RES_WHAT_GETTER = 2, Z_RES_WHAT_INIT = 3, Z_RES_WHAT_FREE = 4, Z_RES_WHAT_OBJECT = 5 };

/* List flags, kept in the terminator's selector. */
enum {
  Z_RES_LIST_COPY_ON_REPLACE = 1, /* alone: a replacement works on a copy */
  Z_RES_LIST_ON_HEAP = 2,
  Z_RES_LIST_READ_ONLY = 4
};

/* data points to the context's data word of the entry's type. entry is NULL when a duplicate context is released. */
typedef Z_STATUS (*Z_RES_CALLBACK)(Z_RES_LIST* list, Z_RES_ITEM* entry, void** data);
typedef const void* (*Z_RES_GETTER)(void* data);
typedef Z_STATUS (*Z_LIB_CTX_DUP_FUNC)(Z_LIB_CTX* context, uint32_t flag, Z_LIB_CTX** copy);

typedef union Z_RES_VALUE {
  const void* object;
  Z_RES_GETTER getter;
  Z_RES_CALLBACK callback;
  Z_LIB_CTX_DUP_FUNC dup;
} Z_RES_VALUE;

struct Z_RES_ITEM {
  int32_t type;
  uint32_t id;
  uint32_t flags; /* a search matches when all of its flags are set here */
  int32_t selector;
  Z_RES_CALLBACK init;
  Z_RES_CALLBACK free;
  Z_RES_GETTER getter;
  Z_RES_VALUE data;
};

/* A walk: yields the cursor's entry and, if next is given, the following one, which is NULL after the terminator.
 * A NULL cursor gives Z_ERR_NULL_ARG. */
Z_STATUS Z_RES_LIST_get_next_item(Z_RES_LIST* cursor, Z_RES_ITEM** entry, Z_RES_LIST** next);

/* Counts the entries, the terminator included; 0 for NULL. */
Z_STATUS Z_RES_LIST_get_num_entries(const Z_RES_LIST* list, uint32_t* count);

/* Finds the first match, or answers Z_ERR_NOT_FOUND. Z_RES_TYPE_END finds the terminator. */
Z_STATUS Z_RES_LIST_get_item(Z_RES_LIST* list, int32_t type, uint32_t id, uint32_t flags, int32_t selector,
                             Z_RES_ITEM** entry, Z_RES_LIST** next);

/* Read and overwrite one value of the first match. Another `what` gives Z_ERR_BAD_TYPE. */
Z_STATUS Z_RES_LIST_get_resource(Z_RES_LIST* list, int32_t type, uint32_t id, uint32_t flags, int32_t selector,
                                 int32_t what, Z_RES_VALUE* value);
Z_STATUS Z_RES_LIST_set_resource(Z_RES_LIST* list, int32_t type, uint32_t id, uint32_t flags, int32_t selector,
                                 int32_t what, Z_RES_VALUE value);

/* Changes *list, which may be NULL and may move. A list that is not on the heap is left as it is by an insertion or a
 * removal, and *list becomes a heap copy. A replacement overwrites the callbacks and the data of the match. A
 * read-only list gives Z_ERR_INVALID_STATE. After a failure nothing has changed. */
enum { Z_RES_PREPEND = 0, Z_RES_APPEND = 1, Z_RES_REPLACE = 2, Z_RES_REMOVE = 3 };
Z_STATUS Z_RES_LIST_set_item(Z_RES_LIST** list, int32_t operation, const Z_RES_ITEM* entry);

/* Appends the resources of source to *list, which may be NULL. */
Z_STATUS Z_RES_LIST_join(Z_RES_LIST** list, const Z_RES_LIST* source);

/* Makes a heap copy. It is NULL after a failure, and for a source without resources. */
Z_STATUS Z_RES_LIST_dup(Z_RES_LIST** copy, const Z_RES_LIST* source);

/* Frees a list if it is on the heap. One that was made from nothing is instead freed with the library context that
 * is built from it, through Z_RES_LIST_lib_finish in its terminator. */
Z_STATUS Z_RES_LIST_free(Z_RES_LIST* list);
Z_STATUS Z_RES_LIST_lib_finish(Z_RES_LIST* list, Z_RES_ITEM* terminator, void** data);

/* flags is Z_RES_LIST_READ_ONLY or 0. */
Z_STATUS Z_RES_LIST_set_writable(Z_RES_LIST* list, int32_t flags);
Z_STATUS Z_RES_LIST_check_writable(const Z_RES_LIST* list);

VELM_END_API

#endif
