/* Loads the module in FIPS mode and shows its power-up tests; then hashes, encrypts and signs a message. */
#include <stdio.h>
#include <stdlib.h>
#include <velm/cipher_info.h>
#include <velm/host.h>
#include <velm/pk_info.h>

/* Evaluates the call once and keeps its source text for the failure message. */
#define MUST(call) must((call), #call)

static const uint8_t message[] = "Attack at dawn";
/* Without the terminating zero: 14 bytes. */
enum { MESSAGE_LENGTH = sizeof message - 1 };

/* A failure ends the process on the spot, so the callers below need no cleanup paths. */
static void must(Z_STATUS status, const char* what) {
  if (status == Z_OK) return;
  fprintf(stderr, "%s: status %d\n", what, (int)status);
  exit(EXIT_FAILURE);
}

static void show(const char* label, const uint8_t* bytes, uint32_t length) {
  printf("%-12s", label);
  for (uint32_t i = 0; i < length; ++i) printf("%02x", bytes[i]);
  printf("\n");
}

/* The host calls this as its progress callback. It prints only in the after phase, and then a
   result that names no algorithm, or a failure. A single algorithm that passes stays silent, and
   so does Z_ERR_NOT_IMPLEMENTED. */
static Z_STATUS show_test_set(Z_FIPS140_MODULE_DATA* data, int32_t mode, int32_t algorithm, const char* name,
                              Z_STATUS result, int32_t phase) {
  (void)data;
  (void)mode;
  if (phase == Z_FIPS140_PHASE_AFTER && (algorithm == Z_CR_ID_UNKNOWN || result != Z_OK) &&
      result != Z_ERR_NOT_IMPLEMENTED) {
    printf("  %-22s%s\n", name, result == Z_OK ? "passed" : "FAILED");
  }
  /* Z_OK even after a failed test: the callback reports the result and does not decide on it. */
  return Z_OK;
}

static void hash(Z_CR_CTX* context) {
  Z_CR* digest = NULL;
  uint8_t out[Z_CR_MAX_DIGEST_LENGTH];
  uint32_t length = 0;
  MUST(Z_CR_new(context, Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256, Z_CR_SUB_NONE, &digest));
  MUST(Z_CR_digest_init(digest));
  MUST(Z_CR_digest(digest, message, MESSAGE_LENGTH, out, &length));
  show("SHA-256", out, length);
  Z_CR_free(digest);
}

/* Encrypts under a random key made for this one call. The IV comes out of the init and the tag out
   of the finished encryption, so both are shown only at the end. */
static void encrypt(Z_LIB_CTX* library, Z_CR_CTX* context) {
  uint8_t key_bytes[16];
  uint8_t tag_bytes[16];
  /* GCM ciphertext is as long as its plaintext; the tag is kept apart in tag_bytes. */
  uint8_t out[MESSAGE_LENGTH];
  Z_ITEM key_item = {sizeof key_bytes, key_bytes};
  Z_ITEM tag = {sizeof tag_bytes, tag_bytes};
  Z_ITEM iv = {0, NULL}; /* asks for a new one */
  Z_CR* random = NULL;
  Z_CR* cipher = NULL;
  Z_SKEY* key = NULL;
  uint32_t length = 0;

  /* The generator belongs to the context, so it is not freed below. */
  MUST(Z_CR_CTX_get_info(context, Z_CR_CTX_INFO_DEFAULT_RANDOM, &random));
  MUST(Z_CR_random_bytes(random, sizeof key_bytes, key_bytes, &length));
  MUST(Z_SKEY_new(library, Z_SKEY_FLAG_COPY, &key_item, &key));
  MUST(Z_CR_new(context, Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_GCM, Z_CR_SUB_NONE, &cipher));
  MUST(Z_CR_encrypt_init(cipher, key, &iv));
  /* Last used for the random bytes; now it gives the room in out, and after the call the
     ciphertext's length. */
  length = sizeof out;
  MUST(Z_CR_encrypt(cipher, message, MESSAGE_LENGTH, out, &length));
  /* The tag covers the whole message, so it can be read only once the encryption is complete. */
  MUST(Z_CR_get_info(cipher, Z_CR_INFO_GCM_TAG, &tag));
  show("AES-GCM", out, length);
  show("  IV", iv.data, iv.length);
  show("  tag", tag.data, tag.length);
  /* The empty IV item made the cipher allocate this buffer, which is left to the caller to
     release. */
  Z_free(iv.data);
  Z_CR_free(cipher);
  Z_SKEY_free(key);
}

