/* The names of algorithm ids, types and operation flags.
 *
 * A text is written into `room` bytes with its terminator. One that does not fit is cut, terminated and answered with
 * Z_ERR_BUFFER_TOO_SMALL. A value without a name gives Z_ERR_BAD_VALUE, a NULL pointer Z_ERR_NULL_ARG.
 */
#ifndef VELM_NAMES_H
#define VELM_NAMES_H

#include <velm/algorithms.h>
#include <velm/base.h>
#include <velm/status.h>

VELM_BEGIN_API

/* Names such as "SHA256_RSA". One that is not known, letter for letter, gives Z_CR_ID_UNKNOWN and Z_ERR_NOT_FOUND. */
Z_STATUS Z_CR_ID_to_string(int32_t id, uint32_t room, char* out);
Z_STATUS Z_CR_ID_from_string(const char* name, int32_t* id);

/* Texts such as "SHA256 with RSA Encryption", for the signatures over a message. */
Z_STATUS Z_CR_ID_sign_to_string(int32_t id, uint32_t room, char* out);

/* Names such as "DIGEST". Reading takes the first name that begins with the text. Key wrap has no name of its own. */
Z_STATUS Z_CR_TYPE_to_string(int32_t type, uint32_t room, char* out);
Z_STATUS Z_CR_TYPE_from_string(const char* text, int32_t* type);

/* Lists such as "ENCRYPT|PUBLIC". Reading matches each word as above, and also knows the pairs such as "PUB_ENC". */
Z_STATUS Z_CR_SUB_to_string(uint32_t flags, uint32_t room, char* out);
Z_STATUS Z_CR_SUB_from_string(const char* text, uint32_t* flags);

VELM_END_API

#endif
