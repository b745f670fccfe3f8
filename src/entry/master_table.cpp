/*
 * Binds algorithms to the code that carries them out, and derives from that binding the list which
 * hosts may see. A row of the first table joins a type and an id to a mask of sub-operations, a
 * method and, for many methods, a parameter block. The second table is computed from the first
 * while compiling and keeps type, id and flags alone, so the two cannot drift apart. Both are
 * immutable and have static storage, so the two accessors at the end need no set-up call before
 * them. A new algorithm's rows belong above the closing row, which ends the first table and is
 * left out of the second.
 */
#include "entry/master_table.h"

#include <array>

#include "kernel/cipher/ccm.h"
#include "kernel/cipher/cipher.h"
#include "kernel/cipher/gcm.h"
#include "kernel/cipher/key_wrap.h"
#include "kernel/cipher/pbes.h"
#include "kernel/digest/digest.h"
#include "kernel/digest/hmac.h"
#include "kernel/kdf/pbkdf.h"
#include "kernel/kdf/x963.h"
#include "kernel/pk/dh.h"
#include "kernel/pk/digest_signature.h"
#include "kernel/pk/dsa.h"
#include "kernel/pk/ecies.h"
#include "kernel/pk/rsa_cipher.h"
#include "kernel/pk/rsa_keygen.h"
#include "kernel/pk/rsa_signature.h"
#include "kernel/random/random.h"

