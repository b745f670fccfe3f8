// The RSA schemes, as lists of layers.
#include "pkalg/rsa/rsa.h"

namespace velm {

// Layers are listed from the top, which receives the caller's block, down to the exponentiation.
// Here the digest is first wrapped in a DigestInfo, so the 32 bytes of a SHA-256 digest go down as
// 51.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_asn1_sign_blinding() {
  return chain_list<Z2_ALG_METH_asn1_sign, Z2_ALG_METH_pkcs1_sign_add_padding, Z2_ALG_METH_rsa_blinding,
                    Z2_ALG_METH_rsa_private>();
}

// The top layer compares the recovered content with encodings it makes itself, with and without
// the NULL parameters.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_asn1_verify() {
  return chain_list<Z2_ALG_METH_asn1_verify, Z2_ALG_METH_pkcs1_verify_check_padding, Z2_ALG_METH_rsa_public>();
}

// No layer here makes a DigestInfo: a caller who wants one in the signature must pass it in
// already encoded.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_raw_sign_blinding() {
  return chain_list<Z2_ALG_METH_pkcs1_sign_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_raw_verify() {
  return chain_list<Z2_ALG_METH_raw_verify, Z2_ALG_METH_pkcs1_verify_check_padding, Z2_ALG_METH_rsa_public>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_pub_encrypt() {
  return chain_list<Z2_ALG_METH_pkcs1_encrypt_add_padding, Z2_ALG_METH_rsa_public>();
}

// Blinding must stand between padding and private layer: it takes number blocks only, and the
// padding check needs the unblinded result. With n = 33, e = 3, d = 7 and r = 2, input 5 goes down
// as 5 * 8 mod 33 = 7 and comes back as 28; 28 * 17 mod 33 = 14, which is 5^7 mod 33.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_priv_decrypt_blinding() {
  return chain_list<Z2_ALG_METH_pkcs1_decrypt_check_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_pub_encrypt_small() {
  return chain_list<Z2_ALG_METH_pkcs1_encrypt_add_padding, Z2_ALG_METH_rsa_public_small>();
}

// The small private layer ignores primes when they are set, so this chain needs the private
// exponent itself.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pkcs1_priv_decrypt_blinding_small() {
  return chain_list<Z2_ALG_METH_pkcs1_decrypt_check_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private_small>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_x931_sign_blinding() {
  return chain_list<Z2_ALG_METH_x931_sign_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_x931_verify() {
  return chain_list<Z2_ALG_METH_raw_verify, Z2_ALG_METH_x931_verify_check_padding, Z2_ALG_METH_rsa_public>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_encrypt() {
  return chain_list<Z2_ALG_METH_oaep_add_padding, Z2_ALG_METH_rsa_public>();
}

// Without a blinding layer, a key that lacks the public exponent can be used too; blinding, while
// on, answers kKeyRefused for it.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt() {
  return chain_list<Z2_ALG_METH_oaep_check_padding, Z2_ALG_METH_rsa_private>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt_blinding() {
  return chain_list<Z2_ALG_METH_oaep_check_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_encrypt_small() {
  return chain_list<Z2_ALG_METH_oaep_add_padding, Z2_ALG_METH_rsa_public_small>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt_small() {
  return chain_list<Z2_ALG_METH_oaep_check_padding, Z2_ALG_METH_rsa_private_small>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_oaep_decrypt_blinding_small() {
  return chain_list<Z2_ALG_METH_oaep_check_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private_small>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pss_sign_blinding() {
  return chain_list<Z2_ALG_METH_pss_add_padding, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_pss_verify() {
  return chain_list<Z2_ALG_METH_pss_check_padding, Z2_ALG_METH_rsa_public>();
}

// Blinding acts only if the word that reaches it has the sign or decrypt bit; otherwise it hands
// the block on unchanged.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_private_blinding() {
  return chain_list<Z2_ALG_METH_rsa_raw, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_public() { return chain_list<Z2_ALG_METH_rsa_raw, Z2_ALG_METH_rsa_public>(); }

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_verify() {
  return chain_list<Z2_ALG_METH_raw_verify, Z2_ALG_METH_rsa_raw, Z2_ALG_METH_rsa_public>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_private_blinding_small() {
  return chain_list<Z2_ALG_METH_rsa_raw, Z2_ALG_METH_rsa_blinding, Z2_ALG_METH_rsa_private_small>();
}

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_raw_public_small() {
  return chain_list<Z2_ALG_METH_rsa_raw, Z2_ALG_METH_rsa_public_small>();
}

// A single layer is the whole chain, so there is no next layer to call.
const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsa_keygen() { return chain_list<Z2_ALG_METH_rsa_keygen>(); }

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsagen_x931() { return chain_list<Z2_ALG_METH_rsa_x931_keygen>(); }

const Z2_ALG_MFUNC* Z2_ALG_MFUNC_rsagen_fips186_3() { return chain_list<Z2_ALG_METH_rsa_fips186_3_keygen>(); }

}  // namespace velm
