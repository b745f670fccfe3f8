/* What the longer examples share: they stop at the first call that fails, and print bytes in hex. */
#ifndef VELM_EXAMPLE_H
#define VELM_EXAMPLE_H

#include <stdio.h>
#include <stdlib.h>
#include <velm/host.h>

#define MUST(call) must((call), #call)

static inline void must(Z_STATUS status, const char* call) {
  if (status == Z_OK) return;
  fprintf(stderr, "%s: status %d\n", call, (int)status);
  exit(EXIT_FAILURE);
}

static inline void show(const char* label, const uint8_t* bytes, uint32_t length) {
  printf("%-11s", label);
  for (uint32_t i = 0; i < length; ++i) printf("%02x", bytes[i]);
  printf("\n");
}

/* Opens the module beside libvelm_host.so in FIPS mode. */
static inline velm_host* open_module(void) {
  velm_host* host = NULL;
  MUST(velm_host_open("libvelm_base.so", Z_FIPS140_MODE_FIPS, &host));
  return host;
}

#endif