namespace velm {
namespace {

// The HMAC rows carry both flags because one method, z_ck_hmac_impl, is entered for making a MAC
// and for checking one. Those rows differ in their parameter block, which is the digest's own:
// HMAC_SHA256 points at Z_CK_PARA_SHA256, the same block as the SHA256 digest row. The mask is
// also copied into the derived list, so a change here alters what both tables say of the six HMAC
// rows.
constexpr uint32_t kMacAndVerify = Z_CR_SUB_MAC | Z_CR_SUB_VERIFY;
// Every signature row carries this mask, in two families. The plain RSA and DSA rows pass a
// parameter block to their method. The rows that join a digest with RSA or DSA share
// z_ck_sgnvfy_res and give no block, so within a row just the id tells MD5_RSA from
// SHA256_RSA_PSS. A caller may ask for one flag of the two, as check_signing does with
// Z_CR_SUB_SIGN.
constexpr uint32_t kSignAndVerify = Z_CR_SUB_SIGN | Z_CR_SUB_VERIFY;
// Rows with this mask hand both directions to z_ck_rsa_res_asym with a single parameter block.
// RSA_OAEP, RSA_X931 and the ECIES ids take two rows each instead, one with a public method and
// one with a private method. The rows of such a pair share type and id and are told apart by their
// flags: a request for RSA_OAEP with Z_CR_SUB_PRIV_DEC has to pass over the first row, which has
// Z_CR_SUB_PUB_ENC, and take the second. Widening the first row of such a pair to this mask would
// hide the second.
constexpr uint32_t kAllFourWays = Z_CR_SUB_PUB_ENC | Z_CR_SUB_PRIV_DEC;

// The order is that of the list which hosts are given, and of rows with one type and id the first that fits wins.
constexpr Z_CR_IMP z_crn_default_imp_methods[] = {
    {Z_CR_TYPE_KEYWRAP, Z_CR_ID_AES_128_KW, 0, z_ck_keywrap, &Z_CK_PARA_AES128_KW},
    {Z_CR_TYPE_KEYWRAP, Z_CR_ID_AES_192_KW, 0, z_ck_keywrap, &Z_CK_PARA_AES192_KW},
    {Z_CR_TYPE_KEYWRAP, Z_CR_ID_AES_256_KW, 0, z_ck_keywrap, &Z_CK_PARA_AES256_KW},

    {Z_CR_TYPE_DIGEST, Z_CR_ID_DIGEST_NULL, 0, z_ck_dgst, &Z_CK_PARA_DIGEST_NULL},
    {Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1, 0, z_ck_dgst, &Z_CK_PARA_SHA1},
    {Z_CR_TYPE_DIGEST, Z_CR_ID_SHA224, 0, z_ck_dgst, &Z_CK_PARA_SHA224},
    {Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256, 0, z_ck_dgst, &Z_CK_PARA_SHA256},
    {Z_CR_TYPE_DIGEST, Z_CR_ID_SHA384, 0, z_ck_dgst, &Z_CK_PARA_SHA384},
    {Z_CR_TYPE_DIGEST, Z_CR_ID_SHA512, 0, z_ck_dgst, &Z_CK_PARA_SHA512},
    {Z_CR_TYPE_DIGEST, Z_CR_ID_MD2, 0, z_ck_dgst, &Z_CK_PARA_MD2},
    {Z_CR_TYPE_DIGEST, Z_CR_ID_MD5, 0, z_ck_dgst, &Z_CK_PARA_MD5},

    {Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA1, kMacAndVerify, z_ck_hmac_impl, &Z_CK_PARA_SHA1},
    {Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA224, kMacAndVerify, z_ck_hmac_impl, &Z_CK_PARA_SHA224},
    {Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA256, kMacAndVerify, z_ck_hmac_impl, &Z_CK_PARA_SHA256},
    {Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA384, kMacAndVerify, z_ck_hmac_impl, &Z_CK_PARA_SHA384},
    {Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA512, kMacAndVerify, z_ck_hmac_impl, &Z_CK_PARA_SHA512},
    {Z_CR_TYPE_MAC, Z_CR_ID_HMAC_MD5, kMacAndVerify, z_ck_hmac_impl, &Z_CK_PARA_MD5},

    {Z_CR_TYPE_CIPHER, Z_CR_ID_NULL, 0, z_ck_ciph, &Z_CK_PARA_CIPHER_NULL},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_CBC, 0, z_ck_ciph, &Z_CK_PARA_DES_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_OFB, 0, z_ck_ciph, &Z_CK_PARA_DES_OFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_CFB64, 0, z_ck_ciph, &Z_CK_PARA_DES_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_ECB, 0, z_ck_ciph, &Z_CK_PARA_DES_ECB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_40_CBC, 0, z_ck_ciph_des40, &Z_CK_PARA_DES40_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_40_CFB, 0, z_ck_ciph_des40, &Z_CK_PARA_DES40_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE3, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE3},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE_CBC, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE3_CBC, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE3_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE_CFB64, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE3_CFB64, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE3_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE_OFB64, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE_OFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_DES_EDE3_OFB64, 0, z_ck_ciph, &Z_CK_PARA_DES_EDE3_OFB},

    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA, kAllFourWays, z_ck_rsa_res_asym, &z_ck_rsa_asym_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_PKCS1_OAEP, kAllFourWays, z_ck_rsa_res_asym, &z_ck_rsa_asym_oaep_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_OAEP, Z_CR_SUB_PUB_ENC, z_ck_rsa_res_asym_public,
     &z_ck_rsa_asym_oaep_sha256_pub_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_OAEP, Z_CR_SUB_PRIV_DEC, z_ck_rsa_res_asym_private,
     &z_ck_rsa_asym_oaep_sha256_priv_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_PKCS1_SSL, kAllFourWays, z_ck_rsa_res_asym, &z_ck_rsa_asym_pkcs1_ssl_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PKCS1, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_pkcs1_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PKCS1_RAW, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_pkcs1_raw_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_X931, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_x931_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PSS, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_pss_sha256_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PSS_SHA1, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_pss_sha1_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PSS_SHA384, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_pss_sha384_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PSS_SHA512, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_pss_sha512_params},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PSS_SHA224, kSignAndVerify, z_ck_rsa_sig_res, &z_ck_rsa_sig_pss_sha224_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_PKCS1, kAllFourWays, z_ck_rsa_res_asym, &z_ck_rsa_asym_pkcs1_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_PKCS1_RAW, kAllFourWays, z_ck_rsa_res_asym, &z_ck_rsa_asym_pkcs1_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_X931, Z_CR_SUB_PUB_DEC, z_ck_rsa_res_asym_public, &z_ck_rsa_asym_x931_pub_params},
    {Z_CR_TYPE_ASYM, Z_CR_ID_RSA_X931, Z_CR_SUB_PRIV_ENC, z_ck_rsa_res_asym_private, &z_ck_rsa_asym_x931_priv_params},
    {Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION, 0, z_ck_rsa_kgen_res, &z_ck_rsa_kgen_vendor_params},
    {Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION_X931, 0, z_ck_rsa_kgen_res, &z_ck_rsa_kgen_x931_params},
    {Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3, 0, z_ck_rsa_kgen_res, &z_ck_rsa_kgen_fips186_3_params},
    {Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION_VENDOR, 0, z_ck_rsa_kgen_res, &z_ck_rsa_kgen_vendor_params},

    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_MD2_RSA, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_MD5_RSA, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA1_RSA, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA1_RSA_RAW, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA224_RSA, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA384_RSA, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA512_RSA, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA1_RSA_PSS, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA1_RSA_X931, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA_PSS, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA384_RSA_PSS, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA512_RSA_PSS, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA224_RSA_PSS, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA_X931, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA384_RSA_X931, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA512_RSA_X931, kSignAndVerify, z_ck_sgnvfy_res},
    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA1_DSA, kSignAndVerify, z_ck_sgnvfy_res},

    {Z_CR_TYPE_SIGNATURE, Z_CR_ID_DSA, kSignAndVerify, z_ck_dsa_sig_res, &z_ck_dsa_sig_params},
    {Z_CR_TYPE_KEYGEN, Z_CR_ID_DSA_KEY_GENERATION, 0, z_ck_dsa_kgen_res},
    {Z_CR_TYPE_PARAMGEN, Z_CR_ID_DSA_FIPS186_2_PARAMETER_GENERATION, 0, z_ck_dsa_pgen_res,
     &z_ck_dsa_pgen_fips186_2_params},
    {Z_CR_TYPE_PARAMGEN, Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION, 0, z_ck_dsa_pgen_res,
     &z_ck_dsa_pgen_fips186_3_params},
    {Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_DH, 0, z_ck_dh_kxchg_res},
    {Z_CR_TYPE_KEYGEN, Z_CR_ID_DH_KEY_GENERATION, 0, z_ck_dh_kgen_res},
    {Z_CR_TYPE_PARAMGEN, Z_CR_ID_DH_PARAMETER_GENERATION, 0, z_ck_dh_pgen_res},

    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC2_CBC, 0, z_ck_ciph_rc2, &Z_CK_PARA_RC2_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC2_ECB, 0, z_ck_ciph_rc2, &Z_CK_PARA_RC2_ECB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC2_CFB, 0, z_ck_ciph_rc2, &Z_CK_PARA_RC2_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC2_OFB, 0, z_ck_ciph_rc2, &Z_CK_PARA_RC2_OFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC2_40_CBC, 0, z_ck_ciph_rc2, &Z_CK_PARA_RC2_40_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC4, 0, z_ck_ciph, &Z_CK_PARA_RC4},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC4_40, 0, z_ck_ciph_rc4_40, &Z_CK_PARA_RC4_40},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC5_CBC_NO_PAD, 0, z_ck_ciph, &Z_CK_PARA_RC5_CBC_NO_PAD},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC5_CBC, 0, z_ck_ciph, &Z_CK_PARA_RC5_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC5_ECB, 0, z_ck_ciph, &Z_CK_PARA_RC5_ECB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC5_CFB, 0, z_ck_ciph, &Z_CK_PARA_RC5_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC5_OFB, 0, z_ck_ciph, &Z_CK_PARA_RC5_OFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_RC5_CTS, 0, z_ck_ciph_cts, &Z_CK_PARA_RC5_CTS},

    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CTS, 0, z_ck_ciph_cts, &Z_CK_PARA_AES128_CTS_FAST},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_CTS, 0, z_ck_ciph_cts, &Z_CK_PARA_AES192_CTS_FAST},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_CTS, 0, z_ck_ciph_cts, &Z_CK_PARA_AES256_CTS_FAST},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_GCM, 0, z_ck_ciph_aes_gcm, &Z_CK_PARA_AES128_GCM_FAST},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_GCM, 0, z_ck_ciph_aes_gcm, &Z_CK_PARA_AES192_GCM_FAST},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_GCM, 0, z_ck_ciph_aes_gcm, &Z_CK_PARA_AES256_GCM_FAST},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CBC, 0, z_ck_ciph, &Z_CK_PARA_AES128_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_ECB, 0, z_ck_ciph, &Z_CK_PARA_AES128_ECB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CFB, 0, z_ck_ciph, &Z_CK_PARA_AES128_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_OFB, 0, z_ck_ciph, &Z_CK_PARA_AES128_OFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CTR, 0, z_ck_ciph, &Z_CK_PARA_AES128_CTR},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CCM, 0, z_ck_ciph_aes_ccm},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_CBC, 0, z_ck_ciph, &Z_CK_PARA_AES192_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_ECB, 0, z_ck_ciph, &Z_CK_PARA_AES192_ECB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_CFB, 0, z_ck_ciph, &Z_CK_PARA_AES192_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_OFB, 0, z_ck_ciph, &Z_CK_PARA_AES192_OFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_CTR, 0, z_ck_ciph, &Z_CK_PARA_AES192_CTR},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_192_CCM, 0, z_ck_ciph_aes_ccm},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_CBC, 0, z_ck_ciph, &Z_CK_PARA_AES256_CBC},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_ECB, 0, z_ck_ciph, &Z_CK_PARA_AES256_ECB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_CFB, 0, z_ck_ciph, &Z_CK_PARA_AES256_CFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_OFB, 0, z_ck_ciph, &Z_CK_PARA_AES256_OFB},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_CTR, 0, z_ck_ciph, &Z_CK_PARA_AES256_CTR},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_AES_256_CCM, 0, z_ck_ciph_aes_ccm},

    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM, 0, z_ck_random_default_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_OLD, 0, z_ck_random_old_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_GLOBAL, 0, z_ck_random_context_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_FIPS186, 0, z_ck_random_fips186_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_FIPS186_MODQ, 0, z_ck_random_fips186_modq_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_ENTROPY, 0, z_ck_random_entropy_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_OTP, 0, z_ck_random_otp_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_Z_RAND, 0, z_ck_random_default_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_MD5, 0, z_ck_random_md5_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HASH_DF, 0, z_ck_random_hash_df_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA1, 0, z_ck_random_hmac_meth, &Z_CK_PARA_HMAC_DRBG_SHA1},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA224, 0, z_ck_random_hmac_meth, &Z_CK_PARA_HMAC_DRBG_SHA224},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA256, 0, z_ck_random_hmac_meth, &Z_CK_PARA_HMAC_DRBG_SHA256},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA384, 0, z_ck_random_hmac_meth, &Z_CK_PARA_HMAC_DRBG_SHA384},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA512, 0, z_ck_random_hmac_meth, &Z_CK_PARA_HMAC_DRBG_SHA512},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_EC, 0, z_ck_random_ec_mth},
    {Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_EC_MODQ, 0, z_ck_random_ec_modq_mth},

    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF1_SHA1, 0, z_crn_kdf_pbkdf1_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF1_MD2, 0, z_crn_kdf_pbkdf1_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF1_MD5, 0, z_crn_kdf_pbkdf1_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF2_HMAC_SHA1, 0, z_crn_kdf_pbkdf2_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF2_HMAC_SHA224, 0, z_crn_kdf_pbkdf2_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF2_HMAC_SHA256, 0, z_crn_kdf_pbkdf2_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF2_HMAC_SHA384, 0, z_crn_kdf_pbkdf2_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_PBKDF2_HMAC_SHA512, 0, z_crn_kdf_pbkdf2_mth},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_PBE_MD2_DES, 0, z_crn_ciph_pbes1_mth},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_PBE_MD2_RC2_64, 0, z_crn_ciph_pbes1_mth},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_PBE_MD5_DES, 0, z_crn_ciph_pbes1_mth},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_PBE_MD5_RC2_64, 0, z_crn_ciph_pbes1_mth},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_PBE_SHA1_DES, 0, z_crn_ciph_pbes1_mth},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_PBE_SHA1_RC2_64, 0, z_crn_ciph_pbes1_mth},
    {Z_CR_TYPE_CIPHER, Z_CR_ID_PBES2, 0, z_crn_ciph_pbes2_mth},
    {Z_CR_TYPE_KDF, Z_CR_ID_KDF_X963_SHA1, 0, z_ck_kdf, &z_crn_kdf_x963_meth_data},
    {Z_CR_TYPE_KDF, Z_CR_ID_KDF_X963_SHA256, 0, z_ck_kdf, &z_crn_kdf_x963_meth_data},
    {Z_CR_TYPE_KDF, Z_CR_ID_KDF_X963_SHA384, 0, z_ck_kdf, &z_crn_kdf_x963_meth_data},
    {Z_CR_TYPE_KDF, Z_CR_ID_KDF_X963_SHA512, 0, z_ck_kdf, &z_crn_kdf_x963_meth_data},
    {Z_CR_TYPE_KDF, Z_CR_ID_KDF_X963_SHA224, 0, z_ck_kdf, &z_crn_kdf_x963_meth_data},

    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_AES_128_HMAC_SHA256, Z_CR_SUB_PUB_ENC, z_crn_ecies_pub,
     &z_crn_data_ecies_aes_128_hmac_sha256},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_AES_128_HMAC_SHA256, Z_CR_SUB_PRIV_DEC, z_crn_ecies_priv,
     &z_crn_data_ecies_aes_128_hmac_sha256},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_AES_192_HMAC_SHA384, Z_CR_SUB_PUB_ENC, z_crn_ecies_pub,
     &z_crn_data_ecies_aes_192_hmac_sha384},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_AES_192_HMAC_SHA384, Z_CR_SUB_PRIV_DEC, z_crn_ecies_priv,
     &z_crn_data_ecies_aes_192_hmac_sha384},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_AES_256_HMAC_SHA512, Z_CR_SUB_PUB_ENC, z_crn_ecies_pub,
     &z_crn_data_ecies_aes_256_hmac_sha512},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_AES_256_HMAC_SHA512, Z_CR_SUB_PRIV_DEC, z_crn_ecies_priv,
     &z_crn_data_ecies_aes_256_hmac_sha512},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_3DES_EDE_HMAC_SHA224, Z_CR_SUB_PUB_ENC, z_crn_ecies_pub,
     &z_crn_data_ecies_3des_ede_hmac_sha224},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_3DES_EDE_HMAC_SHA224, Z_CR_SUB_PRIV_DEC, z_crn_ecies_priv,
     &z_crn_data_ecies_3des_ede_hmac_sha224},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_XOR_HMAC_SHA1, Z_CR_SUB_PUB_ENC, z_crn_ecies_xor_pub,
     &z_crn_data_ecies_xor_hmac_sha1},
    {Z_CR_TYPE_ASYM, Z_CR_ID_ECIES_XOR_HMAC_SHA1, Z_CR_SUB_PRIV_DEC, z_crn_ecies_xor_priv,
     &z_crn_data_ecies_xor_hmac_sha1},

    {Z_CR_TYPE_NONE, Z_CR_ID_UNKNOWN, UINT32_MAX},
};

