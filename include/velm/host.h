/* libvelm_host.so: a small host that loads the module and supplies its locks, contexts, keys and clock. It also
 * exports the functions of the other public headers, so an application links to nothing else. */
#ifndef VELM_HOST_H
#define VELM_HOST_H

#include <velm/crypto.h>
#include <velm/key.h>
#include <velm/library.h>
#include <velm/module.h>

VELM_BEGIN_API

typedef struct velm_host velm_host;

/* Zeros mean libc's memory functions and no reports. */
typedef struct velm_host_options {
  Z_MALLOC_FUNC allocate; /* all three or none */
  Z_REALLOC_FUNC reallocate;
  Z_FREE_FUNC release;
  Z_FIPS140_TEST_DETAILS_CB progress;
} velm_host_options;

/* Loads the module at module_path, which dlopen resolves, sets the mode (usually Z_FIPS140_MODE_FIPS) and makes a
 * library context and a crypto context. A bare name, such as "libvelm_base.so", is opened from the folder of this
 * library when it is there, and is otherwise found as dlopen finds it; an absolute path chooses the file. In a FIPS
 * mode that runs the power-up tests; should they fail, the host still opens and makes no object. A file that is missing
 * or is not the module gives Z_ERR_MODULE_LOAD_FAILED. */
Z_STATUS velm_host_open(const char* module_path, int32_t mode, velm_host** host);

/* The same with options, which hold for the whole process until its last host is closed. Memory hooks other than
 * those of a host that is open give Z_ERR_INVALID_STATE. */
Z_STATUS velm_host_open_with(const char* module_path, int32_t mode, const velm_host_options* options, velm_host** host);

/* Frees the contexts and unloads the module. While an object, a key or another context of this host is live, a copy
 * of its library context from Z_LIB_CTX_dup included, it answers Z_ERR_INVALID_STATE and stays open. NULL is
 * ignored. */
Z_STATUS velm_host_close(velm_host* host);

/* These are lent until the host is closed; NULL for NULL. */
Z_LIB_CTX* velm_host_library_context(const velm_host* host);
Z_CR_CTX* velm_host_crypto_context(const velm_host* host);
const Z_FIPS140_INTERFACE_1_0* velm_host_interface(const velm_host* host);

VELM_END_API

#endif
