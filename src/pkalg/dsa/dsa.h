// The layers of the Digital Signature Algorithm (FIPS 186), and their items.
#pragma once

#include "pkalg/chain.h"

namespace velm {

// AlgBytes. The signature layers take all five; key generation answers y and x, parameter generation p, q and g.
inline constexpr AlgItem kItemDsaP = {kAlgDsaKey, 1};
inline constexpr AlgItem kItemDsaQ = {kAlgDsaKey, 2};
inline constexpr AlgItem kItemDsaG = {kAlgDsaKey, 3};
inline constexpr AlgItem kItemDsaPublic = {kAlgDsaKey, 4};
inline constexpr AlgItem kItemDsaPrivate = {kAlgDsaKey, 5};

// What else parameter generation answers: all that is needed to repeat it.
inline constexpr AlgItem kItemDsaSeedUsed = {kAlgDsaKey, 8};  // AlgBytes
inline constexpr AlgItem kItemDsaCounter = {kAlgDsaKey, 9};   // uint32_t
inline constexpr AlgItem kItemDsaH = {kAlgDsaKey, 10};        // uint32_t; 0 from FIPS 186-3

// What key generation takes: AlgBytes but for the last.
inline constexpr AlgItem kItemDsaGivenP = {kAlgDsaKeyGeneration, 1};
inline constexpr AlgItem kItemDsaGivenQ = {kAlgDsaKeyGeneration, 2};
inline constexpr AlgItem kItemDsaGivenG = {kAlgDsaKeyGeneration, 3};
inline constexpr AlgItem kItemDsaGivenPublic = {kAlgDsaKeyGeneration, 4};
inline constexpr AlgItem kItemDsaGivenPrivate = {kAlgDsaKeyGeneration, 5};
inline constexpr AlgItem kItemDsaPrivateBits = {kAlgDsaKeyGeneration, 6};  // uint32_t; setting q resets it

// What parameter generation takes.
inline constexpr AlgItem kItemDsaPrimeBits = {kAlgDsaParameterGeneration, 7};      // uint32_t
inline constexpr AlgItem kItemDsaSeed = {kAlgDsaParameterGeneration, 8};           // AlgBytes
inline constexpr AlgItem kItemDsaDigest = {kAlgDsaParameterGeneration, 11};        // Z1_DGST_METH
inline constexpr AlgItem kItemDsaSubprimeBits = {kAlgDsaParameterGeneration, 12};  // uint32_t

// A raw signature is r and s, each in the bytes of a 160-bit q.
inline constexpr uint32_t kDsaSubprimeBits = 160;
inline constexpr uint32_t kDsaValueSize = kDsaSubprimeBits / 8;
inline constexpr uint32_t kDsaSignatureSize = 2 * kDsaValueSize;

inline constexpr uint32_t kDsaMinPrimeBits = 512;
inline constexpr uint32_t kDsaMaxPrimeBits = 4096;
inline constexpr uint32_t kDsaPrimeBitsStep = 64;
inline constexpr uint32_t kDsaMinSeedSize = 20;
inline constexpr uint32_t kDsaMaxSeedSize = 64;

const Z2_ALG_METH* Z2_ALG_METH_dsa_sign();
const Z2_ALG_METH* Z2_ALG_METH_dsa_verify();

// In front of those two, for signatures in DER.
const Z2_ALG_METH* Z2_ALG_METH_dsa_add_asn1();
const Z2_ALG_METH* Z2_ALG_METH_dsa_remove_asn1();

const Z2_ALG_METH* Z2_ALG_METH_dsagen();
const Z2_ALG_METH* Z2_ALG_METH_dsapgen_fips186_2();
const Z2_ALG_METH* Z2_ALG_METH_dsapgen_fips186_3();

inline constexpr auto Z2_ALG_MFUNC_dsagen = chain_list<Z2_ALG_METH_dsagen>;
inline constexpr auto Z2_ALG_MFUNC_dsapgen_fips186_2 = chain_list<Z2_ALG_METH_dsapgen_fips186_2>;
inline constexpr auto Z2_ALG_MFUNC_dsapgen_fips186_3 = chain_list<Z2_ALG_METH_dsapgen_fips186_3>;

}  // namespace velm
