/* The DER formats of keys and parameters, written from and read into keyed item lists. The host library exports these
 * functions. They keep no state, so threads may call them on separate lists.
 *
 * Each field is one entry, under the type and id that are given with its format. What the entry holds:
 *   INTEGER            the content octets. A decoder stores them as they stand, so a leading zero stays. An encoder
 *                      takes them for an unsigned big-endian number and puts a zero before a set top bit.
 *   number             an INTEGER from 0 to 2^32 - 1, as an integer entry: no data, the value in the length. From
 *                      2^31 on, the encoders write five octets, the first a zero, and the decoders take them.
 *   OID, OCTET STRING  the content octets
 *   BIT STRING         the content octets behind the count of unused bits, which is not read and is written as 0
 *   element            the complete encoding of any element, which is written back unchanged
 * A decoded entry has the element's tag number as its data type. Below, [x] is an optional field. */
#ifndef VELM_BER_H
#define VELM_BER_H

#include <velm/items.h>
#include <velm/status.h>

VELM_BEGIN_API

/* An encoder writes DER to `out`, which has room for `max` octets, and reports its size through `length`, if given.
 * With `out` NULL it only reports the size. The list is not changed, and a failure writes nothing.
 *   Z_ERR_FAILED         there is too little room; *length is what is needed
 *   Z_ERR_NOT_FOUND      a required entry is missing
 *   Z_ERR_BAD_DATA       an integer entry stands where bytes are needed
 *   Z_ERR_ALLOC_FAILURE  there is no memory */
typedef Z_STATUS PK_ENCODER(Z_EITEMS* list, uint8_t* out, uint32_t* length, uint32_t max);

/* A decoder reads BER, with definite or indefinite lengths, and stores each field in place of an entry with its key.
 * Other entries stay, those of absent optional fields too, so begin with an empty list. The new entries point into
 * `in`, which must outlive them or a Z_EITEMS_compact, and must not be the data of an entry that they replace.
 *
 * The whole input must be well formed; then *used, if given, is `length`. Elements behind the last field are ignored,
 * and a version is only checked to be an INTEGER of at most four octets, unless the format says otherwise. INTEGERs,
 * OIDs and strings must be primitive. What was stored before a failure stays in the list. No key is validated, and an
 * algorithm identifier is stored without regard to the key beside it.
 *   Z_ERR_FAILED         the input is not BER (or there was no memory to parse it), an element is of a wrong type, or
 *                        a number is negative or above 2^32 - 1
 *   Z_ERR_NOT_FOUND      a required element is missing
 *   Z_ERR_BAD_DATA       a BIT STRING has no content octet
 *   Z_ERR_ALLOC_FAILURE  there is no memory */
typedef Z_STATUS PK_DECODER(Z_EITEMS* list, const uint8_t* in, uint32_t length, uint32_t* used);

/* The further failures of single formats. */
#define PK_ERR_NO_PUBLIC_VALUE 1
#define PK_ERR_NO_KEY_FIELD 1
#define PK_ERR_NO_PRIVATE_VALUE 2
#define PK_ERR_LONG_PRIVATE_KEY 3
#define PK_ERR_LONG_PRIME_INFO 4

/* The types of the entries. */
enum {
  PK_RSA = 16,
  PK_DH = 18,
  PK_SIGNATURE = 19,
  PK_DSA = 20,
  PK_PKCS8 = 32,
  PK_KEY_INFO = 48,
  PK_OAEP = 109,
  PK_ATTRIBUTE = 114,
  PK_UNAUTH_ATTRIBUTE = 115
};

/* The ids of the type PK_RSA: INTEGERs, but for the first. */
enum {
  PK_RSA_PRIME_COUNT = 1, /* number */
  PK_RSA_MODULUS = 16,
  PK_RSA_PUBLIC_EXPONENT = 17,
  PK_RSA_PRIVATE_EXPONENT = 18,
  PK_RSA_PRIME2 = 19,
  PK_RSA_EXPONENT2 = 20,
  PK_RSA_PRIME1 = 22,
  PK_RSA_EXPONENT1 = 23,
  PK_RSA_COEFFICIENT = 24,
  PK_RSA_OTHER_PRIMES = 25 /* from here on: prime, exponent and coefficient of each further prime */
};

/* RSAPublicKey of PKCS #1. */
PK_ENCODER PK_encode_rsa_public_key;
PK_DECODER PK_decode_rsa_public_key;