static void sign(Z_LIB_CTX* library, Z_CR_CTX* context) {
  const uint32_t bits = 2048;
  /* An RSA signature is as long as the modulus: 2048 / 8 = 256 bytes. */
  uint8_t signature[256];
  uint32_t length = sizeof signature;
  /* Starts as a failure, so that a verdict never written cannot pass for a match. */
  Z_STATUS verdict = Z_ERR_FAILED;
  Z_PKEY_CTX* keys = NULL;
  Z_PKEY* key = NULL;
  Z_CR* generator = NULL;
  Z_CR* signer = NULL;
  Z_CR* verifier = NULL;

  MUST(Z_PKEY_CTX_new(library, 0, Z_PKEY_TYPE_RSA, &keys));
  /* The key object starts without a key; the generator fills it in, and signer and verifier then
     share it. */
  MUST(Z_PKEY_new(keys, Z_PKEY_TYPE_RSA, &key));
  MUST(Z_CR_new(context, Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3, Z_CR_SUB_NONE, &generator));
  MUST(Z_CR_set_info(generator, Z_CR_INFO_KEY_BITS, &bits));
  MUST(Z_CR_generate_key_init(generator));
  MUST(Z_CR_generate_key(generator, &key));

  MUST(Z_CR_new(context, Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA_PSS, Z_CR_SUB_SIGN, &signer));
  MUST(Z_CR_sign_init(signer, key));
  MUST(Z_CR_sign(signer, message, MESSAGE_LENGTH, signature, &length));

  MUST(Z_CR_new(context, Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA_PSS, Z_CR_SUB_VERIFY, &verifier));
  MUST(Z_CR_verify_init(verifier, key));
  MUST(Z_CR_verify(verifier, message, MESSAGE_LENGTH, signature, length, &verdict));
  /* The status of Z_CR_verify says only that the check ran; the match itself is in verdict, so it
     needs its own test before the line below claims success. */
  MUST(verdict);
  printf("%-12s%u bytes under a new key, verified\n", "RSA-PSS", (unsigned)length);

  /* The operation objects go before the key they used, and the key before its context. */
  Z_CR_free(verifier);
  Z_CR_free(signer);
  Z_CR_free(generator);
  Z_PKEY_free(key);
  Z_PKEY_CTX_free(keys);
}

int main(int argc, char** argv) {
  /* The members not named here are zero. */
  const velm_host_options options = {.progress = show_test_set};
  velm_host* host = NULL;
  const char* name = NULL;

  printf("Power-up tests\n");
  /* The power-up tests run inside this call, so their lines appear under the heading already
     printed. An argument replaces the default module file. */
  MUST(velm_host_open_with(argc > 1 ? argv[1] : "libvelm_base.so", Z_FIPS140_MODE_FIPS, &options, &host));
  MUST(velm_host_interface(host)->get_info(NULL, Z_FIPS140_INFO_NAME, &name));
  printf("%s\n", name);

  hash(velm_host_crypto_context(host));
  encrypt(velm_host_library_context(host), velm_host_crypto_context(host));
  sign(velm_host_library_context(host), velm_host_crypto_context(host));
  /* Comes last, since each function above has freed its own objects by now. */
  MUST(velm_host_close(host));
  return EXIT_SUCCESS;
}
