/* The records and tables behind the crypto API, which the module shares with its host. Applications need none. */
#ifndef VELM_CRYPTO_METHOD_H
#define VELM_CRYPTO_METHOD_H

#include <velm/crypto.h>

VELM_BEGIN_API

/* The shapes of the slots. Arguments are those of the functions in crypto.h. */
typedef Z_STATUS (*Z_CR_CONSTRUCTOR)(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object);
typedef Z_STATUS (*Z_CR_PLAIN_FUNC)(Z_CR* object);
typedef Z_STATUS (*Z_CR_GET_FUNC)(Z_CR* object, int32_t id, void* out);
typedef Z_STATUS (*Z_CR_SET_FUNC)(Z_CR* object, int32_t id, const void* value);
typedef Z_STATUS (*Z_CR_SKEY_FUNC)(Z_CR* object, Z_SKEY* key);
typedef Z_STATUS (*Z_CR_PKEY_FUNC)(Z_CR* object, Z_PKEY* key);
typedef Z_STATUS (*Z_CR_CIPHER_INIT_FUNC)(Z_CR* object, Z_SKEY* key, Z_ITEM* iv);
typedef Z_STATUS (*Z_CR_KEYWRAP_INIT_FUNC)(Z_CR* object, Z_SKEY* key, const Z_ITEM* iv);
typedef Z_STATUS (*Z_CR_ABSORB_FUNC)(Z_CR* object, const uint8_t* data, uint32_t length);
typedef Z_STATUS (*Z_CR_TRANSFORM_FUNC)(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out,
                                        uint32_t* out_length);
typedef Z_STATUS (*Z_CR_OUTPUT_FUNC)(Z_CR* object, uint8_t* out, uint32_t* out_length);
typedef Z_STATUS (*Z_CR_VERIFY_FUNC)(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* proof,
                                     uint32_t proof_length, Z_STATUS* result);
typedef Z_STATUS (*Z_CR_VERIFY_FINAL_FUNC)(Z_CR* object, const uint8_t* proof, uint32_t proof_length, Z_STATUS* result);
typedef Z_STATUS (*Z_CR_GENERATE_FUNC)(Z_CR* object, Z_PKEY** key);
typedef Z_STATUS (*Z_CR_RANDOM_FUNC)(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length);
typedef Z_STATUS (*Z_CR_DERIVE_FUNC)(Z_CR* object, uint8_t* out);
typedef Z_STATUS (*Z_CK_ASYM_FUNC)(Z_CR* object, uint8_t* out, uint32_t* out_length, uint32_t room, const uint8_t* in,
                                   uint32_t in_length);

/* The crypto method: 54 slots, any of which may be NULL. A context's method serves the context slots and create. */
typedef struct Z_CR_METHOD {
  Z_STATUS (*context_new)(Z_LIB_CTX* library, uint32_t flag, Z_CR_CTX** context);
  Z_STATUS (*context_free)(Z_CR_CTX* context);
  Z_CR_CONSTRUCTOR create;
  Z_STATUS (*dup)(Z_CR* object, Z_CR** copy);
  Z_CR_PLAIN_FUNC free;
  Z_CR_GET_FUNC get_error_info;
  Z_CR_GET_FUNC get_info;
  Z_CR_SET_FUNC set_info;
  Z_CR_CIPHER_INIT_FUNC encrypt_init;
  Z_CR_TRANSFORM_FUNC encrypt;
  Z_CR_TRANSFORM_FUNC encrypt_update;
  Z_CR_OUTPUT_FUNC encrypt_final;
  Z_CR_CIPHER_INIT_FUNC decrypt_init;
  Z_CR_TRANSFORM_FUNC decrypt;
  Z_CR_TRANSFORM_FUNC decrypt_update;
  Z_CR_OUTPUT_FUNC decrypt_final;
  Z_CR_PKEY_FUNC sign_init;
  Z_CR_TRANSFORM_FUNC sign;
  Z_CR_ABSORB_FUNC sign_update;
  Z_CR_OUTPUT_FUNC sign_final;
  Z_CR_PKEY_FUNC verify_init;
  Z_CR_VERIFY_FUNC verify;
  Z_CR_ABSORB_FUNC verify_update;
  Z_CR_VERIFY_FINAL_FUNC verify_final;
  Z_CR_PKEY_FUNC asym_encrypt_init;
  Z_CR_TRANSFORM_FUNC asym_encrypt;
  Z_CR_PKEY_FUNC asym_decrypt_init;
  Z_CR_TRANSFORM_FUNC asym_decrypt;
  Z_CR_PLAIN_FUNC digest_init;
  Z_CR_TRANSFORM_FUNC digest;
  Z_CR_ABSORB_FUNC digest_update;
  Z_CR_OUTPUT_FUNC digest_final;
  Z_CR_SKEY_FUNC mac_init;
  Z_CR_TRANSFORM_FUNC mac;
  Z_CR_ABSORB_FUNC mac_update;
  Z_CR_OUTPUT_FUNC mac_final;
  Z_CR_SKEY_FUNC verify_mac_init;
  Z_CR_VERIFY_FUNC verify_mac;
  Z_CR_ABSORB_FUNC verify_mac_update;
  Z_CR_VERIFY_FINAL_FUNC verify_mac_final;
  Z_CR_PKEY_FUNC key_exchange_init;
  Z_CR_OUTPUT_FUNC key_exchange_phase_1;
  Z_CR_TRANSFORM_FUNC key_exchange_phase_2;
  Z_CR_PLAIN_FUNC generate_key_init;
  Z_CR_GENERATE_FUNC generate_key;
  Z_CR_PLAIN_FUNC generate_parameter_init;
  Z_CR_GENERATE_FUNC generate_parameter;
  Z_CR_ABSORB_FUNC random_seed;
  Z_CR_RANDOM_FUNC random_bytes;
  Z_CR_DERIVE_FUNC derive_key;
  Z_CR_KEYWRAP_INIT_FUNC keywrap_init;
  Z_CR_TRANSFORM_FUNC keywrap_wrap;
  Z_CR_TRANSFORM_FUNC keywrap_unwrap;
  Z_STATUS (*context_reference_inc)(Z_CR_CTX* context);
} Z_CR_METHOD;