/* RSAPrivateKey of PKCS #1. The encoder needs the prime count and answers Z_ERR_BAD_VALUE if it is below 2. The
 * decoder requires otherPrimeInfos unless the version is 0, when anything in their place is PK_ERR_LONG_PRIVATE_KEY.
 * A fourth element in an OtherPrimeInfo is PK_ERR_LONG_PRIME_INFO. */
PK_ENCODER PK_encode_rsa_private_key;
PK_DECODER PK_decode_rsa_private_key;

/* The ids of the type PK_OAEP: OIDs, but for the label. */
enum {
  PK_OAEP_HASH = 1,
  PK_OAEP_MASK_FUNCTION = 2,
  PK_OAEP_LABEL_SOURCE = 3,
  PK_OAEP_LABEL = 4, /* OCTET STRING */
  PK_OAEP_MASK_HASH = 5
};

/* RSAES-OAEP-params of PKCS #1. All three fields are written and required, even with their default values, and so is
 * the NULL behind the hash's OID. */
PK_ENCODER PK_encode_oaep_params;
PK_DECODER PK_decode_oaep_params;

/* The ids of the type PK_KEY_INFO. */
enum {
  PK_KEY_INFO_ALGORITHM = 1,  /* OID */
  PK_KEY_INFO_PARAMETERS = 2, /* element */
  PK_KEY_INFO_PUBLIC_KEY = 3  /* BIT STRING */
};

/* SubjectPublicKeyInfo of X.509. The parameters are optional for the decoder only. */
PK_ENCODER PK_encode_public_key_info;
PK_DECODER PK_decode_public_key_info;

/* The ids of the type PK_SIGNATURE. */
enum {
  PK_SIGNATURE_VALUE = 16,            /* BIT STRING */
  PK_SIGNATURE_DIGEST = 17,           /* OCTET STRING */
  PK_SIGNATURE_DIGEST_ALGORITHM = 20, /* OID */
  PK_SIGNATURE_ALGORITHM = 21,        /* OID */
  PK_SIGNATURE_PARAMETERS = 24        /* the content octets of any element */
};

/* DigestInfo of PKCS #1: SEQUENCE { SEQUENCE { digest algorithm, NULL }, digest }. */
PK_ENCODER PK_encode_signature;

/* The two elements that end a signed X.509 structure: SEQUENCE { algorithm, [parameters] }, value. The encoder always
 * writes NULL for the parameters. */
PK_ENCODER PK_encode_signature_info;
PK_DECODER PK_decode_signature_info;

/* The ids of the type PK_PKCS8. */
enum {
  PK_PKCS8_ALGORITHM = 1,              /* OID */
  PK_PKCS8_PARAMETERS = 2,             /* element */
  PK_PKCS8_PRIVATE_KEY = 3,            /* OCTET STRING */
  PK_PKCS8_ATTRIBUTES = 16,            /* element, a constructed one with the context-specific tag 0 */
  PK_PKCS8_ENCRYPTION_ALGORITHM = 49,  /* OID */
  PK_PKCS8_ENCRYPTION_PARAMETERS = 50, /* element */
  PK_PKCS8_SALT = 51,                  /* OCTET STRING */
  PK_PKCS8_ITERATIONS = 52,            /* number */
  PK_PKCS8_ENCRYPTED_DATA = 53         /* OCTET STRING */
};

/* PrivateKeyInfo: SEQUENCE { 0, SEQUENCE { algorithm, parameters }, private key, [attributes] }. */
PK_ENCODER PK_encode_pkcs8_private_key;
PK_DECODER PK_decode_pkcs8_private_key;

/* EncryptedPrivateKeyInfo: SEQUENCE { SEQUENCE { encryption algorithm, encryption parameters }, encrypted data }. */
PK_ENCODER PK_encode_pkcs8_enc_private_key;
PK_DECODER PK_decode_pkcs8_enc_private_key;

/* PBEParameter of PKCS #5: SEQUENCE { salt, iterations }. */
PK_ENCODER PK_encode_pkcs8_enc_algorithm_params;

/* Answers Z_OK for a SEQUENCE that begins with an INTEGER, as a key that is not encrypted does. Nothing is stored. */
PK_DECODER PK_pkcs8_test_for_enc;

/* Answers 1 if the input has the shape of either form of PKCS #8, else 0. Nothing is stored. */
int32_t PK_pkcs8_test_for_pkcs8(Z_EITEMS* list, const uint8_t* in, uint32_t length, uint32_t* used);