// A lambda called on the spot fills the array, because the rows need a loop and a constexpr
// variable cannot be changed once it is made. The compiler runs the loop, so there is no start-up
// code and no moment at which the list could be read half filled. The rows keep the order of the
// table, and nothing merges ids that have two rows: RSA_OAEP appears once with Z_CR_SUB_PUB_ENC
// and again with Z_CR_SUB_PRIV_DEC. Whoever counts rows therefore counts such an id twice.
constexpr auto z_fips140_alg_id_list = [] {
  // The size leaves out the closing row, since this list travels with its length and needs no end
  // mark. A table of three algorithms and the closing row has a std::size of 4 and gives 3 rows
  // here. The subtraction relies on that row being present and last: without it the last algorithm
  // would drop out of the list, and a row placed after it would bring the end mark into the list.
  std::array<Z_FIPS140_ALGORITHM, std::size(z_crn_default_imp_methods) - 1> rows = {};
  // The bound is the size of the list and not that of the table, so i stops just short of the
  // closing row and both indexes stay in range. As the loop runs in constant evaluation, an index
  // past the end of the table would be a compile error and not a stray read.
  for (size_t i = 0; i < rows.size(); ++i) {
    // One index serves both arrays, so row i of the list describes row i of the table. If rows
    // were ever to be skipped here, the list would need a counter of its own and a smaller size,
    // or the skipped places would stay behind as zeroed rows.
    const Z_CR_IMP& row = z_crn_default_imp_methods[i];
    // The three values are matched by position, so they must stand in the order in which
    // Z_FIPS140_ALGORITHM declares its fields. Three key wrap rows and eight digest rows come
    // first, so rows[11] becomes Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA1 and Z_CR_SUB_MAC |
    // Z_CR_SUB_VERIFY. A row with flags 0, such as AES_128_KW in rows[0], is copied as it stands:
    // the zero says that it names no sub-operation. The method and the parameter pointer stay
    // behind, so a holder of the list gets no address of an implementation from it.
    rows[i] = {row.type, row.id, row.flags};
  }
  // The array is returned by value, and its type carries the number of rows. The auto outside
  // picks that up, so a new row in the table changes the length of the list without a count to
  // edit by hand.
  return rows;
}();

