/* The crypto API: crypto contexts, and the crypto objects through which every service is reached.
 *
 * Every function answers Z_ERR_NULL_ARG for a NULL object or a NULL pointer that it needs, Z_ERR_BAD_TYPE when the
 * call does not fit the object, and Z_ERR_NOT_AVAILABLE when its algorithm lacks the operation. Every call on an
 * object tests its type, but for the MAC operations, which test only its operation flags (Z_CR_SUB_MAC, or
 * Z_CR_SUB_VERIFY to verify). The sign, verify and asymmetric operations test the type and the operation flags that
 * the object was made with, and their inits, like the MAC init, test the type alone: an init of the other operation
 * is taken, and the operation refused afterwards. A cipher call also tests the direction of the last init that
 * succeeded. Empty input is Z_ERR_BAD_DATA, except to digests and as a seed: leave the update out instead.
 *
 * *out_length is the room in out on entry and the bytes written on return, unless a comment says otherwise; too
 * little room is Z_ERR_BUFFER_TOO_SMALL.
 *
 * A verification answers Z_OK when it could be carried out, match or not. The verdict is *result: Z_OK for a match,
 * Z_ERR_FAILED otherwise. Test both.
 *
 * An object is used by one thread at a time. A context and its default random object may be shared.
 */
#ifndef VELM_CRYPTO_H
#define VELM_CRYPTO_H

#include <velm/algorithms.h>
#include <velm/base.h>
#include <velm/info.h>
#include <velm/status.h>

VELM_BEGIN_API

/* Crypto contexts. */

enum {
  /* get, set itself: Z_CR*, or NULL when it could not be made. A set frees the old object and takes the new one
   * over. It answers Z_ERR_INVALID_STATE, changing nothing, while any other object or reference is on the context. */
  Z_CR_CTX_INFO_DEFAULT_RANDOM = 0,
  Z_CR_CTX_INFO_CALLER_VALUE = 1, /* get, set itself: void*, not NULL, never interpreted */
  Z_CR_CTX_INFO_LIB_CTX = 4       /* get: Z_LIB_CTX* */
};

enum { Z_CR_ALG_UNSUPPORTED = 0, Z_CR_ALG_SUPPORTED = 2 };

/* Has the library context's factory make a context. It ends with its last reference; every object holds one. */
Z_STATUS Z_CR_CTX_new(Z_LIB_CTX* library, uint32_t flag, Z_CR_CTX** context);
Z_STATUS Z_CR_CTX_free(Z_CR_CTX* context);
Z_STATUS Z_CR_CTX_reference_inc(Z_CR_CTX* context);
Z_STATUS Z_CR_CTX_get_info(Z_CR_CTX* context, int32_t id, void* out);
Z_STATUS Z_CR_CTX_set_info(Z_CR_CTX* context, int32_t id, void* value);

/* Writes Z_CR_ALG_SUPPORTED if the context's table has a row for the algorithm. The status is Z_OK either way. */
Z_STATUS Z_CR_CTX_alg_supported(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, int32_t* result);

/* Split a signature id such as Z_CR_ID_SHA256_RSA into its digest and its scheme, and back. Without a match the
 * outputs are Z_CR_ID_UNKNOWN and the status Z_ERR_NOT_SUPPORTED. */
Z_STATUS Z_CR_CTX_ids_from_sig_id(Z_CR_CTX* context, int32_t signature, int32_t* digest, int32_t* scheme);
Z_STATUS Z_CR_CTX_ids_to_sig_id(Z_CR_CTX* context, int32_t digest, int32_t scheme, int32_t* signature);

/* Crypto objects. */

/* Makes an object, which the caller frees. In a FIPS mode the first creation runs the power-up tests, and after a
 * failed self-test each answers Z_ERR_NOT_AVAILABLE. An unknown type, id and flags give Z_ERR_NOT_FOUND. */
Z_STATUS Z_CR_new(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object);

/* Makes an object that goes on from where this one stands. Digests, keyed MACs and the ciphers other than GCM and
 * CCM allow it; every other object, key wrap among them, answers Z_ERR_NOT_AVAILABLE. */
Z_STATUS Z_CR_dup(Z_CR* object, Z_CR** copy);

/* Wipes and frees the object. */
Z_STATUS Z_CR_free(Z_CR* object);

/* See info.h and each family's header. An id that the object does not serve gives Z_ERR_NOT_SUPPORTED. */
Z_STATUS Z_CR_get_info(Z_CR* object, int32_t id, void* out);
Z_STATUS Z_CR_set_info(Z_CR* object, int32_t id, const void* value);

/* Ciphers, cipher_info.h: init, then one call or updates and a final. The key and the IV are copied. iv may be NULL
 * where the mode has none; it is written to only when GCM is asked to generate one. An init that fails, of a
 * password-based cipher too, leaves an object that was set up as it was, its key and its message still in service:
 * test the status of every init. After an init of one direction the calls of the other give Z_ERR_BAD_TYPE. out may be
 * in, lie before it or apart from it; output that begins inside the input, after its first byte, gives Z_ERR_BAD_VALUE.
 * Either refusal changes nothing. */
Z_STATUS Z_CR_encrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv);
Z_STATUS Z_CR_encrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_encrypt_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_encrypt_final(Z_CR* object, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_decrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv);
Z_STATUS Z_CR_decrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_decrypt_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_decrypt_final(Z_CR* object, uint8_t* out, uint32_t* out_length);

/* Signatures, pk_info.h. The key's fields are copied at init; an init that fails leaves no key in use. Z_CR_sign with
 * a NULL out, and Z_CR_sign or Z_CR_sign_final with a length of 0, only write the length needed, and the message so far
 * stays as it was. The update and final calls exist for the ids that name a digest. */
