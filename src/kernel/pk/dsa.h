// The DSA kernels: signatures over a digest, key generation and parameter generation.
#pragma once

#include "kernel/pk/base.h"

namespace velm {

// One direction of a signature kernel. Without a layer the kernel lacks that direction.
struct DsaDirection {
  Z2_ALG_MFUNC layer;
  Z2_ALG_MFUNC der_layer;
  KeyMap key_map;
  InitMap init_map;
};

struct Z_CK_PARA_DSA_SIG {
  DsaDirection sign;
  DsaDirection verify;
  MethodLookup lookup;
};

const Z_CK_METH* z_ck_dsa_sig_res();
extern const Z_CK_PARA_DSA_SIG z_ck_dsa_sig_params;

// For a table that offers one direction only.
const Z_CK_METH* z_ck_dsa_sig_sign_res();
const Z_CK_METH* z_ck_dsa_sig_verify_res();
extern const Z_CK_PARA_DSA_SIG z_ck_dsa_sig_sign_params;
extern const Z_CK_PARA_DSA_SIG z_ck_dsa_sig_verify_params;

const Z_CK_METH* z_ck_dsa_kgen_res();

// One standard of parameter generation.
struct Z_CK_PARA_DSA_PGEN {
  ChainListGetter layers;
  MethodLookup lookup;
  InfoMap info_map;
  InitMap init_map;
};

const Z_CK_METH* z_ck_dsa_pgen_res();
extern const Z_CK_PARA_DSA_PGEN z_ck_dsa_pgen_fips186_2_params;
extern const Z_CK_PARA_DSA_PGEN z_ck_dsa_pgen_fips186_3_params;

}  // namespace velm
