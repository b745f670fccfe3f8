// The random kernels. random_info.h says what each does.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

// Fronts of another random object.
const Z_CK_METH* z_ck_random_default_mth();
const Z_CK_METH* z_ck_random_context_mth();

// Kernels with a chain of their own.
const Z_CK_METH* z_ck_random_fips186_mth();
const Z_CK_METH* z_ck_random_fips186_modq_mth();
const Z_CK_METH* z_ck_random_hmac_meth();
const Z_CK_METH* z_ck_random_ec_mth();
const Z_CK_METH* z_ck_random_ec_modq_mth();
const Z_CK_METH* z_ck_random_entropy_mth();
const Z_CK_METH* z_ck_random_hash_df_mth();
const Z_CK_METH* z_ck_random_md5_mth();
const Z_CK_METH* z_ck_random_otp_mth();
const Z_CK_METH* z_ck_random_old_mth();

// libc's generator, which is no source of secrets. No row names it.
const Z_CK_METH* z_ck_random_sys_mth();

struct HmacDrbgParameters {
  int32_t digest;
  int32_t strength;  // bits
};

inline constexpr HmacDrbgParameters Z_CK_PARA_HMAC_DRBG_SHA1 = {Z_CR_ID_SHA1, 128};
inline constexpr HmacDrbgParameters Z_CK_PARA_HMAC_DRBG_SHA224 = {Z_CR_ID_SHA224, 192};
inline constexpr HmacDrbgParameters Z_CK_PARA_HMAC_DRBG_SHA256 = {Z_CR_ID_SHA256, 256};
inline constexpr HmacDrbgParameters Z_CK_PARA_HMAC_DRBG_SHA384 = {Z_CR_ID_SHA384, 256};
inline constexpr HmacDrbgParameters Z_CK_PARA_HMAC_DRBG_SHA512 = {Z_CR_ID_SHA512, 256};

}  // namespace velm
