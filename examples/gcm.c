/* Authenticated encryption with AES-128 in GCM: a fresh key and IV, additional data that is authenticated but not
 * encrypted, and a decryption that refuses a changed message. */
#include <string.h>
#include <velm/cipher_info.h>

#include "example.h"

static const uint8_t header[] = "to: the garrison";
static const uint8_t message[] = "Attack at dawn";
enum { HEADER_LENGTH = sizeof header - 1, MESSAGE_LENGTH = sizeof message - 1, TAG_LENGTH = 16 };

/* Decrypts under key, iv and tag; answers the status of the call, which checks the tag. */
static Z_STATUS decrypt(Z_CR_CTX* context, Z_SKEY* key, Z_ITEM* iv, Z_ITEM* tag, const uint8_t* in, uint8_t* out) {
  Z_ITEM aad = {HEADER_LENGTH, (uint8_t*)header};
  uint32_t length = MESSAGE_LENGTH;
  Z_CR* cipher = NULL;
  MUST(Z_CR_new(context, Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_GCM, Z_CR_SUB_NONE, &cipher));
  MUST(Z_CR_decrypt_init(cipher, key, iv));
  MUST(Z_CR_set_info(cipher, Z_CR_INFO_GCM_AAD, &aad));
  MUST(Z_CR_set_info(cipher, Z_CR_INFO_GCM_TAG, tag)); /* what the final must find */
  const Z_STATUS status = Z_CR_decrypt(cipher, in, MESSAGE_LENGTH, out, &length);
  Z_CR_free(cipher);
  return status;
}

int main(void) {
  velm_host* host = open_module();
  Z_CR_CTX* context = velm_host_crypto_context(host);
  uint8_t key_bytes[16], tag_bytes[TAG_LENGTH], sealed[MESSAGE_LENGTH], opened[MESSAGE_LENGTH];
  Z_ITEM key_item = {sizeof key_bytes, key_bytes};
  Z_ITEM tag = {sizeof tag_bytes, tag_bytes};
  Z_ITEM aad = {HEADER_LENGTH, (uint8_t*)header};
  Z_ITEM iv = {0, NULL}; /* empty: the cipher makes a new one */
  uint32_t length = sizeof key_bytes;
  Z_CR* random = NULL;
  Z_CR* cipher = NULL;
  Z_SKEY* key = NULL;

  /* The context's default generator is lent, not freed. The key copies the bytes, which are then wiped. */
  MUST(Z_CR_CTX_get_info(context, Z_CR_CTX_INFO_DEFAULT_RANDOM, &random));
  MUST(Z_CR_random_bytes(random, sizeof key_bytes, key_bytes, &length));
  MUST(Z_SKEY_new(velm_host_library_context(host), Z_SKEY_FLAG_COPY, &key_item, &key));
  memset(key_bytes, 0, sizeof key_bytes);

  /* Encrypt: init, then the additional data, then the text; the tag is read once, after the final. */
  MUST(Z_CR_new(context, Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_GCM, Z_CR_SUB_NONE, &cipher));
  MUST(Z_CR_encrypt_init(cipher, key, &iv));
  MUST(Z_CR_set_info(cipher, Z_CR_INFO_GCM_AAD, &aad));
  length = sizeof sealed;
  MUST(Z_CR_encrypt(cipher, message, MESSAGE_LENGTH, sealed, &length));
  MUST(Z_CR_get_info(cipher, Z_CR_INFO_GCM_TAG, &tag));
  Z_CR_free(cipher);
  show("IV", iv.data, iv.length);
  show("ciphertext", sealed, length);
  show("tag", tag.data, tag.length);

  /* Decrypt. Use no text of a decryption whose status is not Z_OK. */
  MUST(decrypt(context, key, &iv, &tag, sealed, opened));
  printf("%-11s%.*s\n", "opened", (int)MESSAGE_LENGTH, (const char*)opened);
  if (memcmp(opened, message, MESSAGE_LENGTH) != 0) return EXIT_FAILURE;
  sealed[0] ^= 1;
  const Z_STATUS changed = decrypt(context, key, &iv, &tag, sealed, opened);
  printf("%-11s%s\n", "changed", changed == Z_ERR_BAD_VALUE ? "refused" : "ACCEPTED");

  Z_free(iv.data); /* the cipher's allocation */
  Z_SKEY_free(key);
  MUST(velm_host_close(host));
  return changed == Z_ERR_BAD_VALUE ? EXIT_SUCCESS : EXIT_FAILURE;
}
