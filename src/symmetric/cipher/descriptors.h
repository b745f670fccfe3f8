// What a cipher context exports in each mode. The schedule is not among it: an import rebuilds that from the key.
#pragma once

#include "symmetric/cipher/context.h"

namespace velm {

inline constexpr StateWord kStateDirection = state_integer(VELM_FIELD(Z1_CIPH_CTX, direction), 1);
inline constexpr StateWord kStatePosition = state_integer(VELM_FIELD(Z1_CIPH_CTX, position), 2);
inline constexpr StateWord kStateParam = state_integer(VELM_FIELD(Z1_CIPH_CTX, param), 4);

// The copy's own length, since key_len can be changed without a key.
inline constexpr StateWord kStateKeyLength = state_integer(VELM_FIELD(Z1_CIPH_CTX, key_copy_len), 2);
inline constexpr StateWord kStateKey = state_owned_bytes(VELM_FIELD(Z1_CIPH_CTX, key_copy));

template <size_t kBlockSize>
inline constexpr StateWord kStateCurrentIv = state_bytes_at(VELM_FIELD(Z1_CIPH_CTX, cur_iv), kBlockSize);
template <size_t kBlockSize>
inline constexpr StateWord kStateInitialIv = state_bytes_at(VELM_FIELD(Z1_CIPH_CTX, iv), kBlockSize);

inline constexpr StateWord Z1_STATE_cipher_ecb[] = {
    kStateDirection, kStateParam, kStateKeyLength, kStateKey, kStateEnd,
};
inline constexpr const StateWord* Z1_STATE_cipher_null = Z1_STATE_cipher_ecb;

template <size_t kBlockSize>
inline constexpr StateWord Z1_STATE_cipher_cbc[] = {
    kStateDirection, kStateCurrentIv<kBlockSize>, kStateInitialIv<kBlockSize>, kStateParam, kStateKeyLength, kStateKey,
    kStateEnd,
};

// For CFB and OFB.
template <size_t kBlockSize>
inline constexpr StateWord Z1_STATE_cipher_feedback[] = {
    kStateDirection,
    kStateCurrentIv<kBlockSize>,
    kStateInitialIv<kBlockSize>,
    kStatePosition,
    kStateParam,
    kStateKeyLength,
    kStateKey,
    kStateEnd,
};

template <size_t kBlockSize>
inline constexpr StateWord Z1_STATE_cipher_ctr[] = {
    kStateDirection,
    kStateCurrentIv<kBlockSize>,
    kStateInitialIv<kBlockSize>,
    kStatePosition,
    kStateParam,
    kStateKeyLength,
    kStateKey,
    state_enter(VELM_FIELD(Z1_CIPH_CTX, extra)),
    state_bytes({.offset = 0, .size = kBlockSize}).of_sub_object(),
    kStateEnd,
};

}  // namespace velm