/* Slots 6 to 10 of a kernel have a shape for each family. The object's type says which member is the one in use. */
typedef union Z_CK_INIT {
  Z_CR_PLAIN_FUNC plain; /* digests, key and parameter generation */
  Z_STATUS (*cipher)(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction);
  Z_STATUS (*signature)(Z_CR* object, Z_PKEY* key, int32_t direction);
  Z_CR_SKEY_FUNC mac;
  Z_CR_PKEY_FUNC public_key; /* asymmetric encryption, key exchange */
  Z_CR_ABSORB_FUNC seed;
  Z_CR_DERIVE_FUNC derive;
  Z_CR_KEYWRAP_INIT_FUNC key_wrap;
} Z_CK_INIT;

typedef union Z_CK_OPERATION {
  Z_CR_TRANSFORM_FUNC transform; /* one-shot cipher, digest, MAC and signature; wrap */
  Z_CK_ASYM_FUNC public_encrypt;
  Z_CR_OUTPUT_FUNC phase_1;
  Z_CR_GENERATE_FUNC generate;
  Z_CR_RANDOM_FUNC random;
} Z_CK_OPERATION;

typedef union Z_CK_UPDATE {
  Z_CR_TRANSFORM_FUNC transform; /* cipher update, phase 2, unwrap */
  Z_CR_ABSORB_FUNC absorb;       /* digest, MAC and signature update */
  Z_CK_ASYM_FUNC public_decrypt;
} Z_CK_UPDATE;

typedef union Z_CK_FINAL {
  Z_CR_OUTPUT_FUNC output;
  Z_CK_ASYM_FUNC private_encrypt;
} Z_CK_FINAL;

typedef union Z_CK_VERIFY {
  Z_CR_VERIFY_FUNC message;
  Z_CK_ASYM_FUNC private_decrypt;
} Z_CK_VERIFY;

/* The direction argument of a cipher's and a signature's init. */
enum { Z_CK_DECRYPT = 0, Z_CK_ENCRYPT = 1, Z_CK_VERIFYING = 0, Z_CK_SIGNING = 1 };

/* A kernel: the implementation of one family of algorithms. Any slot may be NULL. */
typedef struct Z_CK_METH {
  Z_CR_PLAIN_FUNC create;
  Z_CR_PLAIN_FUNC free; /* also runs after a failed create */
  Z_STATUS (*dup)(Z_CR* source, Z_CR* copy);
  Z_CR_GET_FUNC get_info;
  Z_CR_SET_FUNC set_info;
  Z_CR_PLAIN_FUNC unused;
  Z_CK_INIT init;
  Z_CK_OPERATION operation;
  Z_CK_UPDATE update;
  Z_CK_FINAL final;
  Z_CK_VERIFY verify;
  Z_CR_ABSORB_FUNC verify_update;
  Z_CR_VERIFY_FINAL_FUNC verify_final;
} Z_CK_METH;

/* A row of an implementation table, which ends with a row of Z_CR_TYPE_NONE and Z_CR_ID_UNKNOWN.
 *
 * The first row whose type and id fit serves a request: for flags that are 0 or odd, a row with just those flags;
 * otherwise one that has them all. A host leaves getter and parameters NULL in the rows that it took from the module;
 * a row that the module does not know is served by its own getter. The module never writes to the table. */
typedef struct Z_CR_IMP {
  int32_t type;
  int32_t id;
  uint32_t flags;
  const Z_CK_METH* (*getter)(void);
  const void* parameters;
} Z_CR_IMP;

/* A crypto context, made by the host. Each reference to it is also one to its default random object. */
struct Z_CR_CTX {
  const Z_CR_METHOD* method;
  Z_LIB_CTX* library;
  const Z_CR_IMP* implementations;
  void* reserved_1;
  Z_CR* default_random;
  void* caller_value;
  void* owned_block; /* freed with the context */
  void* reserved_2[2];
  const Z_CR_METHOD** providers; /* the arbiter's */
  int32_t provider_count;
  void* reserved_3;
  int32_t references;
  Z_LIB_CTX* library_to_release; /* if set, released in place of library */
};

