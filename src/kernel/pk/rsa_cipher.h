// The kernel of RSA encryption. The padding is not chosen by code: it is the chain that a parameter block names.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

const Z_CK_METH* z_ck_rsa_res_asym();
const Z_CK_METH* z_ck_rsa_res_asym_public();
const Z_CK_METH* z_ck_rsa_res_asym_private();

struct RsaCipherParameters;

// The small blocks trade speed for code, and no row of the master table names them.
extern const RsaCipherParameters z_ck_rsa_asym_params, z_ck_rsa_asym_pub_params, z_ck_rsa_asym_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_small_params, z_ck_rsa_asym_small_pub_params,
    z_ck_rsa_asym_small_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_pkcs1_params, z_ck_rsa_asym_pkcs1_pub_params,
    z_ck_rsa_asym_pkcs1_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_small_pkcs1_params, z_ck_rsa_asym_small_pkcs1_pub_params,
    z_ck_rsa_asym_small_pkcs1_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_oaep_params, z_ck_rsa_asym_oaep_pub_params,
    z_ck_rsa_asym_oaep_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_small_oaep_params, z_ck_rsa_asym_small_oaep_pub_params,
    z_ck_rsa_asym_small_oaep_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_pkcs1_ssl_params, z_ck_rsa_asym_small_pkcs1_ssl_params;
extern const RsaCipherParameters z_ck_rsa_asym_oaep_sha256_pub_params, z_ck_rsa_asym_oaep_sha256_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_small_oaep_sha256_pub_params,
    z_ck_rsa_asym_small_oaep_sha256_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_x931_pub_params, z_ck_rsa_asym_x931_priv_params;
extern const RsaCipherParameters z_ck_rsa_asym_small_x931_pub_params, z_ck_rsa_asym_small_x931_priv_params;

}  // namespace velm
