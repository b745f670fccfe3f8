/*
 * Signs and verifies with RSA by building a chain of layers from a parameter block and running
 * that chain. A block names the layers for each direction, the info ids that an object answers and
 * the settings to hand on before an operation. Init must come first: it loads one part of the key
 * and records which in loaded_parts, and sign and verify refuse an object loaded for the other
 * direction. They then apply the block's rows to the chain and check the length against the
 * modulus before the chain does its work.
 */
#include "kernel/pk/rsa_signature.h"

#include "kernel/pk/rsa_items.h"

namespace velm {

struct RsaSignatureParameters {
  // NULL for what the block cannot do.
  ChainListGetter sign;
  ChainListGetter verify;

  InfoMap info_map;
  // Left empty by the two raw schemes, which have no digest row to apply.
  InitMap init_map;
  // Set only in the PSS blocks. Its presence makes init look up a digest and store it as
  // kItemPssDigest.
  std::optional<int32_t> pss_digest;
  MethodLookup lookup = Z1_BN_BNME_lookup_fast;
  bool has_verify_flag = false;
};

namespace {

using Parameters = RsaSignatureParameters;

// Derives from RsaState because the same record is read both ways: loaded_parts through the base,
// verify_flag through this type.
struct RsaSignatureState : RsaState {
  uint32_t verify_flag;
};

// The chain learns the modulus only with the first operation, so the length comes from the item.
Status get_signature_length(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool held, void* out) {
  // The chain is made by init, so a query before that is an error and not a length of zero.
  return chain != nullptr ? z_ck_rsa_info_get_keylen(object, chain, item, held, out) : Z_ERR_INVALID_STATE;
}

Status get_verify_flag(Z_CR* object, Z2_ALG_CTX*, AlgItem, bool /*held*/, void* out) {
  if (!parameters_of<Parameters>(object).has_verify_flag) return Z_ERR_NOT_SUPPORTED;
  return answer<uint32_t>(out, state_of<RsaSignatureState>(object).verify_flag);
}

Status set_verify_flag(Z_CR* object, AlgItem, const void* value) {
  if (!parameters_of<Parameters>(object).has_verify_flag) return Z_ERR_NOT_SUPPORTED;
  // Only 1 turns the flag on. A 2 is stored as 0, and a later read gives 0.
  state_of<RsaSignatureState>(object).verify_flag = value_as<uint32_t>(value) == 1 ? 1 : 0;
  return Z_OK;
}

// A length without bytes asks the layer for a random salt.
Status z_ck_rsa_sig_init_pss_salt(Z_CR*, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  // An entry of 32 reaches the chain as {nullptr, 32}.
  const AlgBytes salt = {nullptr, number_of(entry)};
  return set_on_chain(chain, key_of(entry), &salt);
}

// A verification draws nothing.
Status z_ck_rsa_sig_set_def_rbg(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  // prepare has matched loaded_parts with the operation before it applies the rows, so the record
  // tells the direction here.
  return state_of<RsaState>(object).loaded_parts == kPrivatePart ? z_ck_alg_set_def_rbg(object, chain, item) : Z_OK;
}

constexpr auto kOwnInfoRows = std::to_array<Z_CK_INFO_MAP_ROW>({
    {.id = Z_CR_INFO_VERIFY_FLAG, .get = get_verify_flag, .set = set_verify_flag},
    {.id = Z_CR_INFO_SIGNATURE_DIGEST, .item = kItemDigest, .set = z_ck_info_set_dgst},
    {.id = Z_CR_INFO_KEY_LENGTH, .get = get_signature_length},
});
// Kept apart so that it joins the PSS map alone; the other schemes have no row for a salt length.
constexpr auto kSaltInfoRows = std::to_array<Z_CK_INFO_MAP_ROW>({
    {Z_CR_INFO_PSS_SALT_LENGTH, kItemPssSalt, z_ck_info_get_uint, z_ck_info_set_uint, kHeld},
});
constexpr auto z_ck_rsa_sig_map = join(z_ck_rsa_item_map, kOwnInfoRows);
constexpr auto z_ck_rsa_sig_pss_map = join(z_ck_rsa_sig_map, kSaltInfoRows);

constexpr Z_CK_INIT_MAP_ROW kDigestInitRows[] = {{kItemDigest, z_ck_alg_set_dgst}};

// The digest row depends on init, which fills kItemPssDigest from the block's own digest id.
constexpr Z_CK_INIT_MAP_ROW kPssInitRows[] = {
    {.item = kItemPssSalt, .set = z_ck_rsa_sig_init_pss_salt, .flags = kOptional},
    {kItemRandom, z_ck_alg_set_rbg, z_ck_rsa_sig_set_def_rbg},
    {kItemPssDigest, z_ck_alg_set_dgst},
};

Status z_ck_rsa_sig_new(Z_CR* object) {
  // Has to precede parameters_of, which needs a block to refer to.
  if (object->parameters == nullptr) return Z_ERR_NOT_AVAILABLE;
  if (object->type != Z_CR_TYPE_SIGNATURE) return Z_ERR_NOT_SUPPORTED;
  const auto& parameters = parameters_of<Parameters>(object);
  return z_ck_pk_new<RsaSignatureState>(object, {parameters.info_map}, parameters.lookup);
}

// Stores the digest as an item and leaves the chain alone; prepare hands it on through
// kPssInitRows. An id that is not found stores nothing.
Status z_ck_rsa_sig_pss_init(Z_CR* object, int32_t digest_id) {
  const Z1_DGST_METH* method = nullptr;
  TRY(find_digest_method(object, digest_id, &method));
  return store_digest(object, kItemPssDigest, method);
}

Status z_ck_rsa_sig_init(Z_CR* object, Z_PKEY* key, int32_t direction) {
  forget_rsa_key(object);  // first of all, so that no failed init leaves the last key in service
  int32_t type = 0;
  TRY(Z_PKEY_get_info(key, Z_PKEY_INFO_TYPE, &type));
  if (type != Z_PKEY_TYPE_RSA) return Z_ERR_FAILED;

  const auto& parameters = parameters_of<Parameters>(object);
  // Every direction other than Z_CK_VERIFYING counts as signing and asks for the private part.
  const uint32_t part = direction == Z_CK_VERIFYING ? kPublicPart : kPrivatePart;
  const ChainListGetter layers = part == kPublicPart ? parameters.verify : parameters.sign;
  // The one-way blocks hold a null getter for the direction they lack, and the next line would
  // call through it.
  if (layers == nullptr) return Z_ERR_NOT_SUPPORTED;
  // Made anew by each init, because the layers differ between signing and verifying.
  TRY(z_ck_pk_new_chain(object, layers()));
  TRY(load_rsa_part(object, key, part));
  TRY(z_ck_pkey_set_rsa_items(object, key));
  if (parameters.pss_digest) TRY(z_ck_rsa_sig_pss_init(object, *parameters.pss_digest));
  // Written only after every step has succeeded, since prepare takes it as the sign that chain,
  // key and items are in place.
  state_of<RsaState>(object).loaded_parts = part;
  return Z_OK;
}

// Runs at the start of each operation and not in init, so an item stored after init is still in
// time for the next operation.
Status prepare(Z_CR* object, uint32_t part) {
  if (state_of<RsaState>(object).loaded_parts != part) return Z_ERR_NOT_SUPPORTED;
  return apply_rsa_rows(object, parameters_of<Parameters>(object).init_map, part);
}

// Zeros in front would keep a number below n, and so hide an input or a signature of the wrong length (RFC 8017, 8.2.2,
// step 1). A shorter one is taken, since the outputs here drop their leading zeros.
Status exceeds_modulus(Z_CR* object, uint32_t length, bool* exceeds) {
  uint32_t modulus_length = 0;
  // The query needs a chain, which is there because both callers have been through prepare. For a
  // 2048-bit modulus it gives 256, so lengths of 255 and 256 pass and 257 exceeds.
  TRY(z_ck_pk_get(object, Z_CR_INFO_KEY_LENGTH, &modulus_length));
  *exceeds = length > modulus_length;
  return Z_OK;
}

Status z_ck_rsa_sign(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  TRY(prepare(object, kPrivatePart));
  // A null buffer or a size of zero asks for the largest output length, and nothing is signed. The
  // question still needs an object that was initialised for signing.
  if (out == nullptr || *out_length == 0)
    return z_ck_err_conv(Z2_ALG_CTX_get(chain_of(object), kItemMaxOutputLength, out_length));
  bool exceeds = false;
  TRY(exceeds_modulus(object, length, &exceeds));
  if (exceeds) return Z_ERR_BAD_LENGTH;
  // The value in out_length is read as the capacity while the arguments are built; the call then
  // reports the length through the same variable.
  return z_ck_err_conv(Z2_ALG_sign(chain_of(object), {out, *out_length}, out_length, {data, length}, 0));
}

// The return value tells whether the check could be carried out, and *result holds the verdict, so
// a caller must look at both. The verdict starts as a failure, so no early return can leave an old
// success in it.
Status z_ck_rsa_verify(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* signature,
                       uint32_t signature_length, Status* result) {
  *result = Z_ERR_FAILED;
  TRY(prepare(object, kPublicPart));
  bool exceeds = false;
  TRY(exceeds_modulus(object, signature_length, &exceeds));
  if (exceeds) return Z_OK;  // a verdict of no match
  bool verified = false;
  TRY(z_ck_err_conv(Z2_ALG_verify(chain_of(object), &verified, {signature, signature_length}, {data, length},
                                  state_of<RsaSignatureState>(object).verify_flag)));
  // The one place where the verdict becomes a success; it takes a call that succeeded and a chain
  // that reported a match.
  if (verified) *result = Z_OK;
  return Z_OK;
}

// A null argument leaves that slot empty. Init is the same in all three kernels, so a direction is
// refused there by the block and not by the kernel.
consteval Z_CK_METH kernel_for(Z_CR_TRANSFORM_FUNC sign, Z_CR_VERIFY_FUNC verify) {
  return {
      .create = z_ck_rsa_sig_new,
      .free = destroy_state<RsaSignatureState>,
      .get_info = z_ck_pk_get,
      .set_info = z_ck_pk_set,
      .init = {.signature = z_ck_rsa_sig_init},
      .operation = {.transform = sign},
      .verify = {.message = verify},
  };
}

constexpr Z_CK_METH kSignAndVerifyKernel = kernel_for(z_ck_rsa_sign, z_ck_rsa_verify);
constexpr Z_CK_METH kSignKernel = kernel_for(z_ck_rsa_sign, nullptr);
constexpr Z_CK_METH kVerifyKernel = kernel_for(nullptr, z_ck_rsa_verify);

consteval Parameters pss(int32_t digest) {
  // The values go by position. Exchanging the first two would still compile, as both fields have
  // the same type.
  return {Z2_ALG_MFUNC_pss_sign_blinding, Z2_ALG_MFUNC_pss_verify, z_ck_rsa_sig_pss_map, kPssInitRows, digest};
}

// Works on a copy, so the rest of the block stays equal to the two-way one; the null is what init
// tests.
consteval Parameters sign_only(Parameters block) {
  block.verify = nullptr;
  return block;
}

consteval Parameters verify_only(Parameters block) {
  block.sign = nullptr;
  return block;
}

}  // namespace

const Z_CK_METH* z_ck_rsa_sig_res() { return &kSignAndVerifyKernel; }
const Z_CK_METH* z_ck_rsa_sig_sign_res() { return &kSignKernel; }
const Z_CK_METH* z_ck_rsa_sig_verify_res() { return &kVerifyKernel; }

// A namespace-scope constexpr has internal linkage by default. The extern declarations in the
// header make these blocks visible elsewhere, so a new one needs a declaration there too.
constexpr Parameters z_ck_rsa_sig_params = {
    .sign = Z2_ALG_MFUNC_rsa_raw_private_blinding,
    .verify = Z2_ALG_MFUNC_rsa_raw_verify,
    .info_map = z_ck_rsa_sig_map,
};
// The encoded block identifies its digest, so the digest row has to reach the chain before the
// operation.
constexpr Parameters z_ck_rsa_sig_pkcs1_params = {
    .sign = Z2_ALG_MFUNC_pkcs1_asn1_sign_blinding,
    .verify = Z2_ALG_MFUNC_pkcs1_asn1_verify,
    .info_map = z_ck_rsa_sig_map,
    .init_map = kDigestInitRows,
};
constexpr Parameters z_ck_rsa_sig_pkcs1_raw_params = {
    .sign = Z2_ALG_MFUNC_pkcs1_raw_sign_blinding,
    .verify = Z2_ALG_MFUNC_pkcs1_raw_verify,
    .info_map = z_ck_rsa_sig_map,
};
constexpr Parameters z_ck_rsa_sig_x931_params = {
    .sign = Z2_ALG_MFUNC_x931_sign_blinding,
    .verify = Z2_ALG_MFUNC_x931_verify,
    .info_map = z_ck_rsa_sig_map,
    .init_map = kDigestInitRows,
};
constexpr Parameters z_ck_rsa_sig_pss_sha1_params = pss(Z_CR_ID_SHA1);
constexpr Parameters z_ck_rsa_sig_pss_sha224_params = pss(Z_CR_ID_SHA224);
constexpr Parameters z_ck_rsa_sig_pss_sha256_params = pss(Z_CR_ID_SHA256);
constexpr Parameters z_ck_rsa_sig_pss_sha384_params = pss(Z_CR_ID_SHA384);
constexpr Parameters z_ck_rsa_sig_pss_sha512_params = pss(Z_CR_ID_SHA512);

// Derived at compile time, so a change to a two-way block carries over to both of its variants.
constexpr Parameters z_ck_rsa_sig_sign_params = sign_only(z_ck_rsa_sig_params);
constexpr Parameters z_ck_rsa_sig_verify_params = verify_only(z_ck_rsa_sig_params);
constexpr Parameters z_ck_rsa_sig_pkcs1_sign_params = sign_only(z_ck_rsa_sig_pkcs1_params);
constexpr Parameters z_ck_rsa_sig_pkcs1_verify_params = verify_only(z_ck_rsa_sig_pkcs1_params);
constexpr Parameters z_ck_rsa_sig_pkcs1_raw_sign_params = sign_only(z_ck_rsa_sig_pkcs1_raw_params);
constexpr Parameters z_ck_rsa_sig_pkcs1_raw_verify_params = verify_only(z_ck_rsa_sig_pkcs1_raw_params);
constexpr Parameters z_ck_rsa_sig_x931_sign_params = sign_only(z_ck_rsa_sig_x931_params);
constexpr Parameters z_ck_rsa_sig_x931_verify_params = verify_only(z_ck_rsa_sig_x931_params);
// The PSS variants keep their digest id, salt row and init rows through the copy.
constexpr Parameters z_ck_rsa_sig_pss_sha1_sign_params = sign_only(z_ck_rsa_sig_pss_sha1_params);
constexpr Parameters z_ck_rsa_sig_pss_sha1_verify_params = verify_only(z_ck_rsa_sig_pss_sha1_params);
constexpr Parameters z_ck_rsa_sig_pss_sha224_sign_params = sign_only(z_ck_rsa_sig_pss_sha224_params);
constexpr Parameters z_ck_rsa_sig_pss_sha224_verify_params = verify_only(z_ck_rsa_sig_pss_sha224_params);
constexpr Parameters z_ck_rsa_sig_pss_sha256_sign_params = sign_only(z_ck_rsa_sig_pss_sha256_params);
constexpr Parameters z_ck_rsa_sig_pss_sha256_verify_params = verify_only(z_ck_rsa_sig_pss_sha256_params);
constexpr Parameters z_ck_rsa_sig_pss_sha384_sign_params = sign_only(z_ck_rsa_sig_pss_sha384_params);
constexpr Parameters z_ck_rsa_sig_pss_sha384_verify_params = verify_only(z_ck_rsa_sig_pss_sha384_params);
constexpr Parameters z_ck_rsa_sig_pss_sha512_sign_params = sign_only(z_ck_rsa_sig_pss_sha512_params);
constexpr Parameters z_ck_rsa_sig_pss_sha512_verify_params = verify_only(z_ck_rsa_sig_pss_sha512_params);

}  // namespace velm
