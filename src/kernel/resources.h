// How a kernel borrows what lies inside another crypto object. It lives as long as that object and its settings.
#pragma once

#include "kernel/kernel.h"

namespace velm {

struct Z1_DGST_CTX;
struct Z1_DGST_METH;
struct Z2_ALG_CTX;
struct Z2_CIPH_CTX;
struct Z_RAND_CTX;

inline Status z_ck_get_res_dgst(Z_CR* object, Z1_DGST_CTX** out) {
  return Z_CR_get_info(object, Z_CR_INFO_RES_DIGEST, out);
}

inline Status z_ck_get_res_dgst_meth(Z_CR* object, const Z1_DGST_METH** out) {
  return Z_CR_get_info(object, Z_CR_INFO_RES_DIGEST_METHOD, out);
}

inline Status z_ck_get_res_rand(Z_CR* object, Z_RAND_CTX** out) {
  return Z_CR_get_info(object, Z_CR_INFO_RES_RANDOM, out);
}

inline Status z_ck_get_res_cipher(Z_CR* object, Z2_CIPH_CTX** out) {
  return Z_CR_get_info(object, Z_CR_INFO_RES_CIPHER, out);
}

// No kernel of this module serves these two.
inline Status z_ck_get_res_pkalg(Z_CR* object, Z2_ALG_CTX** out) {
  return Z_CR_get_info(object, Z_CR_INFO_RES_PKALG, out);
}
inline Status z_ck_get_res_sign(Z_CR* object, Z2_ALG_CTX** out) { return z_ck_get_res_pkalg(object, out); }

// The state s of a Dual EC generator.
inline Status z_ck_get_res_rand_ec_state(Z_CR* object, Bytes* out) {
  return Z_CR_get_info(object, Z_CR_INFO_RES_EC_STATE, out);
}
inline Status z_ck_set_res_rand_ec_state(Z_CR* object, Bytes state) {
  return Z_CR_set_info(object, Z_CR_INFO_RES_EC_STATE, &state);
}

// The method that the object's context chooses for a digest. The record is constant, so it outlives the question.
inline Status find_digest_method(const Z_CR* object, int32_t digest_id, const Z1_DGST_METH** method) {
  Owned<Z_CR> digest;
  TRY(new_sibling(object, Z_CR_TYPE_DIGEST, digest_id, Z_CR_SUB_NONE, digest));
  return z_ck_get_res_dgst_meth(digest.get(), method);
}

}  // namespace velm
