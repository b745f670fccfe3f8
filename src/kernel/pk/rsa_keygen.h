// The kernel of RSA key generation: with any number of primes, by ANSI X9.31, and by FIPS 186-3.
#pragma once

#include <velm/crypto_method.h>

namespace velm {

const Z_CK_METH* z_ck_rsa_kgen_res();

struct RsaKeygenParameters;

extern const RsaKeygenParameters z_ck_rsa_kgen_vendor_params;
extern const RsaKeygenParameters z_ck_rsa_kgen_x931_params;
extern const RsaKeygenParameters z_ck_rsa_kgen_fips186_3_params;

}  // namespace velm