/* The ids of the types PK_ATTRIBUTE and PK_UNAUTH_ATTRIBUTE. */
enum {
  PK_ATTRIBUTE_TYPE = 2,        /* OID */
  PK_ATTRIBUTE_VALUE_COUNT = 3, /* number; the encoders do not read it, and write values up to the first missing id */
  PK_ATTRIBUTE_VALUES = 0x200   /* from here on: the content octets of each value, with its tag as the data type */
};

/* Attribute: SEQUENCE { type, SET { one or more values } }. Values are written with the universal class, in the order
 * of their ids. The first pair works on the type PK_ATTRIBUTE, the second on PK_UNAUTH_ATTRIBUTE. */
PK_ENCODER PK_encode_attribute;
PK_DECODER PK_decode_attribute;
PK_ENCODER PK_encode_unauth_attr;
PK_DECODER PK_decode_unauth_attr;

/* The SET alone, on the type PK_ATTRIBUTE. */
PK_ENCODER PK_encode_attribute_value;
PK_DECODER PK_decode_attribute_value;

/* The ids of the type PK_DSA, all INTEGERs. */
enum {
  PK_DSA_PRIME = 32,        /* p */
  PK_DSA_SUBPRIME = 33,     /* q */
  PK_DSA_BASE = 34,         /* g */
  PK_DSA_PUBLIC_VALUE = 35, /* y */
  PK_DSA_PRIVATE_VALUE = 36 /* x */
};

/* Dss-Parms of RFC 3279: SEQUENCE { p, q, g }. The second pair is the same, named for the algorithm of PKCS #8. */
PK_ENCODER PK_encode_dsa_parameters;
PK_DECODER PK_decode_dsa_parameters;
PK_ENCODER PK_encode_dsa_pkcs8_params;
PK_DECODER PK_decode_pkcs8_dsa_private_key;

/* SEQUENCE { 0, [p, q, g], [y] }. The decoder requires every field, or takes y alone. */
PK_ENCODER PK_encode_dsa_public_key;
PK_DECODER PK_decode_dsa_public_key;

/* SEQUENCE { 0, p, q, g, y, x }; without y PK_ERR_NO_PUBLIC_VALUE, without x PK_ERR_NO_PRIVATE_VALUE. The decoder
 * also takes x alone. */
PK_ENCODER PK_encode_dsa_private_key;
PK_DECODER PK_decode_dsa_private_key;

/* y alone, the public key of a SubjectPublicKeyInfo. */
PK_ENCODER PK_encode_dsa_pubkeyinfo_keyfield;

/* x alone, the private key of a PrivateKeyInfo; without it PK_ERR_NO_KEY_FIELD. */
PK_ENCODER PK_encode_dsa_pkcs8_keyfield;

/* The ids of the type PK_DH: INTEGERs, unless marked. */
enum {
  PK_DH_PRIME = 1,          /* p */
  PK_DH_BASE = 2,           /* g */
  PK_DH_PUBLIC_VALUE = 3,   /* y */
  PK_DH_PRIVATE_VALUE = 4,  /* x */
  PK_DH_PRIVATE_LENGTH = 5, /* number */
  PK_DH_ORDER = 6,          /* q */
  PK_DH_COFACTOR = 7,       /* j */
  PK_DH_SEED = 8,           /* BIT STRING */
  PK_DH_COUNTER = 10        /* number */
};

/* DHParameter of PKCS #3: SEQUENCE { p, g, [private length] }. */
PK_ENCODER PK_encode_dh_pkcs3;
PK_DECODER PK_decode_dh_pkcs3;

/* DomainParameters of X9.42: SEQUENCE { p, g, q, [j], [SEQUENCE { seed, counter }] }. A seed needs its counter. */
PK_ENCODER PK_encode_dh_x509_param;
PK_DECODER PK_decode_dh_x509_param;

/* SEQUENCE { 0, p, q, g, y }; without y PK_ERR_NO_PUBLIC_VALUE. The decoder also takes y alone. */
PK_ENCODER PK_encode_dh_public_key;
PK_DECODER PK_decode_dh_public_key;

/* DHPublicKey of X9.42: y alone. */
PK_ENCODER PK_encode_dh_x509_public_key;
PK_DECODER PK_decode_dh_x509_public_key;

/* SEQUENCE { 0, p, q, g, y, x }; without y PK_ERR_NO_PUBLIC_VALUE, without x PK_ERR_NO_PRIVATE_VALUE. The decoder
 * takes any primitive element for the last field, and also takes x alone. */
PK_ENCODER PK_encode_dh_private_key;
PK_DECODER PK_decode_dh_private_key;

VELM_END_API

#endif
