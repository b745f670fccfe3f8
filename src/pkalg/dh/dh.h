// The layers of Diffie-Hellman over a prime field, and their items.
#pragma once

#include "pkalg/chain.h"

namespace velm {

// The agreement takes all and answers y and x; with q, it draws x below q. Parameter generation answers p, g and q.
inline constexpr AlgItem kItemDhPrime = {kAlgDhKey, 1};        // AlgBytes
inline constexpr AlgItem kItemDhGenerator = {kAlgDhKey, 2};    // AlgBytes
inline constexpr AlgItem kItemDhPublic = {kAlgDhKey, 3};       // AlgBytes
inline constexpr AlgItem kItemDhPrivate = {kAlgDhKey, 4};      // AlgBytes
inline constexpr AlgItem kItemDhPrivateBits = {kAlgDhKey, 5};  // uint32_t; setting p resets it to the bits of p
inline constexpr AlgItem kItemDhOrder = {kAlgDhKey, 6};        // AlgBytes

// What parameter generation takes: uint32_t.
inline constexpr AlgItem kItemDhPrimeBits = {kAlgDhParameterGeneration, 1};
inline constexpr AlgItem kItemDhOrderBits = {kAlgDhParameterGeneration, 2};

const Z2_ALG_METH* Z2_ALG_METH_dh();
const Z2_ALG_METH* Z2_ALG_METH_dhgen();

inline constexpr auto Z2_ALG_MFUNC_dh = chain_list<Z2_ALG_METH_dh>;
inline constexpr auto Z2_ALG_MFUNC_dhgen = chain_list<Z2_ALG_METH_dhgen>;

}  // namespace velm
