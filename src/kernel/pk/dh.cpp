// Diffie-Hellman key agreement and key generation. The second is phase 1 of the first, written into a key object.

#include "kernel/pk/dh.h"

#include <velm/key.h>

#include <bit>

#include "kernel/pk/base.h"
#include "pkalg/dh/dh.h"

namespace velm {

uint32_t z_ck_dh_calc_gorder(uint32_t prime_bits) {
  constexpr uint32_t kStep = 32;
  uint32_t bits = kStep;
  // Each power of two is followed by one and a half times itself, and that by the next power.
  for (uint64_t limit = 256; limit < prime_bits; limit += std::bit_floor(limit) / 2) bits += kStep;
  return bits;
}

namespace {

// What both kernels share.

Status find_min_private_bits(const Z_CR* object, uint32_t* bits) {
  const Z_EITEM* entry = find_item(object, kItemDhPrime);
  if (entry == nullptr) return Z_ERR_NOT_FOUND;
  const Bytes prime = without_leading_zeros(bytes_of(*entry));
  *bits = z_ck_dh_calc_gorder(prime.empty() ? 0 : 8 * length_of(prime) - std::countl_zero(prime.front()));
  return Z_OK;
}

Status z_ck_dh_init_priv_len(Z_CR* object, Z2_ALG_CTX* chain, const Z_EITEM& entry) {
  uint32_t least = 0;
  TRY(find_min_private_bits(object, &least));
  return number_of(entry) < least ? Z_ERR_BAD_VALUE : z_ck_alg_set_uint(object, chain, entry);
}

Status z_ck_dh_init_def_priv_len(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  uint32_t least = 0;
  TRY(find_min_private_bits(object, &least));
  return set_number_on_chain(chain, item, least);
}

// The length must reach the chain after the prime, which resets it, and is therefore pushed before it. With q the
// chain draws x below it.
constexpr auto kDomainInitRows = std::to_array<Z_CK_INIT_MAP_ROW>({
    {kItemDhPrivateBits, z_ck_dh_init_priv_len, z_ck_dh_init_def_priv_len},
    {kItemDhPrime, z_ck_alg_set_item},
    {kItemDhGenerator, z_ck_alg_set_item},
    {.item = kItemDhOrder, .set = z_ck_alg_set_item, .flags = kOptional},
});

constexpr auto kDomainKeyRows = std::to_array<Z_CK_PKEY_MAP_ROW>({
    {Z_PKEY_DH_PRIME, kItemDhPrime, z_ck_pkey_get_item, z_ck_pkey_set_item, kDomainPart | kHeld},
    {Z_PKEY_DH_GENERATOR, kItemDhGenerator, z_ck_pkey_get_item, z_ck_pkey_set_item, kDomainPart | kHeld},
});

using DomainInfo = WithDomainParameters<Z_CR_INFO_DH_PARAMETERS>;

// Key agreement.

struct Agreement : Z_CK_PK_BASE_CTX {
  // What the caller has read. Kept as items, these would return to the chain as if the caller had set them.
  Buffer lent_public;
  Buffer lent_private;
};

template <Buffer Agreement::*kLent>
Status lend_from_chain(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item, bool /*held*/, void* out) {
  Buffer& lent = state_of<Agreement>(object).*kLent;
  lent.clear();
  TRY(read_bytes_from_chain(chain, item, lent));
  return answer<Z_ITEM>(out, item_of(lent));
}

// With a given private value nothing is drawn.
Status set_default_random(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  return find_item(object, kItemDhPrivate) != nullptr ? Z_OK : z_ck_alg_set_def_rbg(object, chain, item);
}

constexpr auto kAgreementInfoRows =
    join(kCommonInfoRows,
         std::to_array<Z_CK_INFO_MAP_ROW>({
             {Z_CR_INFO_DH_PRIVATE_BITS, kItemDhPrivateBits, z_ck_info_get_uint, z_ck_info_set_uint, kHeld},
             {Z_CR_INFO_DH_PRIME, kItemDhPrime, z_ck_info_get_item, z_ck_info_set_item, kHeld},
             {Z_CR_INFO_DH_GENERATOR, kItemDhGenerator, z_ck_info_get_item, z_ck_info_set_item, kHeld},
             {Z_CR_INFO_DH_ORDER, kItemDhOrder, z_ck_info_get_item, z_ck_info_set_item, kHeld},
             {Z_CR_INFO_DH_PUBLIC, kItemDhPublic, lend_from_chain<&Agreement::lent_public>, z_ck_info_set_item},
             {Z_CR_INFO_DH_PRIVATE, kItemDhPrivate, lend_from_chain<&Agreement::lent_private>, z_ck_info_set_item},
         }));

// An init takes q from the key, or drops it, as it does p and g. A get of the parameters writes p and g alone.
constexpr auto kAgreementKeyRows = join(
    kDomainKeyRows,
    std::to_array<Z_CK_PKEY_MAP_ROW>({
        {.field = Z_PKEY_DH_ORDER, .item = kItemDhOrder, .set = z_ck_pkey_set_item, .flags = kDomainPart | kOptional},
        {.field = Z_PKEY_DH_PUBLIC, .item = kItemDhPublic, .set = z_ck_pkey_set_item, .flags = kPublicPart},
        {.field = Z_PKEY_DH_PRIVATE, .item = kItemDhPrivate, .set = z_ck_pkey_set_item, .flags = kPrivatePart},
    }));

constexpr auto kAgreementInitRows =
    join(kDomainInitRows, std::to_array<Z_CK_INIT_MAP_ROW>({
                              {.item = kItemDhPublic, .set = z_ck_alg_set_item, .flags = kOptional},
                              {.item = kItemDhPrivate, .set = z_ck_alg_set_item, .flags = kOptional},
                              {kItemRandom, z_ck_alg_set_rbg, set_default_random},
                          }));

Status z_ck_dh_kxchg_new(Z_CR* object) {
  return z_ck_pk_new<Agreement>(object, {kAgreementInfoRows, kAgreementKeyRows, kAgreementInitRows},
                                Z1_BN_BNME_lookup_fast);
}

// Always on a new chain, so that no private value serves a second exchange unasked.
Status z_ck_dh_kxchg_init(Z_CR* object, Z_PKEY* key) {
  state_of<Agreement>(object).lent_private.clear();
  TRY(z_ck_pk_new_chain(object, Z2_ALG_MFUNC_dh()));
  return z_ck_pkey_set_items(object, key, pk_base_of(object).key_rows, kAllParts,
                             kOptional | kPrivatePart | kPublicPart);
}

Status z_ck_dh_kxchg_phase_1(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  TRY(z_ck_pk_apply(object));
  TRY(z_ck_err_conv(Z2_ALG_phase1(chain_of(object), 0)));
  AlgBytes value = {out, *out_length};
  TRY(z_ck_err_conv(Z2_ALG_CTX_get(chain_of(object), kItemDhPublic, &value)));
  *out_length = value.length;
  return Z_OK;
}

Status z_ck_dh_kxchg_phase_2(Z_CR* object, const uint8_t* peer, uint32_t peer_length, uint8_t* out,
                             uint32_t* out_length) {
  TRY(z_ck_pk_apply(object));
  return z_ck_err_conv(Z2_ALG_phase2(chain_of(object), {out, *out_length}, out_length, {peer, peer_length}, 0));
}

// Key generation.

constexpr auto kGenerationInfoRows =
    join(kCommonInfoRows, std::to_array<Z_CK_INFO_MAP_ROW>({
                              {.id = Z_CR_INFO_DH_PRIVATE_BITS, .item = kItemDhPrivateBits, .set = z_ck_info_set_uint},
                              {.id = Z_CR_INFO_DH_PRIME, .item = kItemDhPrime, .set = z_ck_info_set_item},
                              {.id = Z_CR_INFO_DH_GENERATOR, .item = kItemDhGenerator, .set = z_ck_info_set_item},
                              {.id = Z_CR_INFO_DH_ORDER, .item = kItemDhOrder, .set = z_ck_info_set_item},
                          }));

constexpr auto kGenerationKeyRows =
    join(kDomainKeyRows,
         std::to_array<Z_CK_PKEY_MAP_ROW>({
             {Z_PKEY_DH_ORDER, kItemDhOrder, z_ck_pkey_get_item, z_ck_pkey_set_item, kDomainPart | kHeld},
             {.field = Z_PKEY_DH_PRIVATE, .item = kItemDhPrivate, .get = z_ck_pkey_get_item, .flags = kPrivatePart},
             {.field = Z_PKEY_DH_PUBLIC, .item = kItemDhPublic, .get = z_ck_pkey_get_item, .flags = kPublicPart},
         }));

constexpr auto kGenerationInitRows =
    join(std::to_array<Z_CK_INIT_MAP_ROW>({{kItemRandom, z_ck_alg_set_rbg, z_ck_alg_set_def_rbg}}), kDomainInitRows);

Status z_ck_dh_kgen_new(Z_CR* object) {
  return z_ck_pk_new<Z_CK_PK_BASE_CTX>(object, {kGenerationInfoRows, kGenerationKeyRows, kGenerationInitRows},
                                       Z1_BN_BNME_lookup_fast);
}

Status z_ck_dh_kgen_init(Z_CR* object) { return z_ck_pk_new_chain(object, Z2_ALG_MFUNC_dh()); }

Status z_ck_dh_kgen_gen(Z_CR* object, Z_PKEY** key) {
  Z2_ALG_CTX* chain = chain_of(object);
  if (chain == nullptr) return Z_ERR_INIT_NOT_CALLED;
  TRY(z_ck_pk_apply(object));
  TRY(z_ck_err_conv(Z2_ALG_phase1(chain, 0)));
  return z_ck_pkey_get_items(object, *key, chain, pk_base_of(object).key_rows, kAllParts);
}

constexpr Z_CK_METH ck_dh_kxchg = {
    .create = z_ck_dh_kxchg_new,
    .free = destroy_state<Agreement>,
    .get_info = DomainInfo::get_info,
    .set_info = z_ck_pk_set,  // the domain of an exchange comes with its key
    .init = {.public_key = z_ck_dh_kxchg_init},
    .operation = {.phase_1 = z_ck_dh_kxchg_phase_1},
    .update = {.transform = z_ck_dh_kxchg_phase_2},
};

constexpr Z_CK_METH dh_kgen = {
    .create = z_ck_dh_kgen_new,
    .free = destroy_state<Z_CK_PK_BASE_CTX>,
    .get_info = DomainInfo::get_info,
    .set_info = DomainInfo::set_info,
    .init = {.plain = z_ck_dh_kgen_init},
    .operation = {.generate = z_ck_dh_kgen_gen},
};

}  // namespace

const Z_CK_METH* z_ck_dh_kxchg_res() { return &ck_dh_kxchg; }
const Z_CK_METH* z_ck_dh_kgen_res() { return &dh_kgen; }

}  // namespace velm
