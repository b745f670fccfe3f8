// Candidate lists: the implementations of one algorithm between which an object can be moved.
#pragma once

#include <cstdint>

namespace velm {

// Answers a list that ends with NULL, and writes its length if `count` is given.
template <class Method>
using CandidateGetter = const Method* const* (*)(uint32_t* count);

// The list of an algorithm that has one candidate.
template <auto kGetter>
auto only_candidate(uint32_t* count) {
  static constexpr decltype(kGetter()) kList[] = {kGetter(), nullptr};
  if (count != nullptr) *count = 1;
  return +kList;
}

// The entry at `index`, the first for an index below 1; NULL past the end or without a list.
template <class Method>
const Method* candidate_at(CandidateGetter<Method> getter, int32_t index) {
  const Method* const* list = getter != nullptr ? getter(nullptr) : nullptr;
  if (list == nullptr) return nullptr;
  for (; index > 0 && *list != nullptr; --index) ++list;
  return *list;
}

}  // namespace velm
