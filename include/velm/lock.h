/* Locks and thread ids. The module starts no thread and owns no lock: it asks the host's callback for numbered ones. */
#ifndef VELM_LOCK_H
#define VELM_LOCK_H

#include <velm/base.h>

VELM_BEGIN_API

/* Lock operations. */
enum { Z_LOCK_READ = 5, Z_LOCK_READ_UNLOCK = 6, Z_LOCK_WRITE = 9, Z_LOCK_WRITE_UNLOCK = 10 };

/* The lock ids that the module takes. A host keeps an independent lock for every id below Z_LOCK_COUNT. */
enum {
  Z_LOCK_RAND = 16,              /* every random chain */
  Z_LOCK_APP = 24,               /* the start count and the default memory object */
  Z_LOCK_GET_MODULE = 26,        /* reference counts of library contexts */
  Z_LOCK_RAND_SHAREABLE = 33,    /* seeding of the FIPS 186-2 and system generators; taken before Z_LOCK_RAND */
  Z_LOCK_SELF_TESTS = 34,        /* a whole run of a self-test suite */
  Z_LOCK_SELF_TEST_RESULTS = 37, /* the suites' results */
  Z_LOCK_REFERENCES = 38,        /* reference counts of crypto contexts and crypto objects */
  Z_LOCK_COUNT = 39
};

/* Carries out a lock operation and answers non-zero for success. File and line name the caller, for diagnostics. */
typedef int32_t (*Z_LOCK_CB)(int32_t operation, int32_t lock, const char* file, int32_t line);

/* Adds amount to *value as one step and answers the new value. */
typedef int32_t (*Z_LOCKED_ADD_CB)(int32_t* value, int32_t amount, int32_t lock, const char* file, int32_t line);

typedef uint32_t (*Z_THREAD_ID_CB)(void);

VELM_END_API

#endif