Z_STATUS Z_CR_sign_init(Z_CR* object, Z_PKEY* key);
Z_STATUS Z_CR_sign(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_sign_update(Z_CR* object, const uint8_t* data, uint32_t length);
Z_STATUS Z_CR_sign_final(Z_CR* object, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_verify_init(Z_CR* object, Z_PKEY* key);
Z_STATUS Z_CR_verify(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* signature,
                     uint32_t signature_length, Z_STATUS* result);
Z_STATUS Z_CR_verify_update(Z_CR* object, const uint8_t* data, uint32_t length);
Z_STATUS Z_CR_verify_final(Z_CR* object, const uint8_t* signature, uint32_t signature_length, Z_STATUS* result);

/* Asymmetric encryption, pk_info.h: init, then any number of blocks. A NULL out only writes the length needed. */
Z_STATUS Z_CR_asym_encrypt_init(Z_CR* object, Z_PKEY* key);
Z_STATUS Z_CR_asym_encrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_asym_decrypt_init(Z_CR* object, Z_PKEY* key);
Z_STATUS Z_CR_asym_decrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);

/* Digests: one init, then any number of messages. *out_length is only written: out must hold
 * Z_CR_INFO_DIGEST_LENGTH bytes, which is never more than Z_CR_MAX_DIGEST_LENGTH. */
enum { Z_CR_MAX_DIGEST_LENGTH = 64 };
Z_STATUS Z_CR_digest_init(Z_CR* object);
Z_STATUS Z_CR_digest(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_digest_update(Z_CR* object, const uint8_t* data, uint32_t length);
Z_STATUS Z_CR_digest_final(Z_CR* object, uint8_t* out, uint32_t* out_length);

/* MACs. The key is copied; init with NULL starts again under the last one. Output is as for digests. A MAC that is
 * shorter than the digest does not verify.
 *
 * Unlike every other family, an HMAC object hands on the statuses of the digest layer beneath it as they are, and
 * some of their numbers mean other things than the API's of the same number. Z_CR_new and Z_CR_dup answer 10003 when
 * memory runs out (not Z_ERR_PROTOCOL; the API's own is Z_ERR_ALLOC_FAILURE, which they also answer) and 10014 when
 * the module's memory object could not be made (not Z_ERR_SHOULD_NOT_HAVE_BEEN_CALLED). Updates, finals and
 * verifications before the first init with a key answer 10015 (not Z_ERR_METHOD_UNDEFINED). The statuses of the key
 * objects, and those that the calls themselves check for, are the API's. */
Z_STATUS Z_CR_mac_init(Z_CR* object, Z_SKEY* key);
Z_STATUS Z_CR_mac(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_mac_update(Z_CR* object, const uint8_t* data, uint32_t length);
Z_STATUS Z_CR_mac_final(Z_CR* object, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_verify_mac_init(Z_CR* object, Z_SKEY* key);
Z_STATUS Z_CR_verify_mac(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* mac, uint32_t mac_length,
                         Z_STATUS* result);
Z_STATUS Z_CR_verify_mac_update(Z_CR* object, const uint8_t* data, uint32_t length);
Z_STATUS Z_CR_verify_mac_final(Z_CR* object, const uint8_t* mac, uint32_t mac_length, Z_STATUS* result);

/* Key agreement, pk_info.h. Phase 1 writes the own public value, phase 2 the secret shared with the peer. */
Z_STATUS Z_CR_key_exchange_init(Z_CR* object, Z_PKEY* parameters);
Z_STATUS Z_CR_key_exchange_phase_1(Z_CR* object, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_key_exchange_phase_2(Z_CR* object, const uint8_t* peer, uint32_t peer_length, uint8_t* out,
                                   uint32_t* out_length);

/* Key and parameter generation, pk_info.h. *key is an object of the caller's, which is filled. In a FIPS mode the
 * result is tested before the call returns; after a failure the object's contents must not be used. */
Z_STATUS Z_CR_generate_key_init(Z_CR* object);
Z_STATUS Z_CR_generate_key(Z_CR* object, Z_PKEY** key);
Z_STATUS Z_CR_generate_parameter_init(Z_CR* object);
Z_STATUS Z_CR_generate_parameter(Z_CR* object, Z_PKEY** parameters);

/* Random bytes, random_info.h. out must hold length bytes; *out_length is only written. */
Z_STATUS Z_CR_random_seed(Z_CR* object, const uint8_t* seed, uint32_t length);
Z_STATUS Z_CR_random_bytes(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length);

/* Key derivation, kdf_info.h. out must hold the length that was set. Z_CR_derive_key_data first sets
 * Z_CR_INFO_KEY_LENGTH, which only the X9.63 functions take. */
Z_STATUS Z_CR_derive_key(Z_CR* object, uint8_t* out);
Z_STATUS Z_CR_derive_key_data(Z_CR* object, uint32_t length, uint8_t* out);

/* Key wrap, RFC 3394. Init takes a key, an 8-byte integrity value or both, and keeps what it is not given; one that
 * fails takes neither, and the key and value of the last init stay in service, so test its status. A NULL out
 * only writes the length needed. Empty input is Z_ERR_NULL_ARG; a failed integrity check is Z_ERR_BAD_DATA. */
Z_STATUS Z_CR_keywrap_init(Z_CR* object, Z_SKEY* key, const Z_ITEM* iv);
Z_STATUS Z_CR_keywrap_wrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);
Z_STATUS Z_CR_keywrap_unwrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length);

VELM_END_API

#endif
