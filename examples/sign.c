/* Makes an RSA key pair, signs a message with RSASSA-PSS over SHA-256 and verifies the signature, then shows that a
 * changed message does not verify. */
#include <velm/pk_info.h>

#include "example.h"

static const uint8_t message[] = "Attack at dawn";
static const uint8_t changed[] = "Attack at dusk";
enum { MESSAGE_LENGTH = sizeof message - 1, KEY_BITS = 2048 };

/* Answers the verdict on message and signature: Z_OK for a match. The status of the call says only that it ran. */
static Z_STATUS verify(Z_CR_CTX* context, Z_PKEY* key, const uint8_t* text, const uint8_t* signature, uint32_t length) {
  Z_STATUS verdict = Z_ERR_FAILED;
  Z_CR* verifier = NULL;
  MUST(Z_CR_new(context, Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA_PSS, Z_CR_SUB_VERIFY, &verifier));
  MUST(Z_CR_verify_init(verifier, key));
  MUST(Z_CR_verify(verifier, text, MESSAGE_LENGTH, signature, length, &verdict));
  Z_CR_free(verifier);
  return verdict;
}

int main(void) {
  const uint32_t bits = KEY_BITS;
  velm_host* host = open_module();
  Z_CR_CTX* context = velm_host_crypto_context(host);
  uint8_t signature[KEY_BITS / 8];
  uint32_t length = sizeof signature;
  Z_PKEY_CTX* keys = NULL;
  Z_PKEY* key = NULL;
  Z_CR* generator = NULL;
  Z_CR* signer = NULL;

  /* The generator fills a key object of the caller's. In a FIPS mode it tests the pair before it returns. */
  MUST(Z_PKEY_CTX_new(velm_host_library_context(host), 0, Z_PKEY_TYPE_RSA, &keys));
  MUST(Z_PKEY_new(keys, Z_PKEY_TYPE_RSA, &key));
  MUST(Z_CR_new(context, Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3, Z_CR_SUB_NONE, &generator));
  MUST(Z_CR_set_info(generator, Z_CR_INFO_KEY_BITS, &bits));
  MUST(Z_CR_generate_key_init(generator));
  MUST(Z_CR_generate_key(generator, &key));
  Z_CR_free(generator);
  printf("%-11s%u bits\n", "key", (unsigned)Z_PKEY_get_num_bits(key));

  /* A signing object signs and a verifying one verifies: the operation flags are exact. */
  MUST(Z_CR_new(context, Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA_PSS, Z_CR_SUB_SIGN, &signer));
  MUST(Z_CR_sign_init(signer, key));
  MUST(Z_CR_sign(signer, message, MESSAGE_LENGTH, signature, &length));
  Z_CR_free(signer);
  show("signature", signature, length);

  const Z_STATUS same = verify(context, key, message, signature, length);
  const Z_STATUS other = verify(context, key, changed, signature, length);
  printf("%-11s%s\n%-11s%s\n", "message", same == Z_OK ? "verified" : "REFUSED", "changed",
         other == Z_OK ? "VERIFIED" : "refused");

  Z_PKEY_free(key);
  Z_PKEY_CTX_free(keys);
  MUST(velm_host_close(host));
  return same == Z_OK && other != Z_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
