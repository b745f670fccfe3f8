// What MD5, SHA-1 and SHA-2 share: a state of words that each block is added into, and that is the digest at the end.
#pragma once

#include <array>
#include <tuple>

#include "common/support/endian.h"
#include "common/support/unroll.h"
#include "symmetric/digest/digest.h"

namespace velm {

// A block is sixteen words.
template <class Word>
using Window = std::array<Word, 16>;

// The working variables a, b, c ... as round `t` names them. The standards move every value one place on after each
// round; here the values stay and the names move.
template <class Word, size_t kCount>
VELM_INLINE inline auto named_in_round(std::array<Word, kCount>& variables, size_t t) {
  return [&]<size_t... kIndex>(std::index_sequence<kIndex...>) VELM_INLINE {
    return std::tie(variables[(kIndex + kCount - t % kCount) % kCount]...);
  }
  (std::make_index_sequence<kCount>{});
}

// Where x has a one the bit of y, elsewhere that of z.
template <class Word>
VELM_INLINE constexpr Word choose(Word x, Word y, Word z) {
  return z ^ (x & (y ^ z));
}

// Runs kRounds(variables, block) over each block, and adds the outcome into the state.
template <class State, auto kRounds>
void compress_blocks(void* state, Bytes blocks) {
  constexpr size_t kBlockSize = sizeof(Window<typename State::value_type>);
  State& hash = *static_cast<State*>(state);
  while (!blocks.empty()) {
    State variables = hash;
    kRounds(variables, take(blocks, kBlockSize).data());
    unroll<std::tuple_size_v<State>>([&](auto i) VELM_INLINE { hash[i] += variables[i]; });
  }
}

// The two compression functions of an algorithm whose round t is kStep(variables, schedule, block, t): the fast one
// with every round unrolled, the small one with a loop. The schedule is a window of the block's words, for an
// algorithm that keeps one.
template <class State, size_t kRounds, auto kStep>
struct Compression {
  VELM_INLINE static void unrolled_rounds(State& variables, const uint8_t* block) {
    Window<typename State::value_type> w;
    unroll<kRounds>([&](auto t) VELM_INLINE { kStep(variables, w, block, t); });
  }

  static void looped_rounds(State& variables, const uint8_t* block) {
    Window<typename State::value_type> w;
    for (size_t t = 0; t < kRounds; ++t) kStep(variables, w, block, t);
  }

  static constexpr auto kFast = compress_blocks<State, unrolled_rounds>;
  static constexpr auto kSmall = compress_blocks<State, looped_rounds>;
};

// The block set that starts from kInitial, and whose digest is the first kLength bytes of the state.
template <const auto& kInitial, auto kBlock, std::endian kOrder, size_t kLength = sizeof kInitial>
struct ChainedHash {
  using State = std::remove_cvref_t<decltype(kInitial)>;
  static constexpr size_t kWordSize = sizeof kInitial[0];

  static void init(void* state) { *static_cast<State*>(state) = kInitial; }

  static void final(void* state, uint8_t* out) {
    const State& hash = *static_cast<State*>(state);
    unroll<kLength / kWordSize>([&](auto i) VELM_INLINE { store<kOrder>(out + kWordSize * i, hash[i]); });
  }

  static constexpr digest_block kBlockSet = {
      .init = init,
      .block = kBlock,
      .final = final,
      .state_size = sizeof(State),
      .packing = {.count = kInitial.size(), .width = kWordSize, .stride = kWordSize},
  };

  // The method record, whose blocks are sixteen words.
  static constexpr Z1_DGST_METH method(const char* name, Bytes identifier, const DigestDriver& driver, uint32_t type) {
    return {
        .name = name,
        .oid = item_of(identifier),
        .length = kLength,
        .block_size = sizeof(Window<typename State::value_type>),
        .driver = &driver,
        .block_set = &kBlockSet,
        .type = type,
    };
  }
};

}  // namespace velm
