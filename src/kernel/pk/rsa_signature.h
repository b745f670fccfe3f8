// The kernel of RSA signatures over a digest or a block that the caller has made.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

const Z_CK_METH* z_ck_rsa_sig_res();
const Z_CK_METH* z_ck_rsa_sig_sign_res();
const Z_CK_METH* z_ck_rsa_sig_verify_res();

struct RsaSignatureParameters;

// Each scheme in both directions, and in one alone. The master table names only the first of the three.
extern const RsaSignatureParameters z_ck_rsa_sig_params, z_ck_rsa_sig_sign_params, z_ck_rsa_sig_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_pkcs1_params, z_ck_rsa_sig_pkcs1_sign_params,
    z_ck_rsa_sig_pkcs1_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_pkcs1_raw_params, z_ck_rsa_sig_pkcs1_raw_sign_params,
    z_ck_rsa_sig_pkcs1_raw_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_x931_params, z_ck_rsa_sig_x931_sign_params,
    z_ck_rsa_sig_x931_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_pss_sha1_params, z_ck_rsa_sig_pss_sha1_sign_params,
    z_ck_rsa_sig_pss_sha1_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_pss_sha224_params, z_ck_rsa_sig_pss_sha224_sign_params,
    z_ck_rsa_sig_pss_sha224_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_pss_sha256_params, z_ck_rsa_sig_pss_sha256_sign_params,
    z_ck_rsa_sig_pss_sha256_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_pss_sha384_params, z_ck_rsa_sig_pss_sha384_sign_params,
    z_ck_rsa_sig_pss_sha384_verify_params;
extern const RsaSignatureParameters z_ck_rsa_sig_pss_sha512_params, z_ck_rsa_sig_pss_sha512_sign_params,
    z_ck_rsa_sig_pss_sha512_verify_params;

}  // namespace velm
