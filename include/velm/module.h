/* The face of libvelm_base.so: its three exports and "Interface 1.0". Only a host library calls them, and it does so
 * before it shares the module between threads. */
#ifndef VELM_MODULE_H
#define VELM_MODULE_H

#include <velm/base.h>
#include <velm/lock.h>
#include <velm/memory.h>
#include <velm/status.h>

VELM_BEGIN_API

enum {
  Z_FIPS140_MODE_NONE = 0,        /* no object is made */
  Z_FIPS140_MODE_FIPS = 1,        /* objects are made once the power-up tests have passed */
  Z_FIPS140_MODE_NON_FIPS = 2,    /* no self-tests and no conditional tests */
  Z_FIPS140_MODE_FIPS_MD5 = 3,    /* as mode 1, and MD5 and HMAC-MD5 are tested too */
  Z_FIPS140_MODE_FIPS_EC = 4,     /* as mode 1 in this module */
  Z_FIPS140_MODE_FIPS_MD5_EC = 5, /* as mode 3 in this module */
  Z_FIPS140_MODE_COUNT = 6
};

enum {
  Z_FIPS140_LEVEL_NONE = 0, /* no object is made */
  Z_FIPS140_LEVEL_USER = 1,
  Z_FIPS140_LEVEL_OFFICER = 2 /* the full suite may be run */
};

enum { Z_FIPS140_TESTS_NOT_RUN = 0, Z_FIPS140_TESTS_PASSED = 1 /* or running */, Z_FIPS140_TESTS_FAILED = 2 };

/* The value with which a suite is run although it has a result. */
enum { Z_FIPS140_TESTS_FORCE = 1 };

typedef struct Z_FIPS140_STATE {
  int32_t mode;
  int32_t level;
} Z_FIPS140_STATE;

/* The host's per-library data for this module: the data word of Z_RES_TYPE_CRYPTO. It starts as zeros. */
typedef struct Z_FIPS140_MODULE_DATA {
  void* reserved_1[3];
  uint32_t host_mode; /* Z_FIPS140_MODE_FIPS_EC or _MD5_EC makes Dual EC the default generator; our host leaves it 0 */
  void* reserved_2[18];
  Z_FIPS140_STATE* state; /* made by library_init with Z_malloc; the host frees it */
} Z_FIPS140_MODULE_DATA;

typedef struct Z_FIPS140_HOOKS {
  Z_MALLOC_FUNC allocate; /* the three memory hooks are installed together or not at all */
  Z_REALLOC_FUNC reallocate;
  Z_FREE_FUNC release;
  Z_LOCK_CB lock; /* NULL keeps the callback in force */
} Z_FIPS140_HOOKS;

typedef struct Z_FIPS140_ALGORITHM {
  int32_t type;
  int32_t id;
  uint32_t flags;
  uint32_t reserved;
} Z_FIPS140_ALGORITHM;

typedef struct Z_FIPS140_ALGORITHM_LIST {
  const Z_FIPS140_ALGORITHM* rows;
  uint32_t count;
} Z_FIPS140_ALGORITHM_LIST;

/* Module information and settings, in the manner of info.h. Other ids give Z_ERR_NOT_SUPPORTED. Only ids 3 to 6 use
 * the library context; read without one they speak of mode 1 at level 1. */
