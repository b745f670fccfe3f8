// Rounds are written once and unrolled by the compiler.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

// For the small functions and lambdas that rounds are made of: their variables must stay in registers.
#define VELM_INLINE __attribute__((always_inline))

namespace velm {

template <class Step, size_t... kIndex>
VELM_INLINE constexpr void unroll(Step&& step, std::index_sequence<kIndex...> /*indices*/) {
  (step(std::integral_constant<size_t, kIndex>{}), ...);
}

// Calls step(0) ... step(kCount - 1), each index being a constant expression.
template <size_t kCount, class Step>
VELM_INLINE constexpr void unroll(Step&& step) {
  unroll(step, std::make_index_sequence<kCount>{});
}

}  // namespace velm
