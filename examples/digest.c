/* Opens the module in FIPS mode, which runs its power-up tests, and prints the SHA-256 digest of "abc". */
#include <stdio.h>
#include <velm/host.h>

int main(void) {
  static const uint8_t message[] = {'a', 'b', 'c'};
  uint8_t digest[Z_CR_MAX_DIGEST_LENGTH];
  uint32_t length = sizeof digest;
  velm_host* host = NULL;
  Z_CR* sha256 = NULL;

  /* The host finds a bare name beside libvelm_host.so; give a full path to choose the file yourself. */
  Z_STATUS status = velm_host_open("libvelm_base.so", Z_FIPS140_MODE_FIPS, &host);
  if (status == Z_OK)
    status = Z_CR_new(velm_host_crypto_context(host), Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256, Z_CR_SUB_NONE, &sha256);
  if (status == Z_OK) status = Z_CR_digest_init(sha256);
  if (status == Z_OK) status = Z_CR_digest(sha256, message, sizeof message, digest, &length);
  for (uint32_t i = 0; status == Z_OK && i < length; ++i) printf("%02x", digest[i]);
  printf(status == Z_OK ? "\n" : "failed with status %d\n", (int)status);

  Z_CR_free(sha256); /* every object before its host */
  velm_host_close(host);
  return status == Z_OK ? 0 : 1;
}