// Pairs the address of the first row with the number of rows, which is a count and not a size in
// bytes. It points into the array above and does not copy it, so that array has to be defined
// first and must keep static storage: the address of a local array could not be used in a
// constexpr variable. The closing row of the table is not in the count, so a reader stops by the
// length and must not look for an end mark.
constexpr Z_FIPS140_ALGORITHM_LIST z_fips140_alg_list = {z_fips140_alg_id_list.data(), z_fips140_alg_id_list.size()};

}  // namespace

// Hands out the table itself and no copy, so the caller does not own it and must not free it. The
// array decays to a pointer and its length is lost: a walk has to stop at the row of type
// Z_CR_TYPE_NONE. The type must be looked at before the flags, because the closing row has
// UINT32_MAX there, and a test for wanted bits would take it as a fit although it names no method.
// A search has to start at the first row, since the order decides between rows that both fit.
const Z_CR_IMP* Z_CR_get_default_imp_method() { return z_crn_default_imp_methods; }

// Returns the address of the one descriptor, so repeated calls give the same pointer, nothing is
// allocated and there is no failure to handle. The answer does not depend on the module's mode or
// state, as neither is looked at here. Unlike the table above, the result brings its own length,
// and its rows cannot be used to reach a method.
const Z_FIPS140_ALGORITHM_LIST* z_fips140_get_supported_algs() { return &z_fips140_alg_list; }

}  // namespace velm
