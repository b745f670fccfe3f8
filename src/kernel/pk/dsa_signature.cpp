// DSA signatures over a digest that the caller has computed.

#include <velm/key.h>

#include "kernel/pk/dsa.h"
#include "pkalg/dsa/dsa.h"

namespace velm {
namespace {

struct Signature : Z_CK_PK_BASE_CTX {
  // Points into the kernel's parameter table, which must therefore outlive the object.
  const DsaDirection* direction;  // NULL before the first init
};

// The digest setting is accepted and ignored, because z_ck_sgnvfy_init sends it to its scheme and
// fails if it is refused. These rows let the numbers be set but not read.
constexpr auto kInfoRows =
    join(kCommonInfoRows, std::to_array<Z_CK_INFO_MAP_ROW>({
                              {.id = Z_CR_INFO_SIGNATURE_DIGEST, .set = z_ck_info_set_ignore},
                              {.id = Z_CR_INFO_DSA_P, .item = kItemDsaP, .set = z_ck_info_set_item},
                              {.id = Z_CR_INFO_DSA_Q, .item = kItemDsaQ, .set = z_ck_info_set_item},
                              {.id = Z_CR_INFO_DSA_G, .item = kItemDsaG, .set = z_ck_info_set_item},
                              {.id = Z_CR_INFO_DSA_PUBLIC, .item = kItemDsaPublic, .set = z_ck_info_set_item},
                              {.id = Z_CR_INFO_DSA_PRIVATE, .item = kItemDsaPrivate, .set = z_ck_info_set_item},
                          }));

// Common to both directions. Signing adds the private value and verifying the public one, so an
// init takes from the key only the half it needs.
constexpr auto kDomainKeyRows = std::to_array<Z_CK_PKEY_MAP_ROW>({
    {.field = Z_PKEY_DSA_P, .item = kItemDsaP, .set = z_ck_pkey_set_item, .flags = kDomainPart},
    {.field = Z_PKEY_DSA_Q, .item = kItemDsaQ, .set = z_ck_pkey_set_item, .flags = kDomainPart},
    {.field = Z_PKEY_DSA_G, .item = kItemDsaG, .set = z_ck_pkey_set_item, .flags = kDomainPart},
});

constexpr auto kSignKeyRows =
    join(kDomainKeyRows,
         std::to_array<Z_CK_PKEY_MAP_ROW>({
             {.field = Z_PKEY_DSA_PRIVATE, .item = kItemDsaPrivate, .set = z_ck_pkey_set_item, .flags = kPrivatePart},
         }));

constexpr auto kVerifyKeyRows =
    join(kDomainKeyRows,
         std::to_array<Z_CK_PKEY_MAP_ROW>({
             {.field = Z_PKEY_DSA_PUBLIC, .item = kItemDsaPublic, .set = z_ck_pkey_set_item, .flags = kPublicPart},
         }));

// Only signing has a row for a generator: each DSA signature needs a fresh secret number, while
// verifying draws nothing.
constexpr Z_CK_INIT_MAP_ROW kSignInitRows[] = {
    {kItemDsaP, z_ck_alg_set_item},
    {kItemDsaQ, z_ck_alg_set_item},
    {kItemDsaG, z_ck_alg_set_item},
    {kItemDsaPrivate, z_ck_alg_set_item},
    {kItemRandom, z_ck_alg_set_rbg, z_ck_alg_set_def_rbg},
};

constexpr Z_CK_INIT_MAP_ROW kVerifyInitRows[] = {
    {kItemDsaP, z_ck_alg_set_item},
    {kItemDsaQ, z_ck_alg_set_item},
    {kItemDsaG, z_ck_alg_set_item},
    {kItemDsaPublic, z_ck_alg_set_item},
};

// The DER layers mirror each other: signing adds the encoding to the signature, and verifying
// removes it before the DSA layer does its work.
constexpr DsaDirection kSigning = {Z2_ALG_METH_dsa_sign, Z2_ALG_METH_dsa_add_asn1, kSignKeyRows, kSignInitRows};
constexpr DsaDirection kVerifying = {Z2_ALG_METH_dsa_verify, Z2_ALG_METH_dsa_remove_asn1, kVerifyKeyRows,
                                     kVerifyInitRows};

// A chain of the DSA layer alone.
Status start_chain(Z_CR* object, const DsaDirection& direction) {
  const Z2_ALG_MFUNC layers[] = {direction.layer, nullptr};
  return z_ck_pk_new_chain(object, layers);
}

// The form of the signatures may change at any time, so the DER layer comes and goes here.
Status z_ck_dsa_init_ctx(Z_CR* object) {
  auto& state = state_of<Signature>(object);
  if (!state.chain) return Z_ERR_INIT_NOT_CALLED;
  const Z2_ALG_METH* der_layer = state.direction->der_layer();
  // The DER layer, when present, is at the top of the chain, so comparing the top is enough and no
  // separate record is kept.
  const bool has_der = state.chain->meth == der_layer;
  if (has_der != has_flag(object, Z_CR_FLAG_DSA_DER)) {
    // Adding DER is a push, but taking it away builds a new chain. That one holds none of the
    // key's numbers, so z_ck_pk_apply has to come afterwards.
    TRY(has_der ? start_chain(object, *state.direction) : z_ck_pk_push_meth(state.chain, der_layer));
  }
  return z_ck_pk_apply(object);
}

// Without a chain every operation answers Z_ERR_INIT_NOT_CALLED, until an init succeeds.
void forget_key(Z_CR* object) {
  pk_base_of(object).chain.reset();
  pk_base_of(object).applied = false;
  // The stored numbers go as well as the chain, or a later init could combine what is left of the
  // last key with a new one. Both halves are dropped, since the direction may change from one init
  // to the next.
  for (const AlgItem item : {kItemDsaP, kItemDsaQ, kItemDsaG, kItemDsaPublic, kItemDsaPrivate}) {
    delete_item(object, item);
  }
}

Status z_ck_dsa_sig_new(Z_CR* object) {
  object->flags |= Z_CR_FLAG_DSA_DER;
  // Only the info rows are known at this point. The key and init rows depend on the direction, and
  // z_ck_dsa_sig_init puts them in.
  return z_ck_pk_new<Signature>(object, {kInfoRows}, parameters_of<Z_CK_PARA_DSA_SIG>(object).lookup);
}

Status z_ck_dsa_sig_get(Z_CR* object, int32_t id, void* out) {
  if (id != Z_CR_INFO_SIGNATURE_TYPE) return z_ck_pk_get(object, id, out);
  return answer<uint32_t>(out, object->flags & Z_CR_FLAG_DSA_DER);
}

Status z_ck_dsa_sig_set(Z_CR* object, int32_t id, const void* value) {
  if (id != Z_CR_INFO_SIGNATURE_TYPE) return z_ck_pk_set(object, id, value);
  // With the flag cleared first, a value other than DER selects the plain form.
  object->flags &= ~uint32_t{Z_CR_FLAG_DSA_DER};
  if (value_as<uint32_t>(value) == Z_CR_SIGNATURE_TYPE_DER) object->flags |= Z_CR_FLAG_DSA_DER;
  // The next operation has to apply the items again, since z_ck_dsa_init_ctx may replace the chain
  // to suit the new form.
  pk_base_of(object).applied = false;
  return Z_OK;
}

Status z_ck_dsa_sig_init(Z_CR* object, Z_PKEY* key, int32_t signing) {
  forget_key(object);  // first of all, so that no failed init leaves the last key in service
  int32_t type = 0;
  TRY(Z_PKEY_get_info(key, Z_PKEY_INFO_TYPE, &type));
  if (type != Z_PKEY_TYPE_DSA) return Z_ERR_FAILED;
  const auto& parameters = parameters_of<Z_CK_PARA_DSA_SIG>(object);
  // A value other than Z_CK_VERIFYING counts as signing.
  const DsaDirection& direction = signing != Z_CK_VERIFYING ? parameters.sign : parameters.verify;
  if (direction.layer == nullptr) return Z_ERR_NOT_AVAILABLE;

  state_of<Signature>(object).direction = &direction;
  // The rows of this direction must be in place before the key is read, because
  // z_ck_pkey_set_items below goes by the object's key_rows.
  TRY(z_ck_pk_use_rows(object, direction.key_map, direction.init_map));
  TRY(start_chain(object, direction));
  return z_ck_pkey_set_items(object, key, pk_base_of(object).key_rows, kAllParts, 0);
}

Status z_ck_dsa_sig_sign(Z_CR* object, const uint8_t* digest, uint32_t length, uint8_t* out, uint32_t* out_length) {
  TRY(z_ck_dsa_init_ctx(object));
  Z2_ALG_CTX* chain = chain_of(object);
  // The chain already has its final form here, so the answer takes the DER layer into account. The
  // digest is not looked at, which lets z_ck_sgnvfy_sign ask for the length with an unhashed
  // message.
  if (out == nullptr || *out_length == 0) return z_ck_err_conv(Z2_ALG_CTX_get(chain, kItemMaxOutputLength, out_length));
  return z_ck_err_conv(Z2_ALG_sign(chain, {out, *out_length}, out_length, {digest, length}, 0));
}

// A verification refuses what the sign layer refuses, with the same status: a digest that is not 20 bytes long, or a q
// that is not of 160 bits. The verify layer would give a verdict on those, and refuse what a signer makes of them.
Status check_lengths(const Z_CR* object, uint32_t digest_length) {
  const Z_EITEM* q = find_item(object, kItemDsaQ);
  // A q of 21 bytes with a zero in front still fits, and a missing q does not. A SHA-256 digest of
  // 32 bytes ends in Z_ERR_BAD_LENGTH.
  const bool q_fits = q != nullptr && length_of(without_leading_zeros(bytes_of(*q))) == kDsaValueSize;
  return q_fits && digest_length == kDsaValueSize ? Z_OK : Z_ERR_BAD_LENGTH;
}

// The return value tells whether the check could be carried out, and *result whether the signature
// holds. A wrong signature that the chain could process gives Z_OK with *result left at
// Z_ERR_FAILED, so a caller must look at both.
Status z_ck_dsa_sig_verify(Z_CR* object, const uint8_t* digest, uint32_t length, const uint8_t* signature,
                           uint32_t signature_length, Status* result) {
  *result = Z_ERR_FAILED;
  TRY(z_ck_dsa_init_ctx(object));
  // Comes after z_ck_dsa_init_ctx, so that an object without a chain answers Z_ERR_INIT_NOT_CALLED
  // and not a bad length.
  TRY(check_lengths(object, length));
  bool verified = false;
  TRY(z_ck_err_conv(Z2_ALG_verify(chain_of(object), &verified, {signature, signature_length}, {digest, length}, 0)));
  if (verified) *result = Z_OK;
  return Z_OK;
}

// A null argument leaves that operation out of the method table. Init is the same in all variants
// and refuses the missing direction by the parameters.
template <Z_CR_TRANSFORM_FUNC kSign, Z_CR_VERIFY_FUNC kVerify>
constexpr Z_CK_METH kMethod = {
    .create = z_ck_dsa_sig_new,
    .free = destroy_state<Signature>,
    .get_info = z_ck_dsa_sig_get,
    .set_info = z_ck_dsa_sig_set,
    .init = {.signature = z_ck_dsa_sig_init},
    .operation = {.transform = kSign},
    .verify = {.message = kVerify},
};

}  // namespace

const Z_CK_METH* z_ck_dsa_sig_res() { return &kMethod<z_ck_dsa_sig_sign, z_ck_dsa_sig_verify>; }
const Z_CK_METH* z_ck_dsa_sig_sign_res() { return &kMethod<z_ck_dsa_sig_sign, nullptr>; }
const Z_CK_METH* z_ck_dsa_sig_verify_res() { return &kMethod<nullptr, z_ck_dsa_sig_verify>; }

constexpr Z_CK_PARA_DSA_SIG z_ck_dsa_sig_params = {kSigning, kVerifying, Z1_BN_BNME_lookup_fast};
// The direction not named here is zero-initialised. Its null layer is what makes z_ck_dsa_sig_init
// answer Z_ERR_NOT_AVAILABLE.
constexpr Z_CK_PARA_DSA_SIG z_ck_dsa_sig_sign_params = {.sign = kSigning, .lookup = Z1_BN_BNME_lookup_fast};
constexpr Z_CK_PARA_DSA_SIG z_ck_dsa_sig_verify_params = {.verify = kVerifying, .lookup = Z1_BN_BNME_lookup_fast};

}  // namespace velm
