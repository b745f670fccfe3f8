/* Reads an RSA private key in DER (PKCS #1's RSAPrivateKey) from the file that is named on the command line, makes a
 * key object of it, and uses it: a message encrypted with RSAES-OAEP under the public half comes back from the
 * private one. usage: der_key KEY.der */
#include <string.h>
#include <velm/ber.h>

#include "example.h"

enum { MAX_KEY_FILE = 8192, MAX_MODULUS = 512 };

static const uint8_t message[] = "Attack at dawn";
enum { MESSAGE_LENGTH = sizeof message - 1 };

/* Where the decoder's entries go in a key object. */
static const struct {
  int32_t entry, field;
} rsa_fields[] = {
    {PK_RSA_MODULUS, Z_PKEY_RSA_MODULUS},
    {PK_RSA_PUBLIC_EXPONENT, Z_PKEY_RSA_PUBLIC_EXPONENT},
    {PK_RSA_PRIVATE_EXPONENT, Z_PKEY_RSA_PRIVATE_EXPONENT},
    {PK_RSA_PRIME1, Z_PKEY_RSA_PRIME_P},
    {PK_RSA_PRIME2, Z_PKEY_RSA_PRIME_Q},
    {PK_RSA_EXPONENT1, Z_PKEY_RSA_EXPONENT_P},
    {PK_RSA_EXPONENT2, Z_PKEY_RSA_EXPONENT_Q},
    {PK_RSA_COEFFICIENT, Z_PKEY_RSA_COEFFICIENT},
};

static uint32_t read_file(const char* path, uint8_t* out, uint32_t room) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) {
    perror(path);
    exit(EXIT_FAILURE);
  }
  const size_t length = fread(out, 1, room, file);
  fclose(file);
  return (uint32_t)length;
}

static Z_EITEM* find(const Z_EITEMS* fields, int32_t id) {
  Z_EITEM* entry = NULL;
  if (Z_EITEMS_find_Z_EITEM(fields, PK_RSA, id, NULL, &entry, 0) != Z_EITEMS_OK) {
    must(Z_ERR_NOT_FOUND, "Z_EITEMS_find_Z_EITEM");
  }
  return entry;
}

/* Decodes the DER into a list, whose entries point into der, and copies each field into the key. The count of primes
 * is an integer entry: no data, the number in its length. */
static void load_key(const uint8_t* der, uint32_t length, Z_PKEY* key) {
  Z_EITEMS fields;
  Z_EITEMS_init(&fields);
  MUST(PK_decode_rsa_private_key(&fields, der, length, NULL));
  const uint32_t primes = find(&fields, PK_RSA_PRIME_COUNT)->length;
  MUST(Z_PKEY_set_info(key, Z_PKEY_INFO_NUM_PRIMES, &primes));
  for (size_t i = 0; i < sizeof rsa_fields / sizeof rsa_fields[0]; ++i) {
    const Z_EITEM* entry = find(&fields, rsa_fields[i].entry);
    const Z_ITEM value = {entry->length, entry->data}; /* a leading zero does no harm */
    MUST(Z_PKEY_set_info(key, rsa_fields[i].field, &value));
  }
  Z_EITEMS_free(&fields);
}

int main(int argc, char** argv) {
  static uint8_t der[MAX_KEY_FILE];
  uint8_t sealed[MAX_MODULUS], opened[MAX_MODULUS];
  uint32_t sealed_length = sizeof sealed, opened_length = sizeof opened;
  if (argc != 2) {
    fprintf(stderr, "usage: %s KEY.der\n", argv[0]);
    return EXIT_FAILURE;
  }
  const uint32_t der_length = read_file(argv[1], der, sizeof der);

  velm_host* host = open_module();
  Z_CR_CTX* context = velm_host_crypto_context(host);
  Z_PKEY_CTX* keys = NULL;
  Z_PKEY* key = NULL;
  Z_CR* encrypter = NULL;
  Z_CR* decrypter = NULL;
  MUST(Z_PKEY_CTX_new(velm_host_library_context(host), 0, Z_PKEY_TYPE_RSA, &keys));
  MUST(Z_PKEY_new(keys, Z_PKEY_TYPE_RSA, &key));
  load_key(der, der_length, key);
  memset(der, 0, sizeof der); /* the key object holds its own copy */
  printf("%-11s%u bits\n", "key", (unsigned)Z_PKEY_get_num_bits(key));

  /* Z_CR_ID_RSA_OAEP hashes with SHA-256. Encrypting reads only the public fields. */
  MUST(Z_CR_new(context, Z_CR_TYPE_ASYM, Z_CR_ID_RSA_OAEP, Z_CR_SUB_PUB_ENC, &encrypter));
  MUST(Z_CR_asym_encrypt_init(encrypter, key));
  MUST(Z_CR_asym_encrypt(encrypter, message, MESSAGE_LENGTH, sealed, &sealed_length));
  show("ciphertext", sealed, sealed_length);

  MUST(Z_CR_new(context, Z_CR_TYPE_ASYM, Z_CR_ID_RSA_OAEP, Z_CR_SUB_PRIV_DEC, &decrypter));
  MUST(Z_CR_asym_decrypt_init(decrypter, key));
  MUST(Z_CR_asym_decrypt(decrypter, sealed, sealed_length, opened, &opened_length));
  printf("%-11s%.*s\n", "opened", (int)opened_length, (const char*)opened);

  Z_CR_free(decrypter);
  Z_CR_free(encrypter);
  Z_PKEY_free(key);
  Z_PKEY_CTX_free(keys);
  MUST(velm_host_close(host));
  return opened_length == MESSAGE_LENGTH && memcmp(opened, message, MESSAGE_LENGTH) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
