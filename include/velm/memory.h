/* The memory hooks. The module and the host library each have a set; a host installs the same in both. */
#ifndef VELM_MEMORY_H
#define VELM_MEMORY_H

#include <velm/base.h>

VELM_BEGIN_API

/* The hooks behave like libc's functions, which are the default, and must be safe to call from several threads. */
typedef void* (*Z_MALLOC_FUNC)(size_t size);
typedef void* (*Z_REALLOC_FUNC)(void* block, size_t new_size, size_t old_size);
typedef void (*Z_FREE_FUNC)(void* block);

/* Installs all three hooks, or none if one is NULL. Nothing allocated through the old ones may be live. */
void Z_set_mem_functions(Z_MALLOC_FUNC allocate, Z_REALLOC_FUNC reallocate, Z_FREE_FUNC release);

/* Writes the hooks in force to each pointer that is not NULL. */
void Z_get_mem_functions(Z_MALLOC_FUNC* allocate, Z_REALLOC_FUNC* reallocate, Z_FREE_FUNC* release);

/* Call the hooks. A block that the module hands over, such as a generated GCM IV, is released with Z_free. */
void* Z_malloc(size_t size);
void* Z_realloc(void* block, size_t new_size, size_t old_size);
void Z_free(void* block);

VELM_END_API

#endif
