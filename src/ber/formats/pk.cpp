// The public functions, each of which runs one program.
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/program/binding.h"

using namespace velm;

// `program` is the name of a function from formats.h and is called on each use. The list, buffer
// and limits go on to OP_encode_ber untouched, so any checking of them is left to it.
#define ENCODER(name, program)                                                  \
  Z_STATUS name(Z_EITEMS* list, uint8_t* out, uint32_t* length, uint32_t max) { \
    return OP_encode_ber(program(), list, out, length, max);                    \
  }

// The body names decode(), which is defined only further down. That works because the macro is
// expanded after it, so the helper has to stay above the first DECODER line.
#define DECODER(name, program)                                                        \
  Z_STATUS name(Z_EITEMS* list, const uint8_t* in, uint32_t length, uint32_t* used) { \
    return decode(program(), list, in, length, used);                                 \
  }

namespace {

// A null `in` becomes an empty view whatever `length` says: null with a length of 16 is read as no
// octets, never as 16 octets at address zero.
Status decode(const uint32_t* code, Z_EITEMS* list, const uint8_t* in, uint32_t length, uint32_t* used) {
  return OP_decode_ber(code, list, in != nullptr ? Bytes{in, length} : Bytes{}, used);
}

}  // namespace

// Defined outside namespace velm, so it is the using-directive above that lets the OP_ names
// resolve. The macro must suit the program: an encoder program under DECODER would compile just as
// well. Not every format has both directions; PK_encode_signature, for one, has no decoder beside
// it.
ENCODER(PK_encode_rsa_public_key, OP_rsa_pkcs1_public_key_encode)
DECODER(PK_decode_rsa_public_key, OP_rsa_pkcs1_public_key_decode)
ENCODER(PK_encode_rsa_private_key, OP_rsa_pkcs1_private_key_encode)
DECODER(PK_decode_rsa_private_key, OP_rsa_pkcs1_private_key_decode)
ENCODER(PK_encode_oaep_params, OP_oaep_params_encode)
DECODER(PK_decode_oaep_params, OP_oaep_params_decode)

ENCODER(PK_encode_public_key_info, OP_public_key_info_encode)
DECODER(PK_decode_public_key_info, OP_public_key_info_decode)
ENCODER(PK_encode_signature, OP_signature_encode)
ENCODER(PK_encode_signature_info, OP_signature_info_encode)
DECODER(PK_decode_signature_info, OP_signature_info_decode)

ENCODER(PK_encode_pkcs8_private_key, OP_pkcs8_private_key_encode)
DECODER(PK_decode_pkcs8_private_key, OP_pkcs8_private_key_decode)
ENCODER(PK_encode_pkcs8_enc_private_key, OP_pkcs8_enc_private_key_encode)
DECODER(PK_decode_pkcs8_enc_private_key, OP_pkcs8_enc_private_key_decode)
ENCODER(PK_encode_pkcs8_enc_algorithm_params, OP_pkcs8_encrypt_algorithm_params_encode)
DECODER(PK_pkcs8_test_for_enc, OP_pkcs8_test_for_enc)

ENCODER(PK_encode_attribute, OP_attribute_encode)
DECODER(PK_decode_attribute, OP_attribute_decode)
ENCODER(PK_encode_unauth_attr, OP_unauth_attr_encode)
DECODER(PK_decode_unauth_attr, OP_unauth_attr_decode)
ENCODER(PK_encode_attribute_value, OP_attribute_encode_value)
DECODER(PK_decode_attribute_value, OP_attribute_decode_value)

ENCODER(PK_encode_dsa_parameters, OP_dsa_params_encode)
DECODER(PK_decode_dsa_parameters, OP_dsa_params_decode)
ENCODER(PK_encode_dsa_public_key, OP_dsa_public_encode)
DECODER(PK_decode_dsa_public_key, OP_dsa_public_decode)
ENCODER(PK_encode_dsa_pubkeyinfo_keyfield, OP_dsa_pubkeyinfo_keyfield_encode)
ENCODER(PK_encode_dsa_private_key, OP_dsa_private_encode)
DECODER(PK_decode_dsa_private_key, OP_dsa_private_decode)
ENCODER(PK_encode_dsa_pkcs8_keyfield, OP_dsa_pkcs8_keyfield_encode)
ENCODER(PK_encode_dsa_pkcs8_params, OP_dsa_pkcs8_params_encode)
DECODER(PK_decode_pkcs8_dsa_private_key, OP_pkcs8_dsa_private_key_decode)

ENCODER(PK_encode_dh_pkcs3, OP_dh_pkcs3_encode)
DECODER(PK_decode_dh_pkcs3, OP_dh_pkcs3_decode)
ENCODER(PK_encode_dh_x509_param, OP_DH_DomainParameters_encode)
DECODER(PK_decode_dh_x509_param, OP_DH_DomainParameters_decode)
ENCODER(PK_encode_dh_public_key, OP_dh_public_encode)
DECODER(PK_decode_dh_public_key, OP_dh_public_decode)
ENCODER(PK_encode_dh_x509_public_key, OP_dh_public_X509_encode)
DECODER(PK_decode_dh_x509_public_key, OP_dh_public_X509_decode)
ENCODER(PK_encode_dh_private_key, OP_dh_private_encode)
DECODER(PK_decode_dh_private_key, OP_dh_private_decode)

int32_t PK_pkcs8_test_for_pkcs8(Z_EITEMS* list, const uint8_t* in, uint32_t length, uint32_t* used) {
  // Gives 1 for a match and 0 otherwise, not a status like its neighbours. Every failure becomes
  // 0, so the caller cannot tell input of another format from a decode that failed for some other
  // reason. PK_pkcs8_test_for_enc, by contrast, returns the status itself.
  return failed(decode(OP_pkcs8_test_for_pkcs8(), list, in, length, used)) ? 0 : 1;
}
