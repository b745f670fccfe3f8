// The RSA layers, their items and the chains that are made of them.
#pragma once

#include "pkalg/chain.h"

namespace velm {

// The numbers of a key, all AlgBytes: set in the layers that use a key, got from those that generate one. Of a
// two-prime key in the terms of PKCS #1, prime 0 is q, prime 1 is p and coefficient 1 is qInv.
inline constexpr AlgItem kItemRsaModulus = {kAlgRsaKey, 16};
inline constexpr AlgItem kItemRsaPublicExponent = {kAlgRsaKey, 17};
inline constexpr AlgItem kItemRsaPrivateExponent = {kAlgRsaKey, 18};
constexpr AlgItem rsa_prime_item(int32_t i) { return {kAlgRsaKey, 19 + 3 * i}; }
constexpr AlgItem rsa_exponent_item(int32_t i) { return {kAlgRsaKey, 20 + 3 * i}; }  // d mod (prime - 1)

// The inverse, modulo prime i, of the product of those before it. Prime 0 has none.
constexpr AlgItem rsa_coefficient_item(int32_t i) { return {kAlgRsaKey, 21 + 3 * i}; }

inline constexpr AlgItem kItemOaepLabel = {kAlgOaep, 16};         // AlgBytes
inline constexpr AlgItem kItemOaepMaskFunction = {kAlgOaep, 17};  // anything: it is always MGF1
inline constexpr AlgItem kItemOaepDigest = {kAlgOaep, 18};        // Z1_DGST_METH, for both of the next two
inline constexpr AlgItem kItemOaepMaskDigest = {kAlgOaep, 19};    // Z1_DGST_METH
inline constexpr AlgItem kItemOaepLabelDigest = {kAlgOaep, 20};   // Z1_DGST_METH
inline constexpr AlgItem kItemOaepSeed = {kAlgOaep, 21};          // AlgBytes; one shorter than the digest is not used

inline constexpr AlgItem kItemRsaPrimeCount = {kAlgRsaSetting, 1};          // uint32_t
inline constexpr AlgItem kItemRsaModulusBits = {kAlgRsaSetting, 2};         // uint32_t
inline constexpr AlgItem kItemRsaGenerationExponent = {kAlgRsaSetting, 3};  // AlgBytes; 65537 at first
inline constexpr AlgItem kItemRsaStrength = {kAlgRsaSetting, 4};            // uint32_t, in bits

// AlgBytes. NULL data with a length asks for a random salt of that length; a NULL value for the default, which is
// random and as long as the digest or as the key allows.
inline constexpr AlgItem kItemPssSalt = {kAlgRsaSetting, 16};
inline constexpr AlgItem kItemPssDigest = {kAlgRsaSetting, 17};  // Z1_DGST_METH

inline constexpr AlgItem kItemBlindingFactor = {kAlgBlinding, 4098};  // AlgBytes
inline constexpr AlgItem kItemBlindingMode = {kAlgBlinding, 4099};    // uint32_t, of the flags below; on at first
inline constexpr uint32_t kBlindingOn = 0x01;
inline constexpr uint32_t kBlindingApplied = 0x10;  // in a get: the last operation was blinded

// Layers over bytes.
const Z2_ALG_METH* Z2_ALG_METH_asn1_sign();
const Z2_ALG_METH* Z2_ALG_METH_asn1_verify();
const Z2_ALG_METH* Z2_ALG_METH_raw_verify();

// Layers from bytes to a number and back. Only OAEP and PSS write leading zeros.
const Z2_ALG_METH* Z2_ALG_METH_pkcs1_sign_add_padding();
const Z2_ALG_METH* Z2_ALG_METH_pkcs1_verify_check_padding();
const Z2_ALG_METH* Z2_ALG_METH_pkcs1_encrypt_add_padding();
const Z2_ALG_METH* Z2_ALG_METH_pkcs1_decrypt_check_padding();
const Z2_ALG_METH* Z2_ALG_METH_x931_sign_add_padding();
const Z2_ALG_METH* Z2_ALG_METH_x931_verify_check_padding();
const Z2_ALG_METH* Z2_ALG_METH_oaep_add_padding();
const Z2_ALG_METH* Z2_ALG_METH_oaep_check_padding();
const Z2_ALG_METH* Z2_ALG_METH_pss_add_padding();
const Z2_ALG_METH* Z2_ALG_METH_pss_check_padding();
const Z2_ALG_METH* Z2_ALG_METH_rsa_raw();

// Layers over numbers. The small ones use n, e and d alone and keep nothing between operations.
const Z2_ALG_METH* Z2_ALG_METH_rsa_blinding();
const Z2_ALG_METH* Z2_ALG_METH_rsa_private();
const Z2_ALG_METH* Z2_ALG_METH_rsa_public();
const Z2_ALG_METH* Z2_ALG_METH_rsa_private_small();
const Z2_ALG_METH* Z2_ALG_METH_rsa_public_small();

// Key generation. A get of a number that the key does not have is kNoSuchComponent.
const Z2_ALG_METH* Z2_ALG_METH_rsa_keygen();
const Z2_ALG_METH* Z2_ALG_METH_rsa_x931_keygen();
const Z2_ALG_METH* Z2_ALG_METH_rsa_fips186_3_keygen();

// The chains.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_asn1_sign_blinding();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_asn1_verify();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_raw_sign_blinding();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_raw_verify();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_pub_encrypt();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_priv_decrypt_blinding();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_pub_encrypt_small();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_priv_decrypt_blinding_small();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_x931_sign_blinding();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_x931_verify();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_encrypt();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt_blinding();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_encrypt_small();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt_small();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt_blinding_small();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pss_sign_blinding();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pss_verify();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_private_blinding();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_public();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_verify();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_private_blinding_small();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_public_small();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_keygen();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsagen_x931();
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsagen_fips186_3();

}  // namespace velm
