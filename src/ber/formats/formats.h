// The programs of the key and parameter formats, which velm/ber.h describes.
#pragma once

#include <cstdint>

namespace velm {

// rsa.cpp
const uint32_t* OP_rsa_pkcs1_public_key_encode();
// Encoder and decoder programs have the same pointer type, so the compiler cannot notice if one is
// run as the other. The function's name is the only guide.
const uint32_t* OP_rsa_pkcs1_public_key_decode();
const uint32_t* OP_rsa_pkcs1_private_key_encode();
const uint32_t* OP_rsa_pkcs1_private_key_decode();
const uint32_t* OP_oaep_params_encode();
const uint32_t* OP_oaep_params_decode();

// x509.cpp
const uint32_t* OP_public_key_info_encode();
const uint32_t* OP_public_key_info_decode();
const uint32_t* OP_signature_encode();
const uint32_t* OP_signature_info_encode();
const uint32_t* OP_signature_info_decode();

// pkcs8.cpp
const uint32_t* OP_pkcs8_private_key_encode();
const uint32_t* OP_pkcs8_private_key_decode();
const uint32_t* OP_pkcs8_enc_private_key_encode();
const uint32_t* OP_pkcs8_enc_private_key_decode();
const uint32_t* OP_pkcs8_encrypt_algorithm_params_encode();
const uint32_t* OP_pkcs8_encrypt_algorithm_params_decode();
// Run as decoders, although their names do not say so. What counts is whether the program
// succeeds.
const uint32_t* OP_pkcs8_test_for_enc();
const uint32_t* OP_pkcs8_test_for_pkcs8();

// attribute.cpp
const uint32_t* OP_attribute_encode();
const uint32_t* OP_attribute_decode();
// Same layout as the plain attribute, but kept under PK_UNAUTH_ATTRIBUTE, so both kinds can be in
// one list.
const uint32_t* OP_unauth_attr_encode();
const uint32_t* OP_unauth_attr_decode();
// For a caller that handles the attribute type itself.
const uint32_t* OP_attribute_encode_value();
const uint32_t* OP_attribute_decode_value();

// dsa.cpp
const uint32_t* OP_dsa_params_encode();
const uint32_t* OP_dsa_params_decode();
const uint32_t* OP_dsa_public_encode();
const uint32_t* OP_dsa_public_decode();
const uint32_t* OP_dsa_pubkeyinfo_keyfield_encode();
const uint32_t* OP_dsa_private_encode();
const uint32_t* OP_dsa_private_decode();
const uint32_t* OP_dsa_pkcs8_keyfield_encode();
// The same program as OP_dsa_params_encode, so a change to one changes both.
const uint32_t* OP_dsa_pkcs8_params_encode();
const uint32_t* OP_pkcs8_dsa_private_key_decode();

// dh.cpp
const uint32_t* OP_dh_pkcs3_encode();
const uint32_t* OP_dh_pkcs3_decode();
const uint32_t* OP_DH_DomainParameters_encode();
const uint32_t* OP_DH_DomainParameters_decode();
const uint32_t* OP_dh_public_encode();
const uint32_t* OP_dh_public_decode();
// The value y alone; OP_dh_public_encode writes the parameters with it.
const uint32_t* OP_dh_public_X509_encode();
const uint32_t* OP_dh_public_X509_decode();
const uint32_t* OP_dh_private_encode();
const uint32_t* OP_dh_private_decode();
const uint32_t* OP_dh_private_X509_encode();

}  // namespace velm
