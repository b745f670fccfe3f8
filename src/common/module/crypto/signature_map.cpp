// The signature map: which digest and which scheme make up each signature over a message.
#include <velm/crypto_method.h>

#include "common/library/context.h"
#include "common/support/dispatch.h"

using namespace velm;

namespace {

constexpr Z_CR_SIGNATURE_IDS z_crm_sign_verify_table[] = {
    {Z_CR_ID_SHA1_RSA, Z_CR_ID_SHA1, Z_CR_ID_RSA_PKCS1},
    {Z_CR_ID_SHA1_RSA_RAW, Z_CR_ID_SHA1, Z_CR_ID_RSA_PKCS1_RAW},
    {Z_CR_ID_SHA224_RSA, Z_CR_ID_SHA224, Z_CR_ID_RSA_PKCS1},
    {Z_CR_ID_SHA256_RSA, Z_CR_ID_SHA256, Z_CR_ID_RSA_PKCS1},
    {Z_CR_ID_SHA384_RSA, Z_CR_ID_SHA384, Z_CR_ID_RSA_PKCS1},
    {Z_CR_ID_SHA512_RSA, Z_CR_ID_SHA512, Z_CR_ID_RSA_PKCS1},
    {Z_CR_ID_SHA1_RSA_X931, Z_CR_ID_SHA1, Z_CR_ID_RSA_X931},
    {Z_CR_ID_SHA256_RSA_X931, Z_CR_ID_SHA256, Z_CR_ID_RSA_X931},
    {Z_CR_ID_SHA384_RSA_X931, Z_CR_ID_SHA384, Z_CR_ID_RSA_X931},
    {Z_CR_ID_SHA512_RSA_X931, Z_CR_ID_SHA512, Z_CR_ID_RSA_X931},
    {Z_CR_ID_SHA256_RSA_PSS, Z_CR_ID_SHA256, Z_CR_ID_RSA_PSS},
    {Z_CR_ID_SHA1_RSA_PSS, Z_CR_ID_SHA1, Z_CR_ID_RSA_PSS_SHA1},
    {Z_CR_ID_SHA384_RSA_PSS, Z_CR_ID_SHA384, Z_CR_ID_RSA_PSS_SHA384},
    {Z_CR_ID_SHA512_RSA_PSS, Z_CR_ID_SHA512, Z_CR_ID_RSA_PSS_SHA512},
    {Z_CR_ID_SHA224_RSA_PSS, Z_CR_ID_SHA224, Z_CR_ID_RSA_PSS_SHA224},
    {Z_CR_ID_MD2_RSA, Z_CR_ID_MD2, Z_CR_ID_RSA_PKCS1},
    {Z_CR_ID_MD5_RSA, Z_CR_ID_MD5, Z_CR_ID_RSA_PKCS1},
    {Z_CR_ID_SHA1_DSA, Z_CR_ID_SHA1, Z_CR_ID_DSA},
    {Z_CR_ID_SHA1_ECDSA, Z_CR_ID_SHA1, Z_CR_ID_ECDSA},
    {Z_CR_ID_SHA224_ECDSA, Z_CR_ID_SHA224, Z_CR_ID_ECDSA},
    {Z_CR_ID_SHA256_ECDSA, Z_CR_ID_SHA256, Z_CR_ID_ECDSA},
    {Z_CR_ID_SHA384_ECDSA, Z_CR_ID_SHA384, Z_CR_ID_ECDSA},
    {Z_CR_ID_SHA512_ECDSA, Z_CR_ID_SHA512, Z_CR_ID_ECDSA},
    {Z_CR_ID_UNKNOWN, Z_CR_ID_UNKNOWN, Z_CR_ID_UNKNOWN},
};

// Completes `ids` from the host's map: by its digest and scheme if the signature is unknown, else by the signature.
Status z_crm_search_sign_map(Z_LIB_CTX* library, Z_CR_SIGNATURE_IDS& ids) {
  const void* map = nullptr;
  if (failed(fetch_resource(library, Z_RES_TYPE_CRYPTO, Z_RES_SELECT_SIGNATURE_MAP, 0, Z_RES_WHAT_DATA, &map)))
    return Z_ERR_NOT_FOUND;
  for (const auto* row = static_cast<const Z_CR_SIGNATURE_IDS*>(map); row->signature != Z_CR_ID_UNKNOWN; ++row) {
    if (ids.signature == Z_CR_ID_UNKNOWN ? row->digest == ids.digest && row->scheme == ids.scheme
                                         : row->signature == ids.signature) {
      ids = *row;
      return Z_OK;
    }
  }
  return Z_ERR_NOT_SUPPORTED;
}

}  // namespace

const void* Z_CR_get_default_signature_map(void* /*data*/) { return z_crm_sign_verify_table; }

Status Z_CR_CTX_ids_from_sig_id(Z_CR_CTX* context, int32_t signature, int32_t* digest, int32_t* scheme) {
  if (any_null(context, digest, scheme)) return Z_ERR_NULL_ARG;
  Z_CR_SIGNATURE_IDS ids = {signature, Z_CR_ID_UNKNOWN, Z_CR_ID_UNKNOWN};
  const Status status = z_crm_search_sign_map(context->library, ids);
  *digest = ids.digest;
  *scheme = ids.scheme;
  return status;
}

Status Z_CR_CTX_ids_to_sig_id(Z_CR_CTX* context, int32_t digest, int32_t scheme, int32_t* signature) {
  if (any_null(context, signature)) return Z_ERR_NULL_ARG;
  Z_CR_SIGNATURE_IDS ids = {Z_CR_ID_UNKNOWN, digest, scheme};
  const Status status = z_crm_search_sign_map(context->library, ids);
  *signature = ids.signature;
  return status;
}