enum {
  Z_FIPS140_INFO_HOOKS = 0,       /* get, set: Z_FIPS140_HOOKS */
  Z_FIPS140_INFO_MODE = 3,        /* get, set: int32_t; Z_ERR_BAD_VALUE for an unknown mode */
  Z_FIPS140_INFO_LEVEL = 4,       /* get, set: int32_t */
  Z_FIPS140_INFO_SHORT_TESTS = 5, /* get: int32_t, the power-up suite's result; set: int32_t force, runs it */
  Z_FIPS140_INFO_FULL_TESTS = 6,  /* likewise; Z_ERR_NOT_AVAILABLE outside mode 1, Z_ERR_DENIED outside level 2 */
  Z_FIPS140_INFO_LOCK_CB = 12,    /* get, set itself: Z_LOCK_CB; NULL removes it */
  Z_FIPS140_INFO_NAME = 32,       /* get: const char*, as are the next six */
  Z_FIPS140_INFO_BUILD_DATE = 33,
  Z_FIPS140_INFO_BUILD_OPTIONS = 34,
  Z_FIPS140_INFO_PLATFORM = 35,
  Z_FIPS140_INFO_HARDWARE = 36,
  Z_FIPS140_INFO_RELEASE_TAG = 37,
  Z_FIPS140_INFO_KIND = 39,
  Z_FIPS140_INFO_CAPABILITIES = 48,  /* get: uint32_t, always 0 */
  Z_FIPS140_INFO_DEVICE = 49,        /* get: always Z_ERR_NOT_AVAILABLE */
  Z_FIPS140_INFO_ALGORITHMS = 96,    /* get: const Z_FIPS140_ALGORITHM_LIST* */
  Z_FIPS140_INFO_CONSTRUCTOR = 97,   /* get: Z_CR_CONSTRUCTOR, for the create slot of the host's crypto contexts */
  Z_FIPS140_INFO_CRYPTO_OPTIONS = 98 /* get: uint32_t, always 0; a set is ignored */
};

typedef struct Z_FIPS140_INTERFACE_1_0 {
  const char* name;
  /* Once for each library context. The first call makes the state record: mode 1 at level 1. */
  Z_STATUS (*library_init)(Z_FIPS140_MODULE_DATA* data);
  /* Once for each library_init, a failed one too, when the library context's objects are gone. */
  Z_STATUS (*library_free)(Z_FIPS140_MODULE_DATA* data);
  Z_STATUS (*get_info)(Z_LIB_CTX* library, int32_t id, void* out);
  Z_STATUS (*set_info)(Z_LIB_CTX* library, int32_t id, const void* value);
} Z_FIPS140_INTERFACE_1_0;

enum { Z_FIPS140_INTERFACE_VERSION_1_0 = 0x10 };

typedef struct Z_FIPS140_INTERFACE {
  uint32_t version;
  Z_STATUS (*get)(void* host, const Z_FIPS140_INTERFACE_1_0** table);
} Z_FIPS140_INTERFACE;

enum {
  Z_FIPS140_PHASE_BEFORE = 0, /* a non-zero answer fails the set or check with that status */
  Z_FIPS140_PHASE_AFTER = 1,  /* the answer is ignored */
  Z_FIPS140_PHASE_EARLIER = 2 /* a set that ran before: a non-zero answer fails it; zero has a failed one run again */
};

/* Told of each set (algorithm is Z_CR_ID_UNKNOWN) and each check of the power-up suite. */
typedef Z_STATUS (*Z_FIPS140_TEST_DETAILS_CB)(Z_FIPS140_MODULE_DATA* data, int32_t mode, int32_t algorithm,
                                              const char* name, Z_STATUS result, int32_t phase);

/* Kept for the host. This module never calls it. */
typedef Z_STATUS (*Z_FIPS140_FAILURE_REASON_CB)(Z_FIPS140_MODULE_DATA* data, Z_STATUS reason);

/* The exports. host is not used. There is one callback of each kind in a process, and NULL removes it. */
Z_STATUS Z_FIPS140_MODULE_get_supported_interfaces(void* host, const Z_FIPS140_INTERFACE** list, uint32_t* count);
Z_STATUS Z_FIPS140_MODULE_set_test_details_cb(void* host, Z_FIPS140_TEST_DETAILS_CB callback);
Z_STATUS Z_FIPS140_MODULE_set_failure_reason_cb(void* host, Z_FIPS140_FAILURE_REASON_CB callback);

VELM_END_API

#endif