/* A crypto object, made by the module. */
struct Z_CR {
  struct Z_ERR_INFO* error_info;
  Z_CR_CTX* context;
  int32_t type;
  int32_t id;
  uint32_t operation_flags;
  const Z_CR_METHOD* method;
  void* caller_value;
  uint32_t flags;
  Z_EITEMS* items; /* the kernel's; freed with the object under Z_CR_FLAG_OWNS_ITEMS */
  const Z_CK_METH* kernel;
  const void* parameters;
  void* implementation;
  int32_t references;
};

/* Ids of the get_error_info slot, which tells of the last call that the crypto method refused. Others give
 * Z_ERR_BAD_TYPE. */
enum {
  Z_CR_ERROR_CODE = 1,       /* int32_t */
  Z_CR_ERROR_REASON = 2,     /* int32_t, a Z_CR_REASON_* */
  Z_CR_ERROR_DETAIL = 3,     /* int32_t */
  Z_CR_ERROR_FUNCTION = 4,   /* int32_t, a Z_CR_FUNC_* */
  Z_CR_ERROR_LINE = 5,       /* int32_t */
  Z_CR_ERROR_FILE = 6,       /* const char* */
  Z_CR_ERROR_CODE_TEXT = 11, /* const char*, from the library context's string tables, as are the next three */
  Z_CR_ERROR_REASON_TEXT = 12,
  Z_CR_ERROR_DETAIL_TEXT = 13,
  Z_CR_ERROR_FUNCTION_TEXT = 14
};

enum { Z_CR_REASON_ARGUMENT = 0, Z_CR_REASON_WRONG_TYPE = 2, Z_CR_REASON_NO_KERNEL = 4, Z_CR_REASON_NO_OPERATION = 5 };

enum {
  Z_CR_FUNC_DUP = 104,
  Z_CR_FUNC_GET_INFO = 107,
  Z_CR_FUNC_SET_INFO = 108, /* also a dup that the kernel cannot do */
  Z_CR_FUNC_SIGNATURE_INIT = 117,
  Z_CR_FUNC_SIGN = 118,
  Z_CR_FUNC_SIGN_UPDATE = 119,
  Z_CR_FUNC_SIGN_FINAL = 120,
  Z_CR_FUNC_VERIFY = 122,
  Z_CR_FUNC_VERIFY_UPDATE = 123,
  Z_CR_FUNC_VERIFY_FINAL = 124,
  Z_CR_FUNC_ASYM_ENCRYPT = 126,
  Z_CR_FUNC_ASYM_DECRYPT = 128,
  Z_CR_FUNC_DIGEST_INIT = 129,
  Z_CR_FUNC_DIGEST = 130,
  Z_CR_FUNC_DIGEST_UPDATE = 131,
  Z_CR_FUNC_DIGEST_FINAL = 132,
  Z_CR_FUNC_KEY_EXCHANGE_INIT = 133,
  Z_CR_FUNC_KEY_EXCHANGE_PHASE_1 = 134,
  Z_CR_FUNC_KEY_EXCHANGE_PHASE_2 = 135,
  Z_CR_FUNC_GENERATE_KEY = 137,
  Z_CR_FUNC_GENERATE_PARAMETER = 139,
  Z_CR_FUNC_RANDOM_SEED = 140,
  Z_CR_FUNC_RANDOM_BYTES = 141,
  Z_CR_FUNC_MAC_INIT = 142,
  Z_CR_FUNC_MAC = 143,
  Z_CR_FUNC_MAC_UPDATE = 144,
  Z_CR_FUNC_MAC_FINAL = 145,
  Z_CR_FUNC_VERIFY_MAC = 147,
  Z_CR_FUNC_VERIFY_MAC_UPDATE = 148,
  Z_CR_FUNC_VERIFY_MAC_FINAL = 149,
  Z_CR_FUNC_CIPHER_INIT = 150,
  Z_CR_FUNC_CIPHER = 151,
  Z_CR_FUNC_CIPHER_UPDATE = 152,
  Z_CR_FUNC_CIPHER_FINAL = 153,
  Z_CR_FUNC_DERIVE_KEY = 154,
  Z_CR_FUNC_KEYWRAP_INIT = 155,
  Z_CR_FUNC_KEYWRAP_WRAP = 156,
  Z_CR_FUNC_KEYWRAP_UNWRAP = 157
};

/* A row of the signature map, which ends with a row of Z_CR_ID_UNKNOWN. */
typedef struct Z_CR_SIGNATURE_IDS {
  int32_t signature;
  int32_t digest;
  int32_t scheme;
} Z_CR_SIGNATURE_IDS;

/* Resource getters for a host's list; data is ignored. The first yields the signature map. The second yields the
 * arbiter, a Z_CR_METHOD whose contexts pass each call to the other providers of the list until one takes it. */
const void* Z_CR_get_default_signature_map(void* data);
const void* Z_CR_get_default_arb_method(void* data);

VELM_END_API

#endif
